#pragma once

#include "datamodel/objects/CParamInfo.h"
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
// parameter, 1 while a gesture is in progress, whose change event is the one
// given (firing on the gesture's begin and end). Its description is fixed, a
// boolean named as given. The capture and the event are borrowed.
class CCapturingCompanion final : public CLazyCompanion
{
public:
    CCapturingCompanion(Core::IConstCapture* capture, Core::IEventProvider* changed, const char* name,
                        const DataModel::CDynamicObjectBuilder* builder);
    ~CCapturingCompanion() override;

protected:
    Runtime::CDynamicObject* Build() const override;

private:
    using Wrapper =
        DataModel::TConstCaptureValueWrapper<Core::IConstCapture, DataModel::Objects::IConstParamInfo,
                                             DataModel::Objects::CParamInfo, bool>;

    Core::IConstCapture* m_capture;
    Core::IEventProvider* m_changed;
    std::unique_ptr<char[]> m_name;
    mutable std::unique_ptr<Wrapper> m_wrapper;
};
} // namespace Orvik::AppEngine
