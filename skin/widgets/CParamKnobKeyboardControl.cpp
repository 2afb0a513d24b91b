/*
 * Translates key presses into capture, position and reset calls on a parameter control. A press
 * that steps opens a capture and sets m_stepping; a key release or the loss of focus closes it.
 * The handlers call out in separate steps through RunWhileAlive under the destroy guard, since a
 * listener may destroy this object in between. The base class gets the event last.
 */
#include "skin/widgets/CParamKnobKeyboardControl.h"

#include "skin/widgets/KnobSteps.h"
#include "skin/widgets/controls/IParamControl.h"

#include "gui/IKeyEvent.h"
#include "gui/ILightWidget.h"
#include "gui/Keys.h"
#include "gui/RunWhileAlive.h"

namespace Orvik::DataModel::GUIWidgets
{
CParamKnobKeyboardControl::CParamKnobKeyboardControl(GUI::IKeyboardTarget* next, GUI::ILightWidget& widget,
                                                     Controls::IParamControl& control)
    : CKeyboardTarget(next), m_fineEditEnabled(true), m_enabled(true), m_control(control), m_pixelRange(60.0),
      m_widget(widget), m_stepping(false)
{
}

void CParamKnobKeyboardControl::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_enableChanged.Notify();
}

// Characters arrive with key kNone and are told apart by their char. Shift counts as an own key
// although HandleKeyDown does nothing with it, because FollowShift needs its press and release.
bool CParamKnobKeyboardControl::IsOwnKey(const GUI::IKeyEvent& event) const
{
    switch (event.GetKey())
    {
    case GUI::Keys::kNone:
    {
        const char c = event.GetChar();
        return c == '+' || c == '-' || c == 'd' || c == 'D' || c == 'e' || c == 'E';
    }
    case GUI::Keys::kShift:
    case GUI::Keys::kArrowUp:
    case GUI::Keys::kArrowDown:
    case GUI::Keys::kArrowLeft:
    case GUI::Keys::kArrowRight:
    case GUI::Keys::kPageUp:
    case GUI::Keys::kPageDown:
        return true;
    default:
        return false;
    }
}

void CParamKnobKeyboardControl::Step(double steps)
{
    m_stepping = true;
    // The position is read only after the capture has begun, so a change made while it begins is
    // included in the step.
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { m_control.BeginCapture(); },
        [&] { m_control.SetPosition(m_control.GetPosition() + StepSize(m_control, m_pixelRange) * steps); });
}

void CParamKnobKeyboardControl::FollowShift(const GUI::IKeyEvent& event)
{
    if (m_enabled)
        m_control.SetFineMode(event.IsKeyDown(GUI::kModifierShift));
}

void CParamKnobKeyboardControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { FollowShift(event); },
        [&]
        {
            if (m_enabled)
                HandleKeyDown(event);
        },
        [&] { CKeyboardTarget::OnKeyDown(event); });
}

void CParamKnobKeyboardControl::HandleKeyDown(const GUI::IKeyEvent& event)
{
    // A repeat count of 3 moves three steps in one call; the page keys multiply that by the
    // control's large step factor.
    const double n = event.GetRepeatCount();
    const double page = n * m_control.GetLargeStepFactor();
    switch (event.GetKey())
    {
    case GUI::Keys::kNone:
        switch (event.GetChar())
        {
        case '+':
            // On a reversed control a higher value lies at a lower position, so the sign is
            // flipped; the arrow keys below move the position and ignore the flag.
            Step(m_control.IsReversed() ? -n : n);
            break;
        case '-':
            Step(m_control.IsReversed() ? n : -n);
            break;
        case 'd':
        case 'D':
            // The reset is a complete gesture of its own: it does not set m_stepping and ends its
            // capture at once.
            GUI::RunWhileAlive(
                m_destroyGuard, [&] { m_control.BeginCapture(); }, [&] { m_control.ResetToDefault(); },
                [&] { m_control.EndCapture(); });
            break;
        case 'e':
        case 'E':
            if (m_fineEditEnabled)
                CGUISysParamFineEditDialog::Open(m_dialog, m_control, m_widget, m_widget.GetScreenPosition());
            break;
        default:
            break;
        }
        break;
    case GUI::Keys::kArrowUp:
    case GUI::Keys::kArrowRight:
        Step(n);
        break;
    case GUI::Keys::kArrowDown:
    case GUI::Keys::kArrowLeft:
        Step(-n);
        break;
    case GUI::Keys::kPageUp:
        Step(page);
        break;
    case GUI::Keys::kPageDown:
        Step(-page);
        break;
    default:
        break;
    }
}

void CParamKnobKeyboardControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { FollowShift(event); },
        [&]
        {
            // A character key is released under its key code, which is not one
            // of the wanted keys: the release of any key ends a step gesture.
            if (m_enabled && (IsOwnKey(event) || m_stepping))
            {
                // Cleared first, because nothing of this object may be touched in this step once
                // EndCapture has called out.
                m_stepping = false;
                m_control.EndCapture();
            }
        },
        [&] { CKeyboardTarget::OnKeyUp(event); });
}

bool CParamKnobKeyboardControl::WantsKey(const GUI::IKeyEvent& event)
{
    // While a step gesture is open every key is wanted, so that the release
    // of the character key that began it comes here.
    return (m_enabled && (IsOwnKey(event) || m_stepping)) || CKeyboardTarget::WantsKey(event);
}

void CParamKnobKeyboardControl::OnKillFocus(const GUI::IEvent& event)
{
    // m_enabled is not tested, so a gesture still open when the control was disabled is closed
    // here too.
    m_stepping = false;
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { m_control.EndCapture(); }, [&] { CKeyboardTarget::OnKillFocus(event); });
}
} // namespace Orvik::DataModel::GUIWidgets
