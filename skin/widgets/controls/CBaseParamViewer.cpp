/*
 * Keeps a cached position in step with a parameter's value. ConnectViewer moves the listeners to
 * the new parameter and hands its description to the inherited settings; value changes and
 * settings changes then both end in RefreshPosition. The parameter's begin and end events drive
 * m_paramCapture directly, apart from the widget's own gesture state.
 */
#include "skin/widgets/controls/CBaseParamViewer.h"

#include "datamodel/objects/IConstParamInfo.h"

namespace Orvik::DataModel::Controls
{
CBaseParamViewer::CBaseParamViewer(IConstParamCapture* param)
    : m_captured(false), m_position(0.0), m_param(nullptr), m_updateCommand(this, &Core::IUpdate::Update),
      m_mirrorBegin(&m_paramCapture, &Core::CCapture::BeginCapture),
      m_mirrorEnd(&m_paramCapture, &Core::CCapture::EndCapture),
      m_configCommand(this, &CBaseParamViewer::OnConfigChanged)
{
    GetChangedEvent().AddListener(&m_configCommand);
    ConnectViewer(param);
}

CBaseParamViewer::~CBaseParamViewer()
{
    ConnectViewer(nullptr);
    GetChangedEvent().RemoveAllOf(&m_configCommand);
}

void CBaseParamViewer::ConnectViewer(IConstParamCapture* param)
{
    const bool changed = param != m_param;
    if (m_param != nullptr)
    {
        m_param->GetValueChangedEvent().RemoveAllOf(&m_updateCommand);
        m_param->GetBeginCaptureEvent().RemoveAllOf(&m_mirrorBegin);
        m_param->GetEndCaptureEvent().RemoveAllOf(&m_mirrorEnd);
    }
    // Set before SetParamInfo, whose change notification already runs RefreshPosition through
    // m_configCommand and must find the new parameter.
    m_param = param;
    if (m_param == nullptr)
    {
        SetParamInfo(nullptr);
    }
    else
    {
        m_param->GetValueChangedEvent().AddListener(&m_updateCommand);
        m_param->GetBeginCaptureEvent().AddListener(&m_mirrorBegin);
        m_param->GetEndCaptureEvent().AddListener(&m_mirrorEnd);
        SetParamInfo(&m_param->GetInfo());
        RefreshPosition();
    }
    // Followers such as an open fine-edit dialog let go of a dropped
    // parameter before the skin deletes it.
    if (changed)
        m_paramChanged.Notify();
}

void CBaseParamViewer::RefreshPosition()
{
    if (m_param == nullptr)
        return;
    // Clipping also turns a NaN into 0.0, which would otherwise compare unequal and notify on each
    // refresh.
    const double position = ValueToPosition(m_param->GetValue(), true);
    if (position == m_position)
        return;
    m_position = position;
    m_positionChanged.Notify();
}

bool CBaseParamViewer::IsValueOutOfBounds() const
{
    if (m_param == nullptr)
        return true;
    const double value = m_param->GetValue();
    // Written as a negation so that a NaN value, for which the comparisons are false, counts as
    // out of bounds.
    return !(m_param->GetInfo().GetMin() <= value && value <= m_param->GetInfo().GetMax());
}

bool CBaseParamViewer::IsPositionInRange() const
{
    if (m_param == nullptr)
        return false;
    // Unclipped, since clipping would bring the position into 0 to 1 and the test could not fail.
    const double position = ValueToPosition(m_param->GetValue(), false);
    return position >= 0.0 && position <= 1.0;
}
} // namespace Orvik::DataModel::Controls
