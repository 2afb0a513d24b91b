/*
 * Lets the wheel, the keys and a right click change one parameter control. Wheel events can share
 * a capture that EndCheck closes, key steps hold theirs until key up or loss of focus, and a reset
 * opens and closes its own. Mouse events go to the base class before they are handled, key events
 * afterwards. The stages run under m_destroyGuard, so that they stop once a listener has destroyed
 * the object.
 */
#include "skin/widgets/CSkinParamDropDownUserControl.h"

#include "skin/widgets/WheelEndTimer.h"
#include "skin/widgets/controls/IParamControl.h"

#include "gui/IKeyEvent.h"
#include "gui/IMouseWheelEvent.h"
#include "gui/Keys.h"
#include "gui/RunWhileAlive.h"
#include "system/ITimerProvider.h"

namespace Orvik::DataModel::GUIWidgets
{
CSkinParamDropDownUserControl::CSkinParamDropDownUserControl(GUI::IMouseTarget* nextMouse,
                                                             GUI::IKeyboardTarget* nextKeyboard,
                                                             Controls::IParamControl& control,
                                                             System::ITimerProvider* timers)
    : CMouseTarget(nextMouse), CKeyboardTarget(nextKeyboard), m_enabled(true), m_wheelEndDelay(200),
      m_control(control), m_reverseWheel(false), m_timers(timers),
      m_endCheck(this, &CSkinParamDropDownUserControl::EndCheck), m_timerPending(false), m_armed(false)
{
}

CSkinParamDropDownUserControl::~CSkinParamDropDownUserControl()
{
    if (m_timerPending)
    {
        // Set by hand so that EndCheck ends the open wheel gesture at once.
        m_armed = true;
        EndCheck();
    }
}

void CSkinParamDropDownUserControl::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_enableChanged.Notify();
}

// Evenly spread positions have one gap fewer than their number: with 5 positions, a count of 2
// moves by 2 / 4 = 0.5. Below two positions there is no gap to divide by, so only the capture is
// opened. OnKeyUp or OnKillFocus ends it.
void CSkinParamDropDownUserControl::Step(int count)
{
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { m_control.BeginCapture(); },
        [&]
        {
            const int positions = m_control.GetPositionsCount();
            if (positions >= 2)
                m_control.SetPosition(m_control.GetPosition() + static_cast<double>(count) / (positions - 1));
        });
}

void CSkinParamDropDownUserControl::Reset()
{
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { m_control.BeginCapture(); }, [&] { m_control.ResetToDefault(); },
        [&] { m_control.EndCapture(); });
}

void CSkinParamDropDownUserControl::OnRightClick(const GUI::IMouseEvent& event)
{
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { CMouseTarget::OnRightClick(event); }, [&] { Reset(); });
}

void CSkinParamDropDownUserControl::OnMouseWheel(const GUI::IMouseWheelEvent& event)
{
    double step = 0.0;
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { CMouseTarget::OnMouseWheel(event); },
        [&] { m_control.SetFineMode(event.IsKeyDown(GUI::kModifierShift)); },
        [&]
        {
            const int notches = m_reverseWheel ? -event.GetWheelSteps() : event.GetWheelSteps();
            // Read after the fine mode, so that a fine step moves one fine position.
            const int positions = m_control.GetZoomedPositionsCount();
            // Three notches with 11 zoomed positions give 0.3, and a single position gives 0,
            // which skips SetPosition below.
            step = positions > 1 ? static_cast<double>(notches) / (positions - 1) : 0.0;
            m_control.BeginCapture();
        },
        [&]
        {
            StartWheelEndTimer(m_timers, m_wheelEndDelay, m_endCheck, m_timerPending, m_armed);
            if (step != 0.0)
                m_control.SetPosition(m_control.GetPosition() + step);
        },
        [&] { m_control.SetFineMode(false); },
        [&]
        {
            // Without a pending timer this event is a gesture of its own and has to release the
            // capture itself.
            if (!m_timerPending)
                m_control.EndCapture();
        });
}

// The call that finds m_armed false only sets it; a later one that finds it still set ends the
// gesture. That leaves time for another wheel event to join the same capture.
void CSkinParamDropDownUserControl::EndCheck()
{
    if (m_armed && m_timerPending)
    {
        m_timers->StopTimer(&m_endCheck, false);
        m_timerPending = false;
        m_control.EndCapture();
    }
    m_armed = true;
}

bool CSkinParamDropDownUserControl::IsOwnKey(const GUI::IKeyEvent& event) const
{
    // This one test switches off key down, key up and the wish for own keys together, while the
    // base class still gets its say.
    if (!m_enabled)
        return false;
    switch (event.GetKey())
    {
    case GUI::Keys::kNone:
    {
        const char c = event.GetChar();
        return c == '+' || c == '-' || c == 'd' || c == 'D';
    }
    case GUI::Keys::kArrowUp:
    case GUI::Keys::kArrowDown:
    case GUI::Keys::kArrowLeft:
    case GUI::Keys::kArrowRight:
        return true;
    default:
        return false;
    }
}

void CSkinParamDropDownUserControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    GUI::RunWhileAlive(
        m_destroyGuard,
        [&]
        {
            if (IsOwnKey(event))
                HandleKeyDown(event);
        },
        [&] { CKeyboardTarget::OnKeyDown(event); });
}

void CSkinParamDropDownUserControl::HandleKeyDown(const GUI::IKeyEvent& event)
{
    const int repeats = event.GetRepeatCount();
    // Applies to "+" and "-" alone: on a reversed control two repeats of "+" become Step(-2). The
    // arrows keep their direction, up and left towards lower positions.
    const int sign = m_control.IsReversed() ? -1 : 1;
    switch (event.GetKey())
    {
    case GUI::Keys::kArrowUp:
    case GUI::Keys::kArrowLeft:
        Step(-repeats);
        break;
    case GUI::Keys::kArrowDown:
    case GUI::Keys::kArrowRight:
        Step(repeats);
        break;
    // Only "d" and "D" get as far as Reset, because IsOwnKey lets no other character through. A
    // key added there without a case here would reset the parameter.
    default:
        if (event.GetChar() == '+')
            Step(sign * repeats);
        else if (event.GetChar() == '-')
            Step(-sign * repeats);
        else
            Reset();
        break;
    }
}

void CSkinParamDropDownUserControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    GUI::RunWhileAlive(
        m_destroyGuard,
        [&]
        {
            if (IsOwnKey(event))
                m_control.EndCapture();
        },
        [&] { CKeyboardTarget::OnKeyUp(event); });
}

bool CSkinParamDropDownUserControl::WantsKey(const GUI::IKeyEvent& event)
{
    return IsOwnKey(event) || CKeyboardTarget::WantsKey(event);
}

// The focus can go while a key is still held, and its key up may then not arrive here, so the
// capture is ended now.
void CSkinParamDropDownUserControl::OnKillFocus(const GUI::IEvent& event)
{
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { m_control.EndCapture(); }, [&] { CKeyboardTarget::OnKillFocus(event); });
}
} // namespace Orvik::DataModel::GUIWidgets
