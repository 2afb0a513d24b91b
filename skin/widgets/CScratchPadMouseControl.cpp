/*
 * Turns left drags, wheel steps, clicks and double clicks into changes of three parameter
 * controls. A left press either resets them or starts a drag, which stores a start point and start
 * positions; drag events then set positions measured from that start instead of adding up small
 * moves. The wheel opens a capture on z that EndCheck closes later. Handlers call the base class
 * first and run in stages under m_destroyGuard, so that a stage is skipped once a listener has
 * destroyed the object.
 */
#include "skin/widgets/CScratchPadMouseControl.h"

#include "skin/widgets/CPushableWidgetState.h"
#include "skin/widgets/PadStep.h"
#include "skin/widgets/RunOnControls.h"
#include "skin/widgets/WheelEndTimer.h"
#include "skin/widgets/controls/IParamControl.h"

#include "gui/ILightWidget.h"
#include "gui/IMouseEvent.h"
#include "gui/IMouseWheelEvent.h"
#include "gui/Keys.h"
#include "gui/RunWhileAlive.h"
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
        // Arming first makes EndCheck close the gesture in this one call instead of waiting for
        // another tick.
        m_armed = true;
        EndCheck();
    }
}

// Screen coordinates keep the travel right even if the widget itself moves during a drag. A point
// (5, 5) in a widget at (100, 200) becomes (105, 205).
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
    // Read once up front, so that the stages below all take the same branch.
    const bool reset = event.IsKeyDown(static_cast<GUI::EModifierKey>(m_resetModifier));
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { CMouseTarget::OnLeftButtonDown(event); },
        [&]
        {
            if (reset)
                RunOnControls(m_destroyGuard, {&m_x, &m_y, &m_z}, ControlSteps::BeginCapture);
        },
        [&]
        {
            if (reset)
                RunOnControls(m_destroyGuard, {&m_x, &m_y, &m_z}, ControlSteps::ResetToDefault);
        },
        [&]
        {
            if (reset)
                RunOnControls(m_destroyGuard, {&m_x, &m_y, &m_z}, ControlSteps::EndCapture);
            else
                BeginDrag(event);
        });
}

void CScratchPadMouseControl::BeginDrag(const GUI::IMouseEvent& event)
{
    m_dragging = true;
    // The start point and positions are stored before the stages below, whose calls may run
    // listeners.
    m_xStart = m_x.GetPosition();
    m_yStart = m_y.GetPosition();
    m_start = ScreenPoint(event);
    m_last = m_start;
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { SetDragFineMode(event); },
        [&] { m_dragFine = m_x.IsFineMode() || m_y.IsFineMode(); }, [&] { m_x.BeginCapture(); },
        [&] { m_y.BeginCapture(); },
        [&]
        {
            if (m_state != nullptr)
                m_state->SetPushed(true);
        });
}

bool CScratchPadMouseControl::OnMouseDrag(const GUI::IMouseEvent& event)
{
    // These locals carry results from stage to stage and keep the return value valid even if the
    // object is destroyed on the way.
    bool dragging = false;
    bool fine = false;
    Core::C2DPoint point;
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { CMouseTarget::OnMouseDrag(event); },
        [&]
        {
            dragging = m_dragging;
            if (dragging)
                SetDragFineMode(event);
        },
        [&]
        {
            if (!dragging)
                return;
            fine = m_x.IsFineMode() || m_y.IsFineMode();
            if (fine != m_dragFine)
            {
                // Restart from here so that switching the resolution does not jump.
                m_start = m_last;
                // These positions belong to m_last, the point of the previous drag event, so only
                // the travel since then counts at the new resolution.
                m_xStart = m_x.GetPosition();
                m_yStart = m_y.GetPosition();
            }
            point = ScreenPoint(event);
            m_dragFine = fine;
            m_last = point;
            // Travel over the whole pixel range changes the position by 1 at a scale of 1: from
            // 0.5, 10 pixels to the right with a range of 40 give 0.75. At a scale of 0.1 they
            // give 0.525.
            if (m_xRange != 0.0)
                m_x.SetPosition(m_xStart + (point.x - m_start.x) * FineScale(m_x) / m_xRange);
        },
        [&]
        {
            // The difference is taken the other way round than for x, because screen y grows
            // downwards and upward travel is to raise the value. A range of zero leaves the
            // control alone, as there is nothing to divide by.
            if (dragging && m_yRange != 0.0)
                m_y.SetPosition(m_yStart + (m_start.y - point.y) * FineScale(m_y) / m_yRange);
        });
    return dragging;
}

void CScratchPadMouseControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    // The flag falls before any outside call, while the copy lets the later stages finish the
    // drag. A button up after a reset click finds it false and ends no capture.
    const bool dragging = m_dragging;
    m_dragging = false;
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { CMouseTarget::OnLeftButtonUp(event); },
        [&]
        {
            if (dragging && m_state != nullptr)
                m_state->SetPushed(false);
        },
        [&]
        {
            if (dragging)
                m_x.EndCapture();
        },
        [&]
        {
            if (dragging)
                m_y.EndCapture();
        },
        [&] { SetDragFineMode(event); });
}

void CScratchPadMouseControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { CMouseTarget::OnLeftDoubleClick(event); },
        [&]
        {
            if (m_fineEditEnabled)
                CGUISysParamFineEditDialog::Open(m_dialog, m_z, m_widget, ScreenPoint(event));
        });
}

// Each control is captured just before its own reset, and the captures stay open until
// OnRightButtonUp.
void CScratchPadMouseControl::OnRightButtonDown(const GUI::IMouseEvent& event)
{
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { CMouseTarget::OnRightButtonDown(event); }, [&] { m_x.BeginCapture(); },
        [&] { m_x.ResetToDefault(); }, [&] { m_y.BeginCapture(); }, [&] { m_y.ResetToDefault(); },
        [&] { m_z.BeginCapture(); }, [&] { m_z.ResetToDefault(); });
}

void CScratchPadMouseControl::OnRightButtonUp(const GUI::IMouseEvent& event)
{
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { CMouseTarget::OnRightButtonUp(event); },
        [&] {
            RunOnControls(m_destroyGuard, {&m_x, &m_y, &m_z}, ControlSteps::EndCapture);
        });
}

void CScratchPadMouseControl::OnMouseWheel(const GUI::IMouseWheelEvent& event)
{
    double amount = 0.0;
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { CMouseTarget::OnMouseWheel(event); },
        [&] { m_z.SetFineMode(event.IsKeyDown(GUI::kModifierShift)); },
        [&]
        {
            const int steps = m_reverseWheel ? -event.GetWheelSteps() : event.GetWheelSteps();
            // One position per step; nothing with a single position.
            amount = steps * PadStep(m_z, m_zRange);
            m_z.BeginCapture();
        },
        [&]
        {
            StartWheelEndTimer(m_timers, m_wheelEndDelay, m_endCheck, m_timerPending, m_armed);
            if (amount != 0.0)
                m_z.SetPosition(m_z.GetPosition() + amount);
        },
        [&] { m_z.SetFineMode(false); },
        [&]
        {
            // With no timer pending, EndCheck would not come to close the capture, so it ends with
            // this wheel event.
            if (!m_timerPending)
                m_z.EndCapture();
        });
}

// Closes a wheel gesture in two calls: one that finds m_armed false only arms, and a later one
// that finds it still true stops the timer and ends the capture. m_timerPending must be true only
// when there is a timer, since m_timers is used unchecked.
void CScratchPadMouseControl::EndCheck()
{
    if (m_armed && m_timerPending)
    {
        m_timers->StopTimer(&m_endCheck, false);
        // Cleared before EndCapture, so a listener that leads back here finds no gesture left to
        // end.
        m_timerPending = false;
        m_z.EndCapture();
    }
    m_armed = true;
}
} // namespace Orvik::DataModel::GUIWidgets
