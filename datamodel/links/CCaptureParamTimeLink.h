#pragma once

#include "datamodel/TICaptureObject.h"
#include "datamodel/links/TCaptureObjectTimeLink.h"
#include "datamodel/objects/IConstParamInfo.h"

namespace Orvik::DataModel::Objects
{
// The time link between two parameters: the target glides linearly from its
// value at the source's change to the source's value then. A target that
// clamps or rounds ends the glide as soon as it holds the end value. A
// target holding NaN takes the end value at the first step.
class CCaptureParamTimeLink : public TCaptureObjectTimeLink<TIConstCaptureObject<double, IConstParamInfo>,
                                                            TICaptureObject<double, IConstParamInfo>>
{
public:
    using Source = TIConstCaptureObject<double, IConstParamInfo>;
    using Target = TICaptureObject<double, IConstParamInfo>;

    CCaptureParamTimeLink(System::ITimerProvider& timers, Source* source, Target* target,
                          const System::IPreciseClock& clock = System::CMonotonicClock::GetInstance());

protected:
    bool StartTransition() override;
    bool ApplyTransition(double progress) override;

private:
    double m_start;
    double m_end;
};
} // namespace Orvik::DataModel::Objects
