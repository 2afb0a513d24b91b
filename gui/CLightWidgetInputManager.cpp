/*
 * Holds the input state of one light widget tree inside its host: the focused widget, the
 * capturing widget, and one drag source and one drop target that the whole tree shares. The
 * routers read this state to choose a receiver. RemoveWidget clears what refers to a leaving
 * widget and raises a count by which a running delivery notices the removal.
 */
#include "gui/CDummyEvent.h"
#include "gui/CLightWidgetAdapter.h"
#include "gui/CLightWidgetAdapterDragSource.h"
#include "gui/CLightWidgetAdapterDropTarget.h"
#include "gui/HostActivity.h"
#include "gui/IKeyboardTarget.h"
#include "gui/LightWidgetSearch.h"
#include "gui/WindowGeometry.h"

namespace Orvik::GUI
{
CLightWidgetAdapter::CInputManager::CInputManager(IWidget& host, ILightWidget& root, CMouseTarget& router)
    : m_host(host), m_root(root), m_router(router)
{
}

CLightWidgetAdapter::CInputManager::~CInputManager() = default;

ILightWidget* CLightWidgetAdapter::CInputManager::SetFocusedWidget(ILightWidget* widget)
{
    ILightWidget* const old = m_focused;
    // Stored before the old widget is told, so that its handler already sees the new focus and may
    // replace it; the code below therefore reads m_focused again, not the parameter.
    m_focused = widget;
    if (widget != old && old != nullptr)
    {
        const Core::CDestroyGuard::Scope alive(m_destroyGuard);
        old->GetKeyboardTarget()->OnKillFocus(Private::CDummyEvent());
        if (alive.Destroyed())
        {
            return old;
        }
    }
    // The old widget's handler may have moved the focus or removed widgets.
    const bool focused = m_focused != nullptr;
    // If the host's focus has to change, the host is asked, and its focus event reaches the widget
    // through CKeyboardTarget::OnSetFocus. If the host already has the focus, the widget is told
    // directly, even when it was the focused one before.
    if (m_host.HasFocus() != focused)
    {
        m_host.SetFocus(focused);
    }
    else if (m_focused != nullptr)
    {
        m_focused->GetKeyboardTarget()->OnSetFocus(Private::CDummyEvent());
    }
    return old;
}

void CLightWidgetAdapter::CInputManager::UpdateAutoFocus()
{
    if (!m_host.IsMouseOver() || m_host.HasMouseCapture() || !IsInActiveWindow(m_host))
    {
        return;
    }
    Core::C2DPoint point = GetMouseScreenPosition();
    ScreenToClientPoint(m_host.GetNativeHandle(), point);
    ILightWidget* const widget = FindFocusWidget(m_root, point);
    if (widget != nullptr && widget->IsAutoFocus())
    {
        widget->SetFocus(true);
    }
}

ILightWidget* CLightWidgetAdapter::CInputManager::SetMouseCapture(ILightWidget* widget)
{
    ILightWidget* const old = m_capture;
    m_capture = widget;
    return old;
}

void CLightWidgetAdapter::CInputManager::RegisterDragSource(bool add)
{
    if (add)
    {
        // Registrations are counted: the first creates the source and the last removal drops it.
        // After two adds, one removal leaves the count at 1 and the source in place.
        if (m_dragSources++ == 0)
        {
            m_dragSource = std::make_shared<CLightWidgetAdapterDragSource>(m_root);
            m_host.AddDragSource(m_dragSource.get());
        }
        return;
    }
    if (m_dragSources-- == 1 && m_dragSource != nullptr)
    {
        m_host.RemoveDragSource(m_dragSource.get());
        m_dragSource.reset();
    }
}

void CLightWidgetAdapter::CInputManager::RegisterDropType(const char* type, bool add)
{
    if (add)
    {
        const int old = m_dropTypes++;
        if (old == 0 || m_dropTarget == nullptr)
        {
            m_dropTarget = std::make_shared<CLightWidgetAdapterDropTarget>(m_root);
        }
        if (m_dropTypes > 0)
        {
            m_host.RemoveDropTarget(m_dropTarget.get());
        }
        m_dropTarget->RegisterType(type, true);
        m_host.AddDropTarget(m_dropTarget.get());
        return;
    }
    --m_dropTypes;
    if (m_dropTarget == nullptr)
    {
        return;
    }
    // The target is off the host while its types change and goes back afterwards, unless that was
    // the last type.
    m_host.RemoveDropTarget(m_dropTarget.get());
    if (m_dropTypes == 0)
    {
        m_dropTarget.reset();
        return;
    }
    m_dropTarget->RegisterType(type, false);
    m_host.AddDropTarget(m_dropTarget.get());
}

void CLightWidgetAdapter::CInputManager::RemoveWidget(ILightWidget* widget)
{
    // Counted before any handler runs, so a CRemovalWatch of an outer delivery sees the change.
    ++m_removals;
    if (widget == m_focused)
    {
        // Cleared before the call, so that a handler asking for the focused widget does not get
        // the one leaving.
        m_focused = nullptr;
        widget->GetKeyboardTarget()->OnKillFocus(Private::CDummyEvent());
    }
    if (widget == m_capture)
    {
        m_capture = nullptr;
    }
    if (widget == m_router.GetHoveredWidget())
    {
        m_router.ForgetHoveredWidget();
    }
    if (m_dragSource != nullptr)
    {
        m_dragSource->Forget(widget);
    }
    if (m_dropTarget != nullptr)
    {
        m_dropTarget->Forget(widget);
    }
}
} // namespace Orvik::GUI
