/*
 * Turns mouse and Enter events into changes of one shared pushed state and runs one of two actions
 * when a press completes. The handlers go through Press and Release, or straight to
 * SetButtonPushed, which drops requests that change nothing, orders the gestures and decides
 * whether the action runs. Calls that may reach foreign code are steps of RunWhileAlive, since an
 * action can destroy this object; touch no member after such a list of steps. m_leftWhilePushed
 * carries a press from the pointer's leaving to its return.
 */
#include "skin/widgets/CActionButtonUserControl.h"

#include "skin/widgets/CPushableWidgetState.h"
#include "skin/widgets/controls/CActionControl.h"

#include "gui/IKeyEvent.h"
#include "gui/IWidgetBase.h"
#include "gui/Keys.h"
#include "gui/RunWhileAlive.h"

namespace Orvik::DataModel::GUIWidgets
{
CActionButtonUserControl::CActionButtonUserControl(GUI::IMouseTarget* nextMouse,
                                                   GUI::IKeyboardTarget* nextKeyboard,
                                                   GUI::IWidgetBase& widget, Controls::CActionControl& action,
                                                   Controls::CActionControl& rightAction,
                                                   CPushableWidgetState& state)
    : CMouseTarget(nextMouse), CKeyboardTarget(nextKeyboard), m_enabled(true), m_widget(widget),
      m_leftWhilePushed(false), m_executeOnMouseDown(false), m_action(action), m_rightAction(rightAction),
      m_state(state)
{
}

void CActionButtonUserControl::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    // Stored before notifying, so a listener that asks IsEnabled gets the new value.
    m_enabled = enabled;
    m_enableChanged.Notify();
}

bool CActionButtonUserControl::IsHeld() const
{
    return m_state.GetValue() == PushableWidget::kPushed;
}

bool CActionButtonUserControl::IsEnter(const GUI::IKeyEvent& event) const
{
    // Only the Enter handling depends on m_enabled; the mouse handlers do not look at it.
    return m_enabled && event.GetKey() == GUI::Keys::kEnter;
}

void CActionButtonUserControl::SetButtonPushed(bool pushed, bool execute, int which)
{
    // The state check makes repeats do nothing: key downs repeated by a held Enter begin the
    // gestures once, and a button up after OnMouseLeave finds nothing held and runs no action.
    if (which < 0 || which > 1 || pushed == IsHeld())
        return;
    if (pushed)
    {
        // Both gestures begin whichever button was pressed, matching the release, which ends both.
        // The action comes last because it may destroy this object.
        GUI::RunWhileAlive(
            m_destroyGuard, [&] { m_action.BeginCapture(); }, [&] { m_rightAction.BeginCapture(); },
            [&] { m_state.SetPushed(true); },
            [&]
            {
                if (execute && m_executeOnMouseDown)
                    Action(which).Execute();
            });
        return;
    }
    // The action runs once the button is released and its gestures ended.
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { m_state.SetPushed(false); }, [&] { m_action.EndCapture(); },
        [&] { m_rightAction.EndCapture(); },
        [&]
        {
            // In mouse-down mode the push already dealt with the action, so here the release only
            // ends the gestures.
            if (execute && !m_executeOnMouseDown)
                Action(which).Execute();
        });
}

void CActionButtonUserControl::Press(int which)
{
    SetButtonPushed(true, true, which);
}

void CActionButtonUserControl::Release(int which, bool run)
{
    SetButtonPushed(false, run, which);
}

void CActionButtonUserControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { Press(0); }, [&] { CMouseTarget::OnLeftButtonDown(event); });
}

void CActionButtonUserControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    m_leftWhilePushed = false;
    // The pointer is tested inside the step, after the event was passed on; a release outside the
    // button ends the press without running.
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { CMouseTarget::OnLeftButtonUp(event); },
        [&] { Release(0, m_widget.IsMouseOver()); });
}

void CActionButtonUserControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    // This event stands for a whole click: push and release follow at once, so the action runs at
    // most once.
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { CMouseTarget::OnLeftDoubleClick(event); }, [&] { Press(0); },
        [&] { Release(0, m_widget.IsMouseOver()); });
}

void CActionButtonUserControl::OnRightButtonDown(const GUI::IMouseEvent& event)
{
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { Press(1); }, [&] { CMouseTarget::OnRightButtonDown(event); });
}

void CActionButtonUserControl::OnRightButtonUp(const GUI::IMouseEvent& event)
{
    m_leftWhilePushed = false;
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { CMouseTarget::OnRightButtonUp(event); },
        [&] { Release(1, m_widget.IsMouseOver()); });
}

void CActionButtonUserControl::OnRightDoubleClick(const GUI::IMouseEvent& event)
{
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { CMouseTarget::OnRightDoubleClick(event); }, [&] { Press(1); },
        [&] { Release(1, m_widget.IsMouseOver()); });
}

void CActionButtonUserControl::OnMouseLeave(const GUI::IEvent& event)
{
    // Read before Release below, which clears the pushed state. Without mouse capture the press
    // counts as over and coming back does not push again.
    m_leftWhilePushed = IsHeld() && m_widget.HasMouseCapture();
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { Release(0, false); }, [&] { CMouseTarget::OnMouseLeave(event); });
}

void CActionButtonUserControl::OnMouseEnter(const GUI::IMouseEvent& event)
{
    // execute is false, so coming back never runs the action, even in mouse-down mode. With the
    // flag unset, this call instead releases a button that is still held.
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { SetButtonPushed(m_leftWhilePushed, false, 0); },
        [&] { CMouseTarget::OnMouseEnter(event); });
}

void CActionButtonUserControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    GUI::RunWhileAlive(
        m_destroyGuard,
        [&]
        {
            if (IsEnter(event))
                Press(0);
        },
        [&] { CKeyboardTarget::OnKeyDown(event); });
}

void CActionButtonUserControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    // Decided before the event is passed on, since a later target could change m_enabled.
    const bool enter = IsEnter(event);
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { CKeyboardTarget::OnKeyUp(event); },
        [&]
        {
            if (enter)
                Release(0, true);
        });
}

bool CActionButtonUserControl::WantsKey(const GUI::IKeyEvent& event)
{
    return IsEnter(event) || CKeyboardTarget::WantsKey(event);
}
} // namespace Orvik::DataModel::GUIWidgets
