/*
 * Keeps a widget's state in fields and carries it over to the native window when there is one.
 * Size, position, visibility, enabling and opacity can therefore be set without a window, while
 * focus and z-order requests are dropped and not remembered. Setters that notify do so last, after
 * the field and the window have been updated. Positions are stored relative to the light-widget
 * parent and converted on their way to the window.
 */
#include "gui/CWidgetRoot.h"

#include "gui/DpiScaling.h"
#include "gui/ILightWidget.h"
#include "gui/WindowFamily.h"
#include "gui/WindowGeometry.h"
#include "gui/WindowStyles.h"
#include "windowing/core/Focus.h"
#include "windowing/core/UpdateRegion.h"

#include <algorithm>

namespace Orvik::GUI
{
void CWidgetRoot::SetEnabled(bool enabled)
{
    // Setting the same value again must not notify the listeners a second time.
    if (enabled == m_enabled)
    {
        return;
    }
    m_enabled = enabled;
    if (m_window != nullptr)
    {
        EnableNativeWindow(m_window, enabled);
    }
    m_enableChangedEvent.Notify();
}

void CWidgetRoot::SetSize(const Core::C2DSize& size)
{
    // Numbers this call so that a nested one can be noticed. If call 1 asks for A and a listener
    // then asks for B as call 2, the outer call finds 2 instead of 1 at the end and leaves B in
    // place.
    const unsigned request = ++m_sizeRequests;
    m_size = size;
    if (m_window != nullptr)
    {
        // A child window is given the size as a whole, any other window as the size of its client
        // area.
        if (IsChildWindow(m_window))
        {
            SetWindowLogicalSize(m_window, size);
        }
        else
        {
            SetWindowClientSize(m_window, size);
        }
    }
    // WM_SIZE stored what the window measured; the widget keeps what was asked,
    // unless a size-changed listener asked for another size meanwhile.
    if (request == m_sizeRequests)
    {
        m_size = size;
    }
}

wl::HWND CWidgetRoot::GetOwnerWindowHandle()
{
    return m_window != nullptr ? GetTopLevelAncestor(m_window) : nullptr;
}

void CWidgetRoot::SetVisible(bool visible)
{
    if (visible == m_visible)
    {
        return;
    }
    // Stored before the window changes, so that code run by the messages of showing or hiding
    // reads the new value.
    m_visible = visible;
    if (m_window != nullptr)
    {
        ShowNativeWindow(m_window, visible);
    }
    m_visibilityChangedEvent.Notify();
}

bool CWidgetRoot::IsShown() const
{
    return m_window != nullptr && IsWindowShown(m_window);
}

Core::C2DPoint CWidgetRoot::ToWindowPosition(const Core::C2DPoint& position)
{
    Core::C2DPoint target = position;
    if (m_lightWidgetParent != nullptr)
    {
        target.Offset(m_lightWidgetParent->GetPositionInParentWindow());
    }
    return target;
}

// The inverse of ToWindowPosition: with the light parent at (10, 20), the window position (15, 50)
// becomes (5, 30).
Core::C2DPoint CWidgetRoot::FromWindowPosition(const Core::C2DPoint& position)
{
    Core::C2DPoint relative = position;
    if (m_lightWidgetParent != nullptr)
    {
        Core::C2DPoint parentPosition = m_lightWidgetParent->GetPositionInParentWindow();
        parentPosition.Negate();
        relative.Offset(parentPosition);
    }
    return relative;
}

void CWidgetRoot::SetPosition(const Core::C2DPoint& position)
{
    const Core::C2DPoint target = ToWindowPosition(position);
    // Only a child window is moved, and only if it is not already there; for other windows the
    // position is just stored.
    if (m_window != nullptr && IsChildWindow(m_window) && GetChildWindowPosition(m_window) != target)
    {
        SetChildWindowPosition(m_window, target);
    }
    m_position = position;
}

void CWidgetRoot::MoveBy(const Core::C2DPoint& offset)
{
    if (m_window != nullptr)
    {
        MoveChildWindowBy(m_window, offset);
    }
    // An offset is the same in both coordinate systems, so it needs no conversion for the
    // light-widget parent.
    m_position.Offset(offset);
}

void CWidgetRoot::BringToFront()
{
    if (m_window != nullptr)
    {
        GUI::BringWindowToTop(m_window);
    }
}

void CWidgetRoot::SetFocus(bool focus)
{
    if (m_window == nullptr)
    {
        return;
    }
    if (focus)
    {
        wl::SetFocus(m_window);
    }
    else if (wl::GetFocus() == m_window)
    {
        wl::SetFocus(nullptr);
    }
}

bool CWidgetRoot::HasFocus() const
{
    // GetFocus sees only the calling thread's windows, so this must be asked on the window's own
    // thread. Focus in a child window does not count.
    return m_window != nullptr && wl::GetFocus() == m_window;
}

void CWidgetRoot::SetOpacity(float opacity)
{
    // Clamping comes before the comparison, so 1.5 on an opaque widget changes nothing and
    // notifies nobody.
    const float clamped = std::clamp(opacity, 0.0f, 1.0f);
    if (clamped == m_opacity)
    {
        return;
    }
    m_opacity = clamped;
    Invalidate();
    m_opacityChangedEvent.Notify();
}

bool CWidgetRoot::HitTest(const Core::C2DPoint& point)
{
    return m_window != nullptr && HitTestWindow(m_window, point);
}

Core::TIArgEventProvider<const IKeyEvent&>& CWidgetRoot::GetKeyPressedEvent(IKeyEventFilter* filter)
{
    // Presses and releases have separate managers, so a filter given for one has no effect on the
    // other.
    return m_keyPressedManager.GetKeyEvent(filter);
}

Core::TIArgEventProvider<const IKeyEvent&>& CWidgetRoot::GetKeyReleasedEvent(IKeyEventFilter* filter)
{
    return m_keyReleasedManager.GetKeyEvent(filter);
}

void CWidgetRoot::Invalidate()
{
    if (m_window != nullptr)
    {
        InvalidateRect(Core::C2DRectangle(Core::C2DPoint(), m_size));
    }
}

void CWidgetRoot::SetCursor(const ICursor* cursor)
{
    // The widget keeps its own clone, so the caller's cursor may go away afterwards; null removes
    // the stored one.
    m_cursor.reset(cursor != nullptr ? cursor->Clone() : nullptr);
}

Core::C2DPoint CWidgetRoot::GetPositionInParentWindow()
{
    return ToWindowPosition(m_position);
}

void CWidgetRoot::DestroySystemObject()
{
    // The destruction messages still find the widget; it forgets the handle
    // even when the window was not one of the framework's.
    DestroyNativeWindow(m_window);
    m_window = nullptr;
}

Core::C2DSize CWidgetRoot::GetClientSize()
{
    // Worked out from the stored size, not from a fresh measurement. Without a window there is no
    // frame to subtract, so the whole size counts.
    return m_window != nullptr ? ClientSizeFromWindowSize(m_window, m_size) : m_size;
}

Core::C2DRectangle CWidgetRoot::GetClientRect()
{
    return m_window != nullptr ? GetClientRectInWindow(m_window)
                               : Core::C2DRectangle(Core::C2DPoint(), m_size);
}

double CWidgetRoot::GetScaleFactor() const
{
    return m_window != nullptr ? GetWindowScaleFactor(m_window) : 1.0;
}

void CWidgetRoot::SendNativeMessage(INativeEvent& event)
{
    if (m_window != nullptr)
    {
        // The qualifier is needed: the plain name would find this method instead of the free
        // function.
        GUI::SendNativeMessage(m_window, event);
    }
}

void CWidgetRoot::SetParent(IWidget* parent)
{
    // A null parent is ignored and does not detach the window. The stored position is left as it
    // is.
    if (m_window != nullptr && parent != nullptr && IsChildWindow(m_window))
    {
        SetParentWindow(m_window, parent->GetNativeHandle());
    }
}

void CWidgetRoot::PlaceAbove(IWidget* sibling)
{
    if (m_window != nullptr && sibling != nullptr)
    {
        PlaceWindowAbove(m_window, sibling->GetNativeHandle());
    }
}

void CWidgetRoot::PlaceBelow(IWidget* sibling)
{
    if (m_window != nullptr && sibling != nullptr)
    {
        PlaceWindowBelow(m_window, sibling->GetNativeHandle());
    }
}

void CWidgetRoot::SendToBack()
{
    if (m_window != nullptr)
    {
        SendWindowToBack(m_window);
    }
}

Core::C2DPoint CWidgetRoot::GetScreenPosition()
{
    // Without a window the answer is the origin, which a caller cannot tell from a real position
    // there.
    return m_window != nullptr ? GetWindowScreenPosition(m_window) : Core::C2DPoint();
}
} // namespace Orvik::GUI
