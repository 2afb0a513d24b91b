/*
 * Writes the mapped value of a source parameter into a target parameter. The setters, the source
 * handler and the target-info listener all lead to Update(), which reads the source, maps it
 * through MapValue() and writes the target. The last source value links one update to the next:
 * modify-only links compare against it and difference mode measures from it. Writing the target
 * may delete the link, so members are touched after a write only if the destroy guard is still
 * alive.
 */
#include "datamodel/links/CCaptureParamLink.h"

#include "datamodel/links/ParamMapping.h"
#include "datamodel/objects/ResponseCurves.h"

#include "math/SharedFunctions.h"

namespace Orvik::DataModel::Objects
{
CCaptureParamLink::CCaptureParamLink(Source* source, Target* target)
    : TCaptureObjectLink(source, target), m_curve(&Math::GetIdentityFunction(), false), m_reverse(false),
      m_normalized(false), m_difference(false), m_lastSourceValue(0.0),
      m_targetInfoListener(this, &CCaptureParamLink::OnTargetInfoChanged)
{
    // The base attached the target before this part existed.
    OnTargetAttached();
}

// The base destructor can no longer reach this class's override, and the listener is a member that
// is about to go, so it is taken off the target's description here.
CCaptureParamLink::~CCaptureParamLink()
{
    OnTargetDetaching();
}

void CCaptureParamLink::SetMode(bool difference)
{
    if (difference == m_difference)
    {
        return;
    }
    // Difference mode starts from the target's present value, so only the return to normal mode
    // has to bring the target back to the mapped source value.
    m_difference = difference;
    if (!difference)
    {
        Reapply();
    }
}

void CCaptureParamLink::SetNormalized(bool normalized)
{
    if (normalized == m_normalized)
    {
        return;
    }
    m_normalized = normalized;
    Reapply();
}

void CCaptureParamLink::SetResponseCurve(int index)
{
    const Math::IFunction* forward = nullptr;
    const Math::IFunction* inverse = nullptr;
    GetResponseCurveFunctions(index, forward, inverse);
    SetResponseCurveFunction(forward, false);
}

void CCaptureParamLink::SetResponseCurveFunction(const Math::IFunction* function, bool owned)
{
    m_curve.Set(function, owned);
    Reapply();
}

void CCaptureParamLink::SetReverse(bool reverse)
{
    if (reverse == m_reverse)
    {
        return;
    }
    m_reverse = reverse;
    // A listener of the target may delete the link during the re-apply; the event is a member, so
    // it is raised only if the link survived.
    const Core::CDestroyGuard::Scope alive(DestroyGuard());
    Reapply();
    if (!alive.Destroyed())
    {
        m_reverseChanged.Notify();
    }
}

void CCaptureParamLink::Update()
{
    Source* source = GetSource();
    if (source == nullptr)
    {
        return;
    }
    const double value = source->GetValue();
    if (IsModifyOnly() && value == m_lastSourceValue)
    {
        return;
    }
    Target* target = GetTarget();
    const Core::CDestroyGuard::Scope alive(DestroyGuard());
    if (target != nullptr)
    {
        if (m_difference)
        {
            const IConstParamInfo& info = target->GetInfo();
            // The offset survives because only the mapped change is added: if the source maps to 2
            // before and 5 now, a target at 10 moves to 13, or to 12 if that is its maximum.
            double moved = target->GetValue() + MapValue(value) - MapValue(m_lastSourceValue);
            if (moved > info.GetMax())
            {
                moved = info.GetMax();
            }
            if (moved < info.GetMin())
            {
                moved = info.GetMin();
            }
            target->SetValue(moved);
        }
        else
        {
            target->SetValue(MapValue(value));
        }
        // A listener of the target may have deleted the link.
        if (alive.Destroyed())
        {
            return;
        }
    }
    m_lastSourceValue = value;
}

// Sets the starting point for later comparisons: a source at 4 on enabling and 6 afterwards counts
// as a move from 4, whatever it did before.
void CCaptureParamLink::OnEnabled()
{
    if (GetSource() != nullptr)
    {
        m_lastSourceValue = GetSource()->GetValue();
    }
}

// Relies on GetTarget() still returning the old target, whose description holds the listener.
void CCaptureParamLink::OnTargetDetaching()
{
    if (GetTarget() != nullptr)
    {
        GetTarget()->GetInfo().GetEventProvider().RemoveAllOf(&m_targetInfoListener);
    }
}

void CCaptureParamLink::OnTargetAttached()
{
    if (GetTarget() != nullptr)
    {
        GetTarget()->GetInfo().GetEventProvider().Connect(&m_targetInfoListener);
    }
}

// Needs both ends present; Update() checks them before it calls this.
double CCaptureParamLink::MapValue(double value) const
{
    return MapParamValue(value, GetSource()->GetInfo(), GetTarget()->GetInfo(), *m_curve.Get(), m_normalized,
                         m_reverse);
}

void CCaptureParamLink::Reapply()
{
    if (!IsModifyOnly())
    {
        Update();
    }
}

void CCaptureParamLink::OnTargetInfoChanged()
{
    if (!IsModifyOnly())
    {
        OnSourceValueChanged();
    }
}
} // namespace Orvik::DataModel::Objects
