/*
 * Glides the target linearly to the source's value. StartTransition() freezes both end points, and
 * ApplyTransition() then places the target between them by progress, returning whether there is
 * still way to go.
 */
#include "datamodel/links/CCaptureParamTimeLink.h"

#include "datamodel/objects/ValueEquals.h"

#include <cmath>

namespace Orvik::DataModel::Objects
{
CCaptureParamTimeLink::CCaptureParamTimeLink(System::ITimerProvider& timers, Source* source, Target* target,
                                             const System::IPreciseClock& clock)
    : TCaptureObjectTimeLink(timers, source, target, clock), m_start(0.0), m_end(0.0)
{
}

bool CCaptureParamTimeLink::StartTransition()
{
    if (GetTarget() == nullptr || GetSource() == nullptr)
    {
        return false;
    }
    m_start = GetTarget()->GetValue();
    m_end = GetSource()->GetValue();
    return !ParamFloatEquals()(m_start, m_end);
}

bool CCaptureParamTimeLink::ApplyTransition(double progress)
{
    Target* target = GetTarget();
    if (target == nullptr)
    {
        return true;
    }
    if (ParamFloatEquals()(target->GetValue(), m_end))
    {
        return false;
    }
    // From 2 to 10, progress 0.25 writes 4. Full progress writes the end itself, free of rounding,
    // and a NaN start jumps because every interpolated value would be NaN too.
    const bool jump = progress >= 1.0 || std::isnan(m_start);
    const double end = m_end;
    const Core::CDestroyGuard::Scope alive(DestroyGuard());
    target->SetValue(jump ? end : m_start + (end - m_start) * progress);
    if (alive.Destroyed())
    {
        return false;
    }
    // Reads back what the target really took; both comparisons are false for NaN, which therefore
    // ends the glide.
    const double reached = target->GetValue();
    return reached < end || reached > end;
}
} // namespace Orvik::DataModel::Objects
