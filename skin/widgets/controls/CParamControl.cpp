/*
 * Writes widget positions to a parameter and brackets the edits in a gesture. SetPosition and
 * ResetToDefault act only while the control is enabled and bound, whereas gestures pass regardless
 * of the enabled state. Fine mode works by enlarging the positions count.
 */
#include "skin/widgets/controls/CParamControl.h"

#include "skin/widgets/controls/SaturatedInt.h"

#include "datamodel/objects/IConstParamInfo.h"

#include <cmath>

namespace Orvik::DataModel::Controls
{
CParamControl::CParamControl(IParamCapture* param)
    : CBaseParamViewer(param), m_enabled(true), m_editable(param), m_fineFactor(10), m_fineMode(false)
{
}

CParamControl::~CParamControl()
{
    if (m_captured && m_editable != nullptr)
        m_editable->EndCapture();
}

void CParamControl::Connect(IParamCapture* param)
{
    // Must come before m_editable changes, so that the gesture is closed on the parameter that it
    // was opened on.
    EndCapture();
    m_editable = param;
    ConnectViewer(param);
}

void CParamControl::Disconnect()
{
    EndCapture();
    m_editable = nullptr;
    ConnectViewer(nullptr);
}

void CParamControl::SetPosition(double position)
{
    if (!m_enabled || m_editable == nullptr)
        return;
    // A NaN would slip through both comparisons of the clamp, so it is replaced first.
    double x = std::isnan(position) ? 1.0 : position;
    x = x > 1.0 ? 1.0 : (x < 0.0 ? 0.0 : x);
    m_editable->SetValue(PositionToValue(x));
}

void CParamControl::ResetToDefault()
{
    if (!m_enabled || m_editable == nullptr)
        return;
    m_editable->SetValue(m_editable->GetInfo().GetDefaultValue());
}

void CParamControl::BeginCapture()
{
    if (m_captured)
        return;
    m_captured = true;
    m_beginCapture.Notify();
    if (m_editable != nullptr)
        m_editable->BeginCapture();
}

void CParamControl::EndCapture()
{
    if (!m_captured)
        return;
    m_captured = false;
    // The reverse order of BeginCapture, so the parameter's gesture lies inside the one that
    // listeners hear.
    if (m_editable != nullptr)
        m_editable->EndCapture();
    m_endCapture.Notify();
}

void CParamControl::SetFineMode(bool fine)
{
    if (fine == m_fineMode)
        return;
    m_fineMode = fine;
    const int n = GetPositionsCount();
    if (n == -1)
        return;
    if (fine)
    {
        // Each step is split into m_fineFactor parts: 11 positions at factor 10 become 10 * 10 + 1
        // = 101, and leaving gives 100 / 10 + 1 = 11.
        const int fineCount = SaturatedInt((n - 1.0) * m_fineFactor + 1.0);
        SetPositionsCount(fineCount);
        // A parameter that is not real caps the count at its natural one. If the fine grid was
        // cut, the old count returns and fine mode stays off.
        if (GetPositionsCount() != fineCount)
        {
            SetPositionsCount(n);
            m_fineMode = false;
        }
    }
    else
        ApplyPositionsCount((n - 1) / m_fineFactor + 1);
}

void CParamControl::SetFineFactor(int factor)
{
    const int f = factor >= 1 ? factor : 1;
    if (f == m_fineFactor)
        return;
    if (!m_fineMode)
    {
        m_fineFactor = f;
        return;
    }
    // Left with the old factor and entered with the new, so the coarse count is recovered first:
    // 101 at factor 10 goes to 11, then to 51 at factor 5.
    SetFineMode(false);
    m_fineFactor = f;
    SetFineMode(true);
}

void CParamControl::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_enableChanged.Notify();
}
} // namespace Orvik::DataModel::Controls
