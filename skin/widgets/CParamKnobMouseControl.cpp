/*
 * Turns presses, drags and wheel steps into captures and positions on a parameter control. A left
 * press records the start position and pointer place, drags compute the position from that start
 * rather than adding up small moves, and the release ends the capture. A wheel gesture has no
 * release, so a timer calling EndCheck closes it. The handlers pass the event to the base class
 * first and run their steps through RunWhileAlive, because a listener may destroy this object
 * between two of them.
 */
#include "skin/widgets/CParamKnobMouseControl.h"

#include "skin/widgets/CPushableWidgetState.h"
#include "skin/widgets/KnobSteps.h"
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
        // Setting m_armed makes this one EndCheck call end the gesture; with the flag clear it
        // would only arm.
        m_armed = true;
        EndCheck();
    }
}

Core::C2DPoint CParamKnobMouseControl::ScreenPoint(const GUI::IMouseEvent& event) const
{
    // Screen coordinates keep the travel right when the widget itself moves during a drag.
    Core::C2DPoint point = event.GetPosition();
    point.Offset(m_widget.GetScreenPosition());
    return point;
}

void CParamKnobMouseControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    const bool reset = event.IsKeyDown(static_cast<GUI::EModifierKey>(m_resetModifier));
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { CMouseTarget::OnLeftButtonDown(event); },
        [&] { m_control.SetFineMode(event.IsKeyDown(GUI::kModifierShift)); },
        [&] { m_control.BeginCapture(); },
        [&]
        {
            if (reset)
            {
                m_control.ResetToDefault();
                return;
            }
            // Recorded after the capture began and the fine mode was set, so the drag starts from
            // whatever those calls left.
            m_dragging = true;
            m_startPosition = m_control.GetPosition();
            m_reference = ScreenPoint(event);
            m_last = m_reference;
            m_lastFineMode = m_control.IsFineMode();
            m_state.SetPushed(true);
        },
        [&]
        {
            // A reset starts no drag, so its capture is ended here, in a step of its own because
            // the reset may have destroyed this object.
            if (reset)
                m_control.EndCapture();
        });
}

bool CParamKnobMouseControl::OnMouseDrag(const GUI::IMouseEvent& event)
{
    // A local, because the return value must still be readable if a step destroyed this object.
    bool dragging = false;
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { CMouseTarget::OnMouseDrag(event); },
        [&]
        {
            dragging = m_dragging;
            if (dragging)
                m_control.SetFineMode(event.IsKeyDown(GUI::kModifierShift));
        },
        [&]
        {
            if (!dragging)
                return;
            if (m_control.IsFineMode() != m_lastFineMode)
            {
                // Restart from here so that switching the resolution does not jump.
                m_reference = m_last;
                // If Shift is pressed at position 0.5, then 0.5 becomes the new start and the last
                // pointer place the new reference, so the finer scale applies only to later
                // travel.
                m_startPosition = m_control.GetPosition();
            }
            const Core::C2DPoint point = ScreenPoint(event);
            m_lastFineMode = m_control.IsFineMode();
            m_last = point;
            // A zero range leaves the position alone instead of dividing by zero; the point and
            // mode above are recorded all the same.
            if (m_pixelRange == 0.0)
                return;
            // With a FineScale of 1 and a range of 60, 15 pixels up from position 0.25 give 0.25 +
            // 15 / 60 = 0.5. Screen y grows downwards, hence the swapped operands for vertical
            // travel.
            const double scale = FineScale(m_control) / m_pixelRange;
            if (m_horizontal && point.x != m_reference.x)
                m_control.SetPosition(m_startPosition + (point.x - m_reference.x) * scale);
            else if (!m_horizontal && point.y != m_reference.y)
                m_control.SetPosition(m_startPosition + (m_reference.y - point.y) * scale);
        });
    return dragging;
}

void CParamKnobMouseControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { CMouseTarget::OnLeftButtonUp(event); },
        [&]
        {
            m_control.SetFineMode(event.IsKeyDown(GUI::kModifierShift));
            m_dragging = false;
        },
        [&] { m_state.SetPushed(false); }, [&] { m_control.EndCapture(); });
}

void CParamKnobMouseControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { CMouseTarget::OnLeftDoubleClick(event); },
        [&]
        {
            if (m_fineEditEnabled)
                CGUISysParamFineEditDialog::Open(m_dialog, m_control, m_widget, ScreenPoint(event));
        });
}

void CParamKnobMouseControl::OnRightButtonDown(const GUI::IMouseEvent& event)
{
    // The capture stays open after the reset until OnRightButtonUp ends it.
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { CMouseTarget::OnRightButtonDown(event); }, [&] { m_control.BeginCapture(); },
        [&] { m_control.ResetToDefault(); });
}

void CParamKnobMouseControl::OnRightButtonUp(const GUI::IMouseEvent& event)
{
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { CMouseTarget::OnRightButtonUp(event); }, [&] { m_control.EndCapture(); });
}

void CParamKnobMouseControl::OnMouseWheel(const GUI::IMouseWheelEvent& event)
{
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { CMouseTarget::OnMouseWheel(event); },
        [&] { m_control.SetFineMode(event.IsKeyDown(GUI::kModifierShift)); },
        [&] { m_control.BeginCapture(); },
        [&]
        {
            StartWheelEndTimer(m_timers, m_wheelEndDelay, m_endCheck, m_timerPending, m_armed);
            const int steps = m_reverseWheel ? -event.GetWheelSteps() : event.GetWheelSteps();
            m_control.SetPosition(m_control.GetPosition() + steps * StepSize(m_control, m_pixelRange));
        },
        [&] { m_control.SetFineMode(false); },
        [&]
        {
            // With a timer pending, EndCheck ends the capture later; without one this wheel step
            // is the whole gesture.
            if (!m_timerPending)
                m_control.EndCapture();
        });
}

void CParamKnobMouseControl::EndCheck()
{
    // Ending takes an armed call: one that finds m_armed clear only sets it, and the next stops
    // the timer and ends the capture.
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
