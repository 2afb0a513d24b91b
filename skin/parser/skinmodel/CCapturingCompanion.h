#pragma once

#include "datamodel/objects/CParamInfo.h"
#include "skin/parser/skinmodel/CEventProviderMux.h"
#include "skin/parser/skinmodel/CLazyCompanion.h"
#include "skin/parser/skinmodel/TConstCaptureValueWrapper.h"

#include <memory>

namespace Orvik::Core
{
class IConstCapture;
class IEventProvider;
} // namespace Orvik::Core

namespace Orvik::AppEngine
{
// The ".capturing" companion of a capture, built on first demand: a boolean
// parameter, 1 while a gesture is in progress, whose change event fires on
// the gesture's begin and end. The event is made with the companion, one
// object with it, and listens to the capture from then on. Its description is
// fixed, a boolean named as given. The capture is borrowed and must outlive
// the companion.
class CCapturingCompanion final : public CLazyCompanion
{
public:
    CCapturingCompanion(Core::IConstCapture& capture, const char* name,
                        const DataModel::CDynamicObjectBuilder* builder);
    ~CCapturingCompanion() override;

    // Fires when a gesture begins or ends.
    Core::IEventProvider& GetChangedEvent() { return m_changed; }

protected:
    Runtime::CDynamicObject* Build() const override;

private:
    using Wrapper =
        DataModel::TConstCaptureValueWrapper<Core::IConstCapture, DataModel::Objects::IConstParamInfo,
                                             DataModel::Objects::CParamInfo, bool>;

    Core::IConstCapture* m_capture;
    // Before the wrapper, which uses it: the wrapper goes first.
    mutable CoreUtilities::CEventProviderMux m_changed;
    std::unique_ptr<char[]> m_name;
    mutable std::unique_ptr<Wrapper> m_wrapper;
};
} // namespace Orvik::AppEngine
