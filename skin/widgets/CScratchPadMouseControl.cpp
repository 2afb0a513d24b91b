#include "skin/widgets/CScratchPadMouseControl.h"

#include "skin/widgets/CPushableWidgetState.h"
#include "skin/widgets/PadStep.h"
#include "skin/widgets/controls/IParamControl.h"

#include "gui/ILightWidget.h"
#include "gui/IMouseEvent.h"
#include "gui/IMouseWheelEvent.h"
#include "gui/Keys.h"
#include "system/ITimerProvider.h"

namespace Orvik::DataModel::GUIWidgets
{
CScratchPadMouseControl::CScratchPadMouseControl(GUI::IMouseTarget* next, GUI::ILightWidget& widget,
                                                 Controls::IParamControl& x, Controls::IParamControl& y,
                                                 Controls::IParamControl& z, CPushableWidgetState* state,
                                                 System::ITimerProvider* timers)
    : CMouseTarget(next), m_wheelEndDelay(200), m_widget(widget), m_x(x), m_y(y), m_z(z), m_state(state),
      m_dragging(false), m_dragFine(false), m_resetModifier(GUI::kModifierAlt), m_reverseWheel(false),
      m_xStart(0.0), m_yStart(0.0), m_xRange(40.0), m_yRange(40.0), m_zRange(40.0), m_fineEditEnabled(true),
      m_timers(timers), m_endCheck(this, &CScratchPadMouseControl::EndCheck), m_timerPending(false),
      m_armed(false)
{
}

CScratchPadMouseControl::~CScratchPadMouseControl()
{
    if (m_timerPending)
    {
        m_armed = true;
        EndCheck();
    }
}

Core::C2DPoint CScratchPadMouseControl::ScreenPoint(const GUI::IMouseEvent& event) const
{
    Core::C2DPoint point = event.GetPosition();
    point.Offset(m_widget.GetScreenPosition());
    return point;
}

void CScratchPadMouseControl::SetDragFineMode(const GUI::IMouseEvent& event)
{
    const bool fine = event.IsKeyDown(GUI::kModifierShift);
    m_x.SetFineMode(fine);
    m_y.SetFineMode(fine);
}

void CScratchPadMouseControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnLeftButtonDown(event);
    if (event.IsKeyDown(static_cast<GUI::EModifierKey>(m_resetModifier)))
    {
        for (Controls::IParamControl* control : {&m_x, &m_y, &m_z})
            control->BeginCapture();
        for (Controls::IParamControl* control : {&m_x, &m_y, &m_z})
            control->ResetToDefault();
        for (Controls::IParamControl* control : {&m_x, &m_y, &m_z})
            control->EndCapture();
        return;
    }
    m_dragging = true;
    m_xStart = m_x.GetPosition();
    m_yStart = m_y.GetPosition();
    m_start = ScreenPoint(event);
    m_last = m_start;
    SetDragFineMode(event);
    m_dragFine = m_x.IsFineMode() || m_y.IsFineMode();
    m_x.BeginCapture();
    m_y.BeginCapture();
    if (m_state != nullptr)
        m_state->SetPushed(true);
}

bool CScratchPadMouseControl::OnMouseDrag(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnMouseDrag(event);
    if (!m_dragging)
        return false;
    SetDragFineMode(event);
    const bool fine = m_x.IsFineMode() || m_y.IsFineMode();
    if (fine != m_dragFine)
    {
        // Restart from here so that switching the resolution does not jump.
        m_start = m_last;
        m_xStart = m_x.GetPosition();
        m_yStart = m_y.GetPosition();
    }
    const Core::C2DPoint point = ScreenPoint(event);
    if (m_xRange != 0.0)
        m_x.SetPosition(m_xStart + (point.x - m_start.x) * FineScale(m_x) / m_xRange);
    if (m_yRange != 0.0)
        m_y.SetPosition(m_yStart + (m_start.y - point.y) * FineScale(m_y) / m_yRange);
    m_dragFine = fine;
    m_last = point;
    return true;
}

void CScratchPadMouseControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnLeftButtonUp(event);
    if (m_dragging)
    {
        m_dragging = false;
        if (m_state != nullptr)
            m_state->SetPushed(false);
        m_x.EndCapture();
        m_y.EndCapture();
    }
    SetDragFineMode(event);
}

void CScratchPadMouseControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnLeftDoubleClick(event);
    if (m_fineEditEnabled)
        CGUISysParamFineEditDialog::Open(m_dialog, m_z, m_widget, ScreenPoint(event));
}

void CScratchPadMouseControl::OnRightButtonDown(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnRightButtonDown(event);
    for (Controls::IParamControl* control : {&m_x, &m_y, &m_z})
    {
        control->BeginCapture();
        control->ResetToDefault();
    }
}

void CScratchPadMouseControl::OnRightButtonUp(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnRightButtonUp(event);
    for (Controls::IParamControl* control : {&m_x, &m_y, &m_z})
        control->EndCapture();
}

void CScratchPadMouseControl::OnMouseWheel(const GUI::IMouseWheelEvent& event)
{
    CMouseTarget::OnMouseWheel(event);
    m_z.SetFineMode(event.IsKeyDown(GUI::kModifierShift));
    const int steps = m_reverseWheel ? -event.GetWheelSteps() : event.GetWheelSteps();
    // One position per step; nothing with a single position.
    const double amount = steps * PadStep(m_z, m_zRange);
    m_z.BeginCapture();
    if (m_wheelEndDelay != 0 && m_timers != nullptr && !m_timerPending)
    {
        m_timerPending = m_timers->StartTimer(m_wheelEndDelay, &m_endCheck);
        m_armed = true;
    }
    else
        m_armed = false;
    if (amount != 0.0)
        m_z.SetPosition(m_z.GetPosition() + amount);
    m_z.SetFineMode(false);
    if (!m_timerPending)
        m_z.EndCapture();
}

void CScratchPadMouseControl::EndCheck()
{
    if (m_armed && m_timerPending)
    {
        m_timers->StopTimer(&m_endCheck, false);
        m_timerPending = false;
        m_z.EndCapture();
    }
    m_armed = true;
}
} // namespace Orvik::DataModel::GUIWidgets
