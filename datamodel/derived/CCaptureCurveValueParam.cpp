/*
 * Reads both inputs and evaluates the curve at each GetValue, storing no result. The setters hand
 * the curve and x to the base class as inputs 0 and 1, and a listener on the curve's description
 * runs CopyAxis again when it fires.
 */
#include "datamodel/derived/CCaptureCurveValueParam.h"

namespace Orvik::DataModel::Objects
{
CCaptureCurveValueParam::CCaptureCurveValueParam(Curve* curve, Param* x)
    : m_curve(nullptr), m_x(nullptr), m_axisListener(this, &CCaptureCurveValueParam::CopyAxis)
{
    SetCurve(curve);
    SetParam(x);
}

CCaptureCurveValueParam::~CCaptureCurveValueParam()
{
    Disconnect();
}

void CCaptureCurveValueParam::SetCurve(Curve* curve)
{
    // The old curve is let go while m_curve still points to it. Setting the same curve again
    // therefore does not connect the listener twice.
    if (m_curve != nullptr)
    {
        AttachInput(0, nullptr, nullptr);
        m_curve->GetInfo().GetEventProvider().RemoveAllOf(&m_axisListener);
    }
    m_curve = curve;
    if (curve == nullptr)
    {
        return;
    }
    CopyAxis();
    AttachInput(0, curve, curve);
    curve->GetInfo().GetEventProvider().Connect(&m_axisListener);
}

void CCaptureCurveValueParam::SetParam(Param* x)
{
    AttachInput(1, x, x);
    m_x = x;
}

double CCaptureCurveValueParam::GetValue() const
{
    if (m_curve == nullptr || m_x == nullptr)
    {
        return GetInfo().GetDefaultValue();
    }
    return m_curve->GetValue().Evaluate(m_x->GetValue());
}

void CCaptureCurveValueParam::Disconnect()
{
    SetCurve(nullptr);
    SetParam(nullptr);
}

void CCaptureCurveValueParam::CopyAxis()
{
    if (m_curve != nullptr)
    {
        GetWritableInfo().Copy(m_curve->GetInfo().GetYInfo());
    }
}
} // namespace Orvik::DataModel::Objects
