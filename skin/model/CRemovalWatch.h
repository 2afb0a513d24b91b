#pragma once

#include "foundation/core/IDisconnect.h"
#include "foundation/core/TArgCommand.h"
#include "foundation/runtime/IConstDynamicObjectsDictionary.h"

#include <functional>

namespace Orvik::AppEngine
{
class ISkinModel;

// Lets a holder of a model object let go of it when the object leaves the
// dictionary (a collection item removed by a lower count): the release runs
// once, when the entry of that object is removed. Owned by the model, which
// disconnects it before the dictionary goes.
class CRemovalWatch : public virtual Core::IDisconnect
{
public:
    CRemovalWatch(const Runtime::IConstDynamicObjectsDictionary& dictionary,
                  const Runtime::IDynamicObject* object, std::function<void()> release);
    CRemovalWatch(const CRemovalWatch&) = delete;
    CRemovalWatch& operator=(const CRemovalWatch&) = delete;
    ~CRemovalWatch() override;

    void Disconnect() override;

private:
    using Entry = Runtime::IConstDynamicObjectsDictionary::Entry;
    void OnRemoved(Entry& entry);

    Core::TArgCommand<CRemovalWatch, Entry&> m_removed;
    const Runtime::IConstDynamicObjectsDictionary* m_dictionary;
    const Runtime::IDynamicObject* m_object;
    std::function<void()> m_release;
};

// Hands the model a watch over the object of the identifier (nothing when the
// dictionary holds none).
void WatchRemoval(ISkinModel& model, const Runtime::IConstDynamicObjectsDictionary& dictionary,
                  const char* id, std::function<void()> release);
} // namespace Orvik::AppEngine
