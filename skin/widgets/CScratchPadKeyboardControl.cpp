/*
 * Turns key events into steps of three parameter controls. Key down first sets the fine mode from
 * Shift, then steps, resets or opens the dialog, and last hands the event to the base class. A
 * step leaves its capture open across repeats, until an own key goes up or the focus is lost. Work
 * that can run listeners is split into stages under m_destroyGuard, so that later stages do not
 * touch members once the object is gone.
 */
#include "skin/widgets/CScratchPadKeyboardControl.h"

#include "skin/widgets/CPushableWidgetState.h"
#include "skin/widgets/PadStep.h"
#include "skin/widgets/RunOnControls.h"
#include "skin/widgets/controls/IParamControl.h"

#include "gui/IKeyEvent.h"
#include "gui/ILightWidget.h"
#include "gui/Keys.h"
#include "gui/RunWhileAlive.h"

namespace Orvik::DataModel::GUIWidgets
{
CScratchPadKeyboardControl::CScratchPadKeyboardControl(GUI::IKeyboardTarget* next, GUI::ILightWidget& widget,
                                                       Controls::IParamControl& x, Controls::IParamControl& y,
                                                       Controls::IParamControl& z,
                                                       const CPushableWidgetState* state)
    : CKeyboardTarget(next), m_enabled(true), m_widget(widget), m_x(x), m_y(y), m_z(z), m_state(state),
      m_xRange(40.0), m_yRange(40.0), m_zRange(40.0), m_fineEditEnabled(true)
{
}

void CScratchPadKeyboardControl::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_enableChanged.Notify();
}

// Character keys come with kNone as their key code and are told apart by the character. The set
// has to match the cases in HandleKeyDown, because it also decides which key up ends a gesture.
bool CScratchPadKeyboardControl::IsOwnKey(const GUI::IKeyEvent& event) const
{
    if (!m_enabled)
        return false;
    switch (event.GetKey())
    {
    case GUI::Keys::kNone:
    {
        const char c = event.GetChar();
        return c == '+' || c == '-' || c == 'd' || c == 'D' || c == 'e' || c == 'E';
    }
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

void CScratchPadKeyboardControl::Step(Controls::IParamControl& control, double range, double steps)
{
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { control.BeginCapture(); },
        [&]
        {
            const double step = PadStep(control, range);
            if (step != 0.0)
                control.SetPosition(control.GetPosition() + step * steps);
        });
}

void CScratchPadKeyboardControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    const bool fine = event.IsKeyDown(GUI::kModifierShift);
    // m_enabled is read anew in each stage, so if a listener disables the control during the fine
    // mode change, the key is no longer handled but still reaches the base class.
    GUI::RunWhileAlive(
        m_destroyGuard,
        [&]
        {
            if (m_enabled)
                RunOnControls(m_destroyGuard, {&m_x, &m_y, &m_z},
                              fine ? ControlSteps::FineModeOn : ControlSteps::FineModeOff);
        },
        [&]
        {
            if (m_enabled)
                HandleKeyDown(event);
        },
        [&] { CKeyboardTarget::OnKeyDown(event); });
}

void CScratchPadKeyboardControl::HandleKeyDown(const GUI::IKeyEvent& event)
{
    const double count = event.GetRepeatCount();
    switch (event.GetKey())
    {
    case GUI::Keys::kArrowUp:
        Step(m_y, m_yRange, count);
        break;
    case GUI::Keys::kArrowDown:
        Step(m_y, m_yRange, -count);
        break;
    case GUI::Keys::kArrowRight:
        Step(m_x, m_xRange, count);
        break;
    case GUI::Keys::kArrowLeft:
        Step(m_x, m_xRange, -count);
        break;
    case GUI::Keys::kPageUp:
        // The factor multiplies the repeats: two repeats with a factor of 10 make 20 steps.
        Step(m_y, m_yRange, count * m_y.GetLargeStepFactor());
        break;
    case GUI::Keys::kPageDown:
        Step(m_y, m_yRange, -count * m_y.GetLargeStepFactor());
        break;
    case GUI::Keys::kNone:
        switch (event.GetChar())
        {
        case '+':
            // On a reversed z the sign flips, so "+" with a count of 1 steps by -1.
            Step(m_z, m_zRange, m_z.IsReversed() ? -count : count);
            break;
        case '-':
            Step(m_z, m_zRange, m_z.IsReversed() ? count : -count);
            break;
        case 'd':
        case 'D':
            // All three captures are open before the first reset and close after the last one.
            // Each stage checks the guard again, as a reset may run listeners.
            GUI::RunWhileAlive(
                m_destroyGuard,
                [&] {
                    RunOnControls(m_destroyGuard, {&m_x, &m_y, &m_z}, ControlSteps::BeginCapture);
                },
                [&] {
                    RunOnControls(m_destroyGuard, {&m_x, &m_y, &m_z}, ControlSteps::ResetToDefault);
                },
                [&] {
                    RunOnControls(m_destroyGuard, {&m_x, &m_y, &m_z}, ControlSteps::EndCapture);
                });
            break;
        case 'e':
        case 'E':
            if (m_fineEditEnabled)
            {
                // The dialog gets the widget's centre in screen coordinates: a 40 by 20 widget at
                // (100, 50) gives (120, 60).
                const Core::C2DSize size = m_widget.GetSize();
                Core::C2DPoint centre = m_widget.GetScreenPosition();
                centre.Offset(Core::C2DPoint(size.width / 2, size.height / 2));
                CGUISysParamFineEditDialog::Open(m_dialog, m_z, m_widget, centre);
            }
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

// Ends the gesture before touching the fine mode, the reverse of key down. The second stage does
// not ask IsOwnKey, so the mode follows Shift on any key up that arrives here.
void CScratchPadKeyboardControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    const bool fine = event.IsKeyDown(GUI::kModifierShift);
    GUI::RunWhileAlive(
        m_destroyGuard,
        [&]
        {
            if (m_enabled && IsOwnKey(event))
                RunOnControls(m_destroyGuard, {&m_x, &m_y, &m_z}, ControlSteps::EndCapture);
        },
        [&]
        {
            if (m_enabled)
                RunOnControls(m_destroyGuard, {&m_x, &m_y, &m_z},
                              fine ? ControlSteps::FineModeOn : ControlSteps::FineModeOff);
        },
        [&] { CKeyboardTarget::OnKeyUp(event); });
}

bool CScratchPadKeyboardControl::WantsKey(const GUI::IKeyEvent& event)
{
    return IsOwnKey(event) || CKeyboardTarget::WantsKey(event);
}

void CScratchPadKeyboardControl::OnKillFocus(const GUI::IEvent& event)
{
    // Key gestures on x and y end too, unless a drag holds them.
    const bool dragging = m_state != nullptr && m_state->IsPushed();
    // The drag works on x and y alone, so z can be released at once. Without a state object no
    // drag is known, and x and y are released too.
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { m_z.EndCapture(); },
        [&]
        {
            if (!dragging)
                RunOnControls(m_destroyGuard, {&m_x, &m_y}, ControlSteps::EndCapture);
        },
        [&] { CKeyboardTarget::OnKillFocus(event); });
}
} // namespace Orvik::DataModel::GUIWidgets
