#include "skin/widgets/CParamKnobMouseControl.h"

#include "skin/widgets/CPushableWidgetState.h"
#include "skin/widgets/KnobSteps.h"
#include "skin/widgets/controls/IParamControl.h"

#include "gui/ILightWidget.h"
#include "gui/IMouseEvent.h"
#include "gui/IMouseWheelEvent.h"
#include "gui/Keys.h"
#include "system/ITimerProvider.h"

namespace Orvik::DataModel::GUIWidgets
{
CParamKnobMouseControl::CParamKnobMouseControl(GUI::IMouseTarget* next, GUI::ILightWidget& widget,
                                               CPushableWidgetState& state, Controls::IParamControl& control,
                                               System::ITimerProvider* timers)
    : CMouseTarget(next), m_fineEditEnabled(true), m_wheelEndDelay(200), m_widget(widget), m_control(control),
      m_state(state), m_dragging(false), m_lastFineMode(false), m_resetModifier(GUI::kModifierAlt),
      m_reverseWheel(false), m_startPosition(0.0), m_pixelRange(60.0), m_horizontal(false), m_timers(timers),
      m_endCheck(this, &CParamKnobMouseControl::EndCheck), m_timerPending(false), m_armed(false)
{
}

CParamKnobMouseControl::~CParamKnobMouseControl()
{
    m_dialog.reset();
    if (m_timerPending)
    {
        m_armed = true;
        EndCheck();
    }
}

Core::C2DPoint CParamKnobMouseControl::ScreenPoint(const GUI::IMouseEvent& event) const
{
    Core::C2DPoint point = event.GetPosition();
    point.Offset(m_widget.GetScreenPosition());
    return point;
}

void CParamKnobMouseControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnLeftButtonDown(event);
    m_control.SetFineMode(event.IsKeyDown(GUI::kModifierShift));
    if (event.IsKeyDown(static_cast<GUI::EModifierKey>(m_resetModifier)))
    {
        m_control.BeginCapture();
        m_control.ResetToDefault();
        m_control.EndCapture();
        return;
    }
    m_dragging = true;
    m_startPosition = m_control.GetPosition();
    m_reference = ScreenPoint(event);
    m_last = m_reference;
    m_lastFineMode = m_control.IsFineMode();
    m_control.BeginCapture();
    m_state.SetPushed(true);
}

bool CParamKnobMouseControl::OnMouseDrag(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnMouseDrag(event);
    if (!m_dragging)
        return false;
    m_control.SetFineMode(event.IsKeyDown(GUI::kModifierShift));
    if (m_control.IsFineMode() != m_lastFineMode)
    {
        // Restart from here so that switching the resolution does not jump.
        m_reference = m_last;
        m_startPosition = m_control.GetPosition();
    }
    const Core::C2DPoint point = ScreenPoint(event);
    if (m_pixelRange != 0.0)
    {
        const double scale = FineScale(m_control) / m_pixelRange;
        if (m_horizontal && point.x != m_reference.x)
            m_control.SetPosition(m_startPosition + (point.x - m_reference.x) * scale);
        else if (!m_horizontal && point.y != m_reference.y)
            m_control.SetPosition(m_startPosition + (m_reference.y - point.y) * scale);
    }
    m_lastFineMode = m_control.IsFineMode();
    m_last = point;
    return true;
}

void CParamKnobMouseControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnLeftButtonUp(event);
    m_control.SetFineMode(event.IsKeyDown(GUI::kModifierShift));
    m_dragging = false;
    m_state.SetPushed(false);
    m_control.EndCapture();
}

void CParamKnobMouseControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnLeftDoubleClick(event);
    if (m_fineEditEnabled)
        CGUISysParamFineEditDialog::Open(m_dialog, m_control, m_widget, ScreenPoint(event));
}

void CParamKnobMouseControl::OnRightButtonDown(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnRightButtonDown(event);
    m_control.BeginCapture();
    m_control.ResetToDefault();
}

void CParamKnobMouseControl::OnRightButtonUp(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnRightButtonUp(event);
    m_control.EndCapture();
}

void CParamKnobMouseControl::OnMouseWheel(const GUI::IMouseWheelEvent& event)
{
    CMouseTarget::OnMouseWheel(event);
    m_control.SetFineMode(event.IsKeyDown(GUI::kModifierShift));
    const int steps = m_reverseWheel ? -event.GetWheelSteps() : event.GetWheelSteps();
    const double step = steps * StepSize(m_control, m_pixelRange);
    m_control.BeginCapture();
    if (m_wheelEndDelay != 0 && m_timers != nullptr && !m_timerPending)
    {
        m_timerPending = m_timers->StartTimer(m_wheelEndDelay, &m_endCheck);
        m_armed = true;
    }
    else
        m_armed = false;
    m_control.SetPosition(m_control.GetPosition() + step);
    m_control.SetFineMode(false);
    if (!m_timerPending)
        m_control.EndCapture();
}

void CParamKnobMouseControl::EndCheck()
{
    if (m_armed && m_timerPending)
    {
        StopWheelTimer();
        m_control.EndCapture();
    }
    m_armed = true;
}

void CParamKnobMouseControl::StopWheelTimer()
{
    m_timers->StopTimer(&m_endCheck, false);
    m_timerPending = false;
}
} // namespace Orvik::DataModel::GUIWidgets
