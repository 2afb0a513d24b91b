#pragma once

#include "foundation/core/TArgEventProvider.h"
#include "foundation/runtime/IConstDynamicObjectsDictionary.h"

namespace Orvik::AppEngine
{
class IAppModelConnect;
}

namespace Orvik::Audio::PluginHost
{
// The objects of the model an action is being connected to, as the typed
// look-ups of the hosting ask for them: only Find answers; the model cannot
// be walked through this view, so the iterators are null and the events
// never fire. Valid for the length of the Connect call.
class CModelObjectsView : public Runtime::IConstDynamicObjectsDictionary
{
public:
    explicit CModelObjectsView(AppEngine::IAppModelConnect& model) : m_model(model) {}

    Runtime::IDynamicObject* Find(const char* name) const override;
    Containers::IIterator<Runtime::IDynamicObject>* GetObjects() const override { return nullptr; }
    Containers::IConstIterator<Runtime::IDynamicObject>* GetConstObjects() const override { return nullptr; }
    Containers::IConstValueIterator<const char*>* GetNames() const override { return nullptr; }
    Core::TIArgEventProvider<Entry&>& GetAddedEventProvider() const override { return m_never; }
    Core::TIArgEventProvider<Entry&>& GetRemovedEventProvider() const override { return m_never; }

private:
    AppEngine::IAppModelConnect& m_model;
    mutable Core::TArgEventProvider<Entry&> m_never;
};
} // namespace Orvik::Audio::PluginHost
