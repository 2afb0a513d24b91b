/*
 * Steps a parameter through its positions by clicks and keys, and resets it by modifier click,
 * right button or the letter d. The input handlers meet in SetPushed, which brackets a press with
 * BeginCapture and EndCapture and lets Advance move the value just before the release. Reset makes
 * a complete gesture of its own and leaves the pushed state alone. m_repush remembers a press
 * across the pointer's leaving and return. The steps run under RunWhileAlive, so they stop once a
 * call has destroyed this object.
 */
#include "skin/widgets/CButtonUserControl.h"

#include "skin/widgets/CPushableWidgetState.h"
#include "skin/widgets/controls/IParamControl.h"

#include "gui/IKeyEvent.h"
#include "gui/IMouseEvent.h"
#include "gui/IWidgetBase.h"
#include "gui/Keys.h"
#include "gui/RunWhileAlive.h"

namespace Orvik::DataModel::GUIWidgets
{
namespace
{
bool IsPushKey(const GUI::IKeyEvent& event)
{
    switch (event.GetKey())
    {
    case GUI::Keys::kEnter:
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

bool IsResetKey(const GUI::IKeyEvent& event)
{
    // Letters are recognised by their character, and only when the event names no special key.
    return event.GetKey() == GUI::Keys::kNone && (event.GetChar() == 'd' || event.GetChar() == 'D');
}
} // namespace

CButtonUserControl::CButtonUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                                       GUI::IWidgetBase& widget, Controls::IParamControl& control,
                                       CPushableWidgetState& state)
    : CMouseTarget(nextMouse), CKeyboardTarget(nextKeyboard), m_enabled(true), m_widget(widget),
      m_repush(false), m_control(control), m_state(state), m_loop(true), m_resetModifier(GUI::kModifierAlt)
{
}

void CButtonUserControl::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_enableChanged.Notify();
}

bool CButtonUserControl::IsPushed() const
{
    return m_state.GetValue() == PushableWidget::kPushed;
}

void CButtonUserControl::Reset()
{
    // The change lies between begin and end of a capture, so a reset is one closed gesture.
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { m_control.BeginCapture(); }, [&] { m_control.ResetToDefault(); },
        [&] { m_control.EndCapture(); });
}

void CButtonUserControl::Advance()
{
    const int count = m_control.GetZoomedPositionsCount();
    // One position or fewer leaves nowhere to go, and last would be 0 and divide by zero below.
    if (count <= 1)
        return;
    const float last = static_cast<float>(count - 1);
    // Adding 0.5 rounds to the nearest position, so a value between two steps still moves on. With
    // 5 positions last is 4: position 0.3 gives 1.2, index 1, and the next position is 2 / 4 =
    // 0.5.
    const int index = static_cast<int>(m_control.GetPosition() * last + 0.5);
    if (index < count - 1)
        m_control.SetPosition(static_cast<float>(index + 1) / last);
    else
        m_control.SetPosition(m_loop ? 0.0 : 1.0);
}

void CButtonUserControl::SetPushed(bool pushed, bool commit)
{
    // Repeated requests end here, so each BeginCapture of a push is matched by one EndCapture, and
    // held keys do not advance again.
    if (pushed == IsPushed())
        return;
    // commit has no effect on a push; it counts on release only.
    if (pushed)
    {
        GUI::RunWhileAlive(
            m_destroyGuard, [&] { m_control.BeginCapture(); }, [&] { m_state.SetPushed(true); });
        return;
    }
    // Advance runs first, while the capture is still open, so the new value belongs to the gesture
    // of this press.
    GUI::RunWhileAlive(
        m_destroyGuard,
        [&]
        {
            if (commit)
                Advance();
        },
        [&] { m_state.SetPushed(false); }, [&] { m_control.EndCapture(); });
}

void CButtonUserControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { m_control.SetFineMode(event.IsKeyDown(GUI::kModifierShift)); },
        [&]
        {
            // A reset does not push, so the button up that follows finds nothing pushed and does
            // not advance the value just reset.
            if (event.IsKeyDown(static_cast<GUI::EModifierKey>(m_resetModifier)))
                Reset();
            else
                SetPushed(true, false);
        },
        [&] { CMouseTarget::OnLeftButtonDown(event); });
}

void CButtonUserControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { m_control.SetFineMode(event.IsKeyDown(GUI::kModifierShift)); },
        [&] { SetPushed(false, m_widget.IsMouseOver()); },
        [&]
        {
            // The press is over, so a later OnMouseEnter must not push again.
            m_repush = false;
            CMouseTarget::OnLeftButtonUp(event);
        });
}

void CButtonUserControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    // The second press of a double click counts as a click of its own.
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { OnLeftButtonDown(event); }, [&] { OnLeftButtonUp(event); },
        [&] { CMouseTarget::OnLeftDoubleClick(event); });
}

void CButtonUserControl::OnRightButtonDown(const GUI::IMouseEvent& event)
{
    // The capture stays open while the right button is held and is closed by OnRightButtonUp,
    // unlike Reset, which closes it at once.
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { CMouseTarget::OnRightButtonDown(event); }, [&] { m_control.BeginCapture(); },
        [&] { m_control.ResetToDefault(); });
}

void CButtonUserControl::OnRightButtonUp(const GUI::IMouseEvent& event)
{
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { CMouseTarget::OnRightButtonUp(event); }, [&] { m_control.EndCapture(); });
}

void CButtonUserControl::OnMouseLeave(const GUI::IEvent& event)
{
    GUI::RunWhileAlive(
        m_destroyGuard,
        [&]
        {
            // Taken before SetPushed clears the state it reads.
            m_repush = IsPushed() && m_widget.HasMouseCapture();
            SetPushed(false, false);
        },
        [&] { CMouseTarget::OnMouseLeave(event); });
}

void CButtonUserControl::OnMouseEnter(const GUI::IMouseEvent& event)
{
    // With m_repush unset this is a release without advancing, which does nothing if the button is
    // not pushed.
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { SetPushed(m_repush, false); }, [&] { CMouseTarget::OnMouseEnter(event); });
}

void CButtonUserControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    GUI::RunWhileAlive(
        m_destroyGuard,
        [&]
        {
            // This leaves only the current step; the event is still passed on by the next one.
            if (!m_enabled)
                return;
            if (IsResetKey(event))
                Reset();
            else if (IsPushKey(event))
                SetPushed(true, true);
        },
        [&] { CKeyboardTarget::OnKeyDown(event); });
}

void CButtonUserControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    GUI::RunWhileAlive(
        m_destroyGuard,
        [&]
        {
            if (m_enabled && IsPushKey(event))
                SetPushed(false, true);
        },
        [&] { CKeyboardTarget::OnKeyUp(event); });
}

bool CButtonUserControl::WantsKey(const GUI::IKeyEvent& event)
{
    if (m_enabled && (IsPushKey(event) || (event.GetKey() == GUI::Keys::kNone && event.GetChar() == 'd')))
        return true;
    return CKeyboardTarget::WantsKey(event);
}
} // namespace Orvik::DataModel::GUIWidgets
