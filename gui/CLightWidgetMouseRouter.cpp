/*
 * Routes the host's mouse events to the light widgets of a tree. A press makes the widget under
 * the mouse the capturing one, and moves, drags and releases then go to it until a release leaves
 * no button down. m_hovered holds the widget the mouse was last reported to enter and decides
 * whether an event becomes an enter, a move or a leave. Handlers may remove widgets or delete the
 * adapter, so a CRemovalWatch taken before a delivery is asked before held widgets are used again.
 */
#include "gui/CEvent.h"
#include "gui/CLightWidgetAdapter.h"
#include "gui/HostActivity.h"
#include "gui/IMouseEvent.h"
#include "gui/IMouseWheelEvent.h"
#include "gui/LightWidgetSearch.h"

#include <cstdint>

namespace Orvik::GUI
{
namespace
{
// Watches the manager during one delivery: when a widget left the tree
// meanwhile, the widgets the routing holds may be gone; when the manager
// itself went (a handler deleted the adapter), so did the router.
class CRemovalWatch
{
public:
    explicit CRemovalWatch(CLightWidgetAdapter::CInputManager& manager)
        : m_manager(manager), m_alive(manager.DestroyGuard()), m_count(manager.GetRemovalCount())
    {
    }
    bool RouterGone() const { return m_alive.Destroyed(); }
    // The order matters: the count lives in the manager and cannot be read once that is destroyed.
    // A count of 3 at the start and 4 now means a widget was removed in between.
    bool TreeChanged() const { return RouterGone() || m_manager.GetRemovalCount() != m_count; }

private:
    const CLightWidgetAdapter::CInputManager& m_manager;
    const Core::CDestroyGuard::Scope m_alive;
    std::uint64_t m_count;
};

bool HitsWidget(ILightWidget& widget, const IMouseEvent& event)
{
    // The hit test works in the widget's own coordinates, so the event is translated first.
    return widget.HitTest(MakeTranslatedMouseEvent(widget, event).GetPosition());
}
} // namespace

void CLightWidgetAdapter::CMouseTarget::OnLeftButtonDown(const IMouseEvent& event)
{
    ButtonDown(event, true);
}

void CLightWidgetAdapter::CMouseTarget::OnLeftButtonUp(const IMouseEvent& event)
{
    ButtonUp(event, true);
}

void CLightWidgetAdapter::CMouseTarget::OnRightButtonDown(const IMouseEvent& event)
{
    ButtonDown(event, false);
}

void CLightWidgetAdapter::CMouseTarget::OnRightButtonUp(const IMouseEvent& event)
{
    ButtonUp(event, false);
}

void CLightWidgetAdapter::CMouseTarget::ButtonDown(const IMouseEvent& event, bool left)
{
    const Core::C2DPoint point = event.GetPosition();
    ILightWidget* const widget = FindMouseWidget(m_root, point);
    // Set before the delivery, so that the handler finds the capture in place and can change it. A
    // press that hits no widget clears an earlier capture.
    m_manager.SetMouseCapture(widget);
    if (widget == nullptr)
    {
        return;
    }
    const CRemovalWatch watch(m_manager);
    IMouseTarget& target = *widget->GetMouseTarget();
    if (left)
    {
        target.OnLeftButtonDown(MakeTranslatedMouseEvent(*widget, event));
    }
    else
    {
        target.OnRightButtonDown(MakeTranslatedMouseEvent(*widget, event));
    }
    // A widget that accepts focus is left to deal with it in its own handler. Otherwise the focus
    // goes to the widget that the focus search finds at the same point, provided no removal made
    // the tree differ from the one that was pressed.
    if (watch.TreeChanged() || widget->AcceptsFocus())
    {
        return;
    }
    if (ILightWidget* const focus = FindFocusWidget(m_root, point))
    {
        focus->SetFocus(true);
    }
}

void CLightWidgetAdapter::CMouseTarget::ButtonUp(const IMouseEvent& event, bool left)
{
    ILightWidget* const capture = m_manager.GetMouseCapture();
    ILightWidget* const widget = capture != nullptr ? capture : FindMouseWidget(m_root, event.GetPosition());
    const CRemovalWatch watch(m_manager);
    if (widget != nullptr)
    {
        IMouseTarget& target = *widget->GetMouseTarget();
        if (left)
        {
            target.OnLeftButtonUp(MakeTranslatedMouseEvent(*widget, event));
        }
        else
        {
            target.OnRightButtonUp(MakeTranslatedMouseEvent(*widget, event));
        }
        // Only the capturing widget gets a click after the release. A release whose receiver was
        // found by position, with no capture held, gives none.
        if (widget == capture && !watch.TreeChanged())
        {
            if (left)
            {
                target.OnLeftClick(MakeTranslatedMouseEvent(*widget, event));
            }
            else
            {
                target.OnRightClick(MakeTranslatedMouseEvent(*widget, event));
            }
        }
    }
    // Only a destroyed router stops this step; after a mere removal the capture still has to end.
    // With both buttons pressed, releasing the left one keeps the capture until the right one is
    // up too.
    if (!watch.RouterGone() && !event.IsAnyButtonDown())
    {
        m_manager.SetMouseCapture(nullptr);
    }
}

void CLightWidgetAdapter::CMouseTarget::OnLeftDoubleClick(const IMouseEvent& event)
{
    if (ILightWidget* const widget = FindMouseWidget(m_root, event.GetPosition()))
    {
        widget->GetMouseTarget()->OnLeftDoubleClick(MakeTranslatedMouseEvent(*widget, event));
    }
}

void CLightWidgetAdapter::CMouseTarget::OnRightDoubleClick(const IMouseEvent& event)
{
    ILightWidget* widget = m_manager.GetMouseCapture();
    if (widget == nullptr)
    {
        widget = FindMouseWidget(m_root, event.GetPosition());
    }
    if (widget != nullptr)
    {
        widget->GetMouseTarget()->OnRightDoubleClick(MakeTranslatedMouseEvent(*widget, event));
    }
}

void CLightWidgetAdapter::CMouseTarget::OnMouseEnter(const IMouseEvent& event)
{
    m_hovered = nullptr;
    const Core::C2DPoint point = event.GetPosition();
    ILightWidget* const widget = FindMouseWidget(m_root, point);
    if (widget == nullptr)
    {
        return;
    }
    // Recorded before the delivery, so that a widget removed by its own
    // handler is forgotten.
    m_hovered = widget;
    const CRemovalWatch watch(m_manager);
    widget->GetMouseTarget()->OnMouseEnter(MakeTranslatedMouseEvent(*widget, event));
    if (watch.TreeChanged() || widget->AcceptsFocus())
    {
        return;
    }
    IWidget* host = nullptr;
    // The first test fills in host and fails when it is null, so the second can dereference it.
    if (!InHostWithoutCapture(host) || !IsInActiveWindow(*host))
    {
        return;
    }
    ILightWidget* const focus = FindFocusWidget(m_root, point);
    if (focus != nullptr && focus->IsAutoFocus())
    {
        focus->SetFocus(true);
    }
}

void CLightWidgetAdapter::CMouseTarget::OnMouseMove(const IMouseEvent& event)
{
    ILightWidget* widget = m_manager.GetMouseCapture();
    if (widget == nullptr)
    {
        widget = FindMouseWidget(m_root, event.GetPosition());
    }
    const CRemovalWatch watch(m_manager);
    // The mouse went outside the capturing widget: it gets a leave but keeps the capture, so the
    // moves that follow still reach it.
    if (widget != nullptr && m_manager.IsMouseCaptured(widget) && widget->IsMouseOver() &&
        !HitsWidget(*widget, event))
    {
        m_hovered = nullptr;
        widget->GetMouseTarget()->OnMouseLeave(MakeTranslatedMouseEvent(*widget, event));
    }
    // The mouse passed to another widget or to none. The former one is cleared before its handler
    // runs and gets an event made from the native event alone.
    if (!watch.TreeChanged() && m_hovered != nullptr && m_hovered != widget)
    {
        ILightWidget* const former = m_hovered;
        m_hovered = nullptr;
        former->GetMouseTarget()->OnMouseLeave(Private::CEvent(event.GetNativeEvent()));
    }
    if (watch.TreeChanged())
    {
        return;
    }
    // A hovered widget other than the receiver was cleared above, so the one left is the receiver
    // itself, which is therefore not null.
    if (m_hovered != nullptr)
    {
        widget->GetMouseTarget()->OnMouseMove(MakeTranslatedMouseEvent(*widget, event));
        return;
    }
    if (widget == nullptr)
    {
        return;
    }
    // Outside its bounds a capturing widget gets plain moves, with no enter before them.
    if (m_manager.IsMouseCaptured(widget) && !HitsWidget(*widget, event))
    {
        widget->GetMouseTarget()->OnMouseMove(MakeTranslatedMouseEvent(*widget, event));
        return;
    }
    // The first move onto a widget is delivered as an enter in place of a move; moves start with
    // the next event.
    m_hovered = widget;
    widget->GetMouseTarget()->OnMouseEnter(MakeTranslatedMouseEvent(*widget, event));
}

void CLightWidgetAdapter::CMouseTarget::OnMouseHover(const IMouseEvent& event)
{
    if (ILightWidget* const widget = FindMouseWidget(m_root, event.GetPosition()))
    {
        widget->GetMouseTarget()->OnMouseHover(MakeTranslatedMouseEvent(*widget, event));
    }
}

void CLightWidgetAdapter::CMouseTarget::OnMouseLeave(const IEvent& event)
{
    IWidget* host = nullptr;
    // A root without a parent counts as not being in a host, so the capture then stays, as it does
    // while the host itself has the mouse capture.
    if (InHostWithoutCapture(host))
    {
        m_manager.SetMouseCapture(nullptr);
    }
    if (ILightWidget* const former = m_hovered)
    {
        m_hovered = nullptr;
        former->GetMouseTarget()->OnMouseLeave(event);
    }
}

bool CLightWidgetAdapter::CMouseTarget::OnMouseDrag(const IMouseEvent& event)
{
    ILightWidget* const widget = m_manager.GetMouseCapture();
    if (widget == nullptr)
    {
        return false;
    }
    const CRemovalWatch watch(m_manager);
    IMouseTarget& target = *widget->GetMouseTarget();
    // During a drag, enter and leave concern the capturing widget alone: it is entered again when
    // the mouse comes back over it, and left below when the mouse goes out.
    if (m_hovered == nullptr && HitsWidget(*widget, event))
    {
        m_hovered = widget;
        target.OnMouseEnter(MakeTranslatedMouseEvent(*widget, event));
        if (watch.TreeChanged())
        {
            // The drag counts as consumed although the widget, possibly gone by now, did not
            // receive it.
            return true;
        }
    }
    const bool consumed = target.OnMouseDrag(MakeTranslatedMouseEvent(*widget, event));
    if (watch.TreeChanged())
    {
        return consumed;
    }
    if (m_hovered != nullptr && widget->IsMouseOver() && !HitsWidget(*widget, event))
    {
        m_hovered = nullptr;
        target.OnMouseLeave(MakeTranslatedMouseEvent(*widget, event));
    }
    return consumed;
}

void CLightWidgetAdapter::CMouseTarget::OnMouseWheel(const IMouseWheelEvent& event)
{
    // The wheel follows the focus, not the mouse position, and its event is passed on
    // untranslated.
    if (ILightWidget* const widget = m_manager.GetFocusedWidget())
    {
        widget->GetMouseTarget()->OnMouseWheel(event);
    }
}

bool CLightWidgetAdapter::CMouseTarget::InHostWithoutCapture(IWidget*& host)
{
    // The host is written even when the answer is false, and is null for a root without a parent.
    host = m_root.GetParent();
    return host != nullptr && !host->HasMouseCapture();
}
} // namespace Orvik::GUI
