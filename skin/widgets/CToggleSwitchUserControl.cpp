/*
 * Turns button, pointer and key events into on and off periods of one parameter. The handlers meet
 * in SetOn, which ignores repeats and changes the parameter, the pushed look and the capture
 * together. They pass their steps to RunWhileAlive with the destroy guard, so code that touches
 * this object after a call out belongs in a later step of its own.
 */
#include "skin/widgets/CToggleSwitchUserControl.h"

#include "skin/widgets/CPushableWidgetState.h"
#include "skin/widgets/controls/IParamControl.h"

#include "gui/IKeyEvent.h"
#include "gui/IWidgetBase.h"
#include "gui/Keys.h"
#include "gui/RunWhileAlive.h"

namespace Orvik::DataModel::GUIWidgets
{
CToggleSwitchUserControl::CToggleSwitchUserControl(GUI::IMouseTarget* nextMouse,
                                                   GUI::IKeyboardTarget* nextKeyboard,
                                                   GUI::IWidgetBase& widget, Controls::IParamControl& control,
                                                   CPushableWidgetState& state)
    : CMouseTarget(nextMouse), CKeyboardTarget(nextKeyboard), m_enabled(true), m_widget(widget), m_on(false),
      m_reOn(false), m_control(control), m_state(state)
{
}

void CToggleSwitchUserControl::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_enableChanged.Notify();
}

void CToggleSwitchUserControl::SetOn(bool on)
{
    // Held keys repeat their key down; without this test each repeat would begin another capture
    // with no matching end.
    if (on == m_on)
        return;
    // Set before the calls out, so a nested SetOn with the same value returns at once.
    m_on = on;
    if (on)
    {
        // The capture opens before the position moves to 1 and closes after it is back at 0, so
        // both changes fall inside it.
        GUI::RunWhileAlive(
            m_destroyGuard, [&] { m_control.BeginCapture(); }, [&] { m_state.SetPushed(true); },
            [&] { m_control.SetPosition(1.0); });
        return;
    }
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { m_control.SetPosition(0.0); }, [&] { m_state.SetPushed(false); },
        [&] { m_control.EndCapture(); });
}

bool CToggleSwitchUserControl::IsSwitchKey(const GUI::IKeyEvent& event) const
{
    if (!m_enabled)
        return false;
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

void CToggleSwitchUserControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { CMouseTarget::OnLeftButtonDown(event); }, [&] { SetOn(true); });
}

void CToggleSwitchUserControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    // SetOn does nothing here if the pointer has already left. Clearing m_reOn matters then:
    // press, leave, release outside, and the next enter stays off.
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { CMouseTarget::OnLeftButtonUp(event); }, [&] { SetOn(false); },
        [&] { m_reOn = false; });
}

void CToggleSwitchUserControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    // The second press of a double click is one more on-off pulse.
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { OnLeftButtonDown(event); }, [&] { OnLeftButtonUp(event); },
        [&] { CMouseTarget::OnLeftDoubleClick(event); });
}

void CToggleSwitchUserControl::OnMouseLeave(const GUI::IEvent& event)
{
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { CMouseTarget::OnMouseLeave(event); },
        [&]
        {
            // Read before SetOn clears m_on, or it would never be true. Without the mouse capture,
            // for example when only a key holds the switch, coming back does not turn it on.
            m_reOn = m_on && m_widget.HasMouseCapture();
            SetOn(false);
        });
}

void CToggleSwitchUserControl::OnMouseEnter(const GUI::IMouseEvent& event)
{
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { CMouseTarget::OnMouseEnter(event); }, [&] { SetOn(m_reOn); });
}

void CToggleSwitchUserControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    GUI::RunWhileAlive(
        m_destroyGuard,
        [&]
        {
            if (IsSwitchKey(event))
                SetOn(true);
        },
        [&] { CKeyboardTarget::OnKeyDown(event); });
}

void CToggleSwitchUserControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    GUI::RunWhileAlive(
        m_destroyGuard,
        [&]
        {
            if (IsSwitchKey(event))
                SetOn(false);
        },
        [&] { CKeyboardTarget::OnKeyUp(event); });
}

bool CToggleSwitchUserControl::WantsKey(const GUI::IKeyEvent& event)
{
    // While disabled, IsSwitchKey is false and the base alone decides.
    return IsSwitchKey(event) || CKeyboardTarget::WantsKey(event);
}
} // namespace Orvik::DataModel::GUIWidgets
