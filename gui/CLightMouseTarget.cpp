/*
 * Turns each mouse call on a light widget into an ordered series of steps: the pointer flag where
 * it changes, the handler from GetMouseHandler, and the widget's events. Every handler fires
 * m_anyEvent, and the more specific events come after it. Button presses and the pointer's entry
 * fire m_anyEvent before the handler runs, the other calls after it. The pointer flag feeds
 * UpdateWidgetState, which picks the widget state.
 */
#include "gui/CLightWidget.h"
#include "gui/HostActivity.h"
#include "gui/IWidget.h"
#include "gui/RunWhileAlive.h"

// Every step below may call out to code that destroys the widget (a button
// whose action closes its panel): the steps stop there.
namespace Orvik::GUI
{
// The flag is stored first because UpdateWidgetState reads it back through IsMouseOver. Repeated
// calls with the same value fire nothing, as the state value notifies only on a change.
void CLightWidget::CLightMouseTarget::SetMouseOver(bool over)
{
    m_mouseOver = over;
    m_widget.UpdateWidgetState();
}

void CLightWidget::CLightMouseTarget::ApplyAutoFocus()
{
    if (!m_autoFocus)
    {
        return;
    }
    IWidget* const host = m_widget.GetParent();
    // Entering must not take the focus while the host holds the mouse capture or is outside the
    // active window.
    if (host == nullptr || host->HasMouseCapture() || !IsInActiveWindow(*host))
    {
        return;
    }
    m_widget.SetFocus(true);
}

// A press counts as the pointer being over the widget even if no enter call came before. The focus
// is requested before the handler runs, so the handler and the m_buttonEvent listeners run after
// any focus change.
void CLightWidget::CLightMouseTarget::OnLeftButtonDown(const IMouseEvent& event)
{
    RunWhileAlive(
        m_widget.m_destroyGuard, [&] { SetMouseOver(true); }, [&] { m_widget.m_anyEvent.Notify(event); },
        [&] { m_widget.SetFocus(true); }, [&] { m_widget.GetMouseHandler().OnLeftButtonDown(event); },
        [&] { m_widget.m_buttonEvent.Notify(event); });
}

void CLightWidget::CLightMouseTarget::OnLeftButtonUp(const IMouseEvent& event)
{
    RunWhileAlive(
        m_widget.m_destroyGuard, [&] { m_widget.GetMouseHandler().OnLeftButtonUp(event); },
        [&] { m_widget.m_anyEvent.Notify(event); }, [&] { m_widget.m_buttonEvent.Notify(event); });
}

void CLightWidget::CLightMouseTarget::OnLeftClick(const IMouseEvent& event)
{
    RunWhileAlive(
        m_widget.m_destroyGuard, [&] { m_widget.GetMouseHandler().OnLeftClick(event); },
        [&] { m_widget.m_anyEvent.Notify(event); }, [&] { m_widget.m_buttonEvent.Notify(event); });
}

// m_buttonEvent reports a double click as well, ahead of the dedicated event, so a listener on
// both hears it twice.
void CLightWidget::CLightMouseTarget::OnLeftDoubleClick(const IMouseEvent& event)
{
    RunWhileAlive(
        m_widget.m_destroyGuard, [&] { m_widget.GetMouseHandler().OnLeftDoubleClick(event); },
        [&] { m_widget.m_anyEvent.Notify(event); }, [&] { m_widget.m_buttonEvent.Notify(event); },
        [&] { m_widget.m_doubleClickEvent.Notify(event); });
}

void CLightWidget::CLightMouseTarget::OnRightButtonDown(const IMouseEvent& event)
{
    RunWhileAlive(
        m_widget.m_destroyGuard, [&] { SetMouseOver(true); }, [&] { m_widget.m_anyEvent.Notify(event); },
        [&] { m_widget.SetFocus(true); }, [&] { m_widget.GetMouseHandler().OnRightButtonDown(event); },
        [&] { m_widget.m_buttonEvent.Notify(event); });
}

void CLightWidget::CLightMouseTarget::OnRightButtonUp(const IMouseEvent& event)
{
    RunWhileAlive(
        m_widget.m_destroyGuard, [&] { m_widget.GetMouseHandler().OnRightButtonUp(event); },
        [&] { m_widget.m_anyEvent.Notify(event); }, [&] { m_widget.m_buttonEvent.Notify(event); });
}

void CLightWidget::CLightMouseTarget::OnRightClick(const IMouseEvent& event)
{
    RunWhileAlive(
        m_widget.m_destroyGuard, [&] { m_widget.GetMouseHandler().OnRightClick(event); },
        [&] { m_widget.m_anyEvent.Notify(event); });
}

void CLightWidget::CLightMouseTarget::OnRightDoubleClick(const IMouseEvent& event)
{
    RunWhileAlive(
        m_widget.m_destroyGuard, [&] { m_widget.GetMouseHandler().OnRightDoubleClick(event); },
        [&] { m_widget.m_anyEvent.Notify(event); });
}

void CLightWidget::CLightMouseTarget::OnMouseEnter(const IMouseEvent& event)
{
    RunWhileAlive(
        m_widget.m_destroyGuard, [&] { SetMouseOver(true); }, [&] { m_widget.m_anyEvent.Notify(event); },
        [&] { m_widget.m_mouseLeaveEvent.Notify(); }, [&] { ApplyAutoFocus(); },
        [&] { m_widget.GetMouseHandler().OnMouseEnter(event); });
}

// Moves leave the pointer flag alone; enter, hover and the button presses set it.
void CLightWidget::CLightMouseTarget::OnMouseMove(const IMouseEvent& event)
{
    RunWhileAlive(
        m_widget.m_destroyGuard, [&] { m_widget.GetMouseHandler().OnMouseMove(event); },
        [&] { m_widget.m_anyEvent.Notify(event); },
        [&] { m_widget.m_moveEvent.Notify(event.GetPosition()); });
}

void CLightWidget::CLightMouseTarget::OnMouseHover(const IMouseEvent& event)
{
    RunWhileAlive(
        m_widget.m_destroyGuard, [&] { SetMouseOver(true); },
        [&] { m_widget.GetMouseHandler().OnMouseHover(event); }, [&] { m_widget.m_anyEvent.Notify(event); },
        [&] { m_widget.m_hoverEvent.Notify(event.GetPosition()); });
}

// With the flag cleared first, the state is already back to focused, normal or disabled when the
// handler runs.
void CLightWidget::CLightMouseTarget::OnMouseLeave(const IEvent& event)
{
    RunWhileAlive(
        m_widget.m_destroyGuard, [&] { SetMouseOver(false); },
        [&] { m_widget.GetMouseHandler().OnMouseLeave(event); }, [&] { m_widget.m_anyEvent.Notify(event); },
        [&] { m_widget.m_mouseLeaveEvent.Notify(); });
}

bool CLightWidget::CLightMouseTarget::OnMouseDrag(const IMouseEvent& event)
{
    // A local, so the handler's answer can still be returned if a listener of m_anyEvent destroys
    // the widget.
    bool consumed = false;
    RunWhileAlive(
        m_widget.m_destroyGuard, [&] { consumed = m_widget.GetMouseHandler().OnMouseDrag(event); },
        [&] { m_widget.m_anyEvent.Notify(event); });
    return consumed;
}

void CLightWidget::CLightMouseTarget::OnMouseWheel(const IMouseWheelEvent& event)
{
    RunWhileAlive(
        m_widget.m_destroyGuard, [&] { m_widget.GetMouseHandler().OnMouseWheel(event); },
        [&] { m_widget.m_anyEvent.Notify(event); }, [&] { m_widget.m_wheelEvent.Notify(event); });
}
} // namespace Orvik::GUI
