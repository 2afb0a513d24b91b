/*
 * Reduces several parameters to one number and writes it to several targets. Update() first lets
 * the trigger window judge the origin, then collects the sources' values, aggregates them, applies
 * the curve and passes the result to Write(), which fits it to each target. In normalised mode the
 * whole path runs on positions from 0 to 1, and each target turns the position back into its own
 * value. The setters for aggregate, curve, normalisation and reversal re-apply the link, while the
 * trigger setters only store.
 */
#include "datamodel/links/CMultipleCaptureParamLink.h"

#include "datamodel/objects/IParamPositionMapper.h"
#include "datamodel/objects/ResponseCurves.h"

#include "foundation/containers/TStdConstValueIterator.h"
#include "math/IFunction.h"

namespace Orvik::DataModel::Objects
{
namespace
{
// Picks the forward half of the curve pair; the inverse is not needed, as this link maps one way
// only.
const Math::IFunction* ForwardCurve(int index)
{
    const Math::IFunction* forward = nullptr;
    const Math::IFunction* inverse = nullptr;
    GetResponseCurveFunctions(index, forward, inverse);
    return forward;
}
} // namespace

CMultipleCaptureParamLink::CMultipleCaptureParamLink()
    : m_curve(ForwardCurve(kResponseCurveLinear), false), m_reverse(false), m_aggregate(&AggregateMax),
      m_normalized(false), m_triggerMin(0.0), m_triggerMax(0.0), m_useTriggerMin(false),
      m_useTriggerMax(false)
{
}

void CMultipleCaptureParamLink::SetAggregateFunction(MultipleLinkAggregate aggregate)
{
    m_aggregate = aggregate;
    Reapply();
}

void CMultipleCaptureParamLink::SetNormalized(bool normalized)
{
    if (normalized == m_normalized)
    {
        return;
    }
    m_normalized = normalized;
    Reapply();
}

void CMultipleCaptureParamLink::SetResponseCurve(int index)
{
    SetResponseCurveFunction(ForwardCurve(index), false);
}

void CMultipleCaptureParamLink::SetResponseCurveFunction(const Math::IFunction* function, bool owned)
{
    m_curve.Set(function, owned);
    Reapply();
}

void CMultipleCaptureParamLink::SetReverse(bool reverse)
{
    if (reverse == m_reverse)
    {
        return;
    }
    m_reverse = reverse;
    // The re-apply writes targets, whose listeners may delete the link and the event with it.
    const Core::CDestroyGuard::Scope alive(DestroyGuard());
    Reapply();
    if (!alive.Destroyed())
    {
        m_reverseChanged.Notify();
    }
}

// Makes room for one value per source, so that filling the buffer in Update() need not allocate.
void CMultipleCaptureParamLink::OnSourceAdded()
{
    m_values.reserve(GetSourceCount());
}

// An update without origin passes. The bounds are inclusive and, when normalised, are positions:
// with 0.2 and 0.8 in use, 0.8 passes and 0.9 does not.
bool CMultipleCaptureParamLink::PassesTrigger(const Source* capture) const
{
    if (capture == nullptr)
    {
        return true;
    }
    double value = capture->GetValue();
    if (m_normalized)
    {
        value = capture->GetInfo().GetPositionMapper().ValueToPosition(value);
    }
    return !(m_useTriggerMin && value < m_triggerMin) && !(m_useTriggerMax && value > m_triggerMax);
}

void CMultipleCaptureParamLink::Update(Source* origin)
{
    if (!PassesTrigger(origin) || GetSourceCount() == 0 || m_aggregate == nullptr)
    {
        return;
    }
    m_values.clear();
    for (std::size_t i = 0; i < GetSourceCount(); ++i)
    {
        const Source* source = GetSource(i);
        const double value = source->GetValue();
        m_values.push_back(m_normalized ? source->GetInfo().GetPositionMapper().ValueToPosition(value)
                                        : value);
    }
    Containers::TStdConstValueIterator<double, std::vector<double>> values(m_values);
    double y = m_curve->Evaluate(m_aggregate(values));
    if (m_normalized)
    {
        // The curve or aggregate may leave the range, so clamping comes before mirroring: 0.3
        // reversed gives 0.7, and 1.2 becomes 1 and then 0.
        y = y < 0.0 ? 0.0 : (y > 1.0 ? 1.0 : y);
        if (m_reverse)
        {
            y = 1.0 - y;
        }
    }
    const bool triggered = m_useTriggerMin || m_useTriggerMax;
    const std::vector<Target*>& targets = GetTargets();
    const Core::CDestroyGuard::Scope alive(DestroyGuard());
    for (std::size_t i = 0; i < targets.size(); ++i)
    {
        Target* target = targets[i];
        // With an origin, every target but the origin itself is written. Without one, all are
        // written if no bound is in use, otherwise just those outside the window.
        const bool write =
            origin != nullptr ? !IsOrigin(target, origin) : !triggered || !PassesTrigger(target);
        if (write)
        {
            Write(target, y);
            if (alive.Destroyed())
            {
                return;
            }
        }
    }
}

void CMultipleCaptureParamLink::Write(Target* target, double y) const
{
    const IConstParamInfo& info = target->GetInfo();
    if (m_normalized)
    {
        target->SetValue(info.GetPositionMapper().PositionToValue(y));
    }
    else
    {
        // Mirrors about the middle of the target's own range: from -10 to 30, a y of 5 is written
        // as 15.
        target->SetValue(m_reverse ? (info.GetMax() + info.GetMin()) - y : y);
    }
}
} // namespace Orvik::DataModel::Objects
