/*
 * Keeps the state of a window object and mirrors it to the native window while m_window is set.
 * Setters of stored state record the value before forwarding it, so a value given before the
 * window exists is kept for its creation. Position, size and title are read back from the live
 * window by their getters, which refresh the stored copies, since a window can be moved, resized
 * or retitled without these setters. Enabled state, visibility and opacity are answered from the
 * stored value alone.
 */
#include "gui/CWindowRoot.h"

#include "gui/DpiScaling.h"
#include "gui/WindowFamily.h"
#include "gui/WindowGeometry.h"
#include "gui/WindowStyles.h"
#include "gui/WindowText.h"
#include "windowing/core/Focus.h"
#include "windowing/core/Styles.h"
#include "windowing/core/WindowTree.h"

#include <algorithm>

namespace Orvik::GUI
{
CWindowRoot::CWindowRoot()
    : m_contentWidget(nullptr, false), m_contentSizeCommand(this, &CWindowRoot::FitToContent)
{
}

CWindowRoot::~CWindowRoot()
{
    // Derived parts of the object are already destroyed when the listeners run, so they may rely
    // only on what this class holds.
    m_deletionEvent.Notify();
}

void CWindowRoot::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
    {
        return;
    }
    // Stored before the native call, so that messages handled during the call already see the new
    // state and a nested request for it returns at once.
    m_enabled = enabled;
    if (m_window != nullptr)
    {
        EnableNativeWindow(m_window, enabled);
    }
    m_enableChangedEvent.Notify();
}

void CWindowRoot::SetVisible(bool visible)
{
    if (visible == m_visible)
    {
        return;
    }
    m_visible = visible;
    if (m_window != nullptr)
    {
        ShowNativeWindow(m_window, visible);
    }
    m_visibilityChangedEvent.Notify();
}

Core::C2DSize CWindowRoot::GetSize() const
{
    // Without a window the result is a default size, not the stored request, which
    // GetRequestedSize gives. With one, the measured size replaces that request.
    if (m_window == nullptr)
    {
        return {};
    }
    m_size = GetWindowRectSize(m_window);
    return m_size;
}

void CWindowRoot::SetSize(const Core::C2DSize& size)
{
    m_size = size;
    if (m_window != nullptr && GetWindowRectSize(m_window) != size)
    {
        SetWindowLogicalSize(m_window, size);
    }
}

wl::HWND CWindowRoot::GetOwnerWindowHandle()
{
    return m_window != nullptr ? wl::GetWindow(m_window, wl::GW_OWNER) : nullptr;
}

// Asks the window itself, while IsVisible gives the state last asked for.
bool CWindowRoot::IsShown() const
{
    return m_window != nullptr && IsWindowShown(m_window);
}

void CWindowRoot::SetPosition(const Core::C2DPoint& position)
{
    m_position = position;
    if (m_window != nullptr && GetWindowScreenPosition(m_window) != position)
    {
        SetWindowScreenPosition(m_window, position);
    }
}

// A live window is moved without touching m_position, which GetPosition refreshes. Without one the
// offset adds up in the stored position: (10, 20) moved by (5, -3) becomes (15, 17).
void CWindowRoot::MoveBy(const Core::C2DPoint& offset)
{
    if (m_window != nullptr)
    {
        MoveWindowBy(m_window, offset);
        return;
    }
    m_position.x += offset.x;
    m_position.y += offset.y;
}

Core::C2DPoint CWindowRoot::GetPosition() const
{
    if (m_window != nullptr)
    {
        m_position = GetWindowScreenPosition(m_window);
    }
    return m_position;
}

void CWindowRoot::BringToFront()
{
    if (m_window != nullptr)
    {
        GUI::BringWindowToTop(m_window);
    }
}

bool CWindowRoot::IsTransparent() const
{
    return m_window != nullptr && !IsWindowOpaque(m_window);
}

void CWindowRoot::SetFocus(bool focus)
{
    if (m_window == nullptr)
    {
        return;
    }
    if (focus)
    {
        wl::SetFocus(m_window);
    }
    else if (HasKeyboardFocus(m_window))
    {
        // Only done when this window has the focus; otherwise it would be taken from another
        // window of the thread.
        wl::SetFocus(nullptr);
    }
}

bool CWindowRoot::HasFocus() const
{
    return m_window != nullptr && HasKeyboardFocus(m_window);
}

void CWindowRoot::SetOpacity(float opacity)
{
    // Compared after clamping, so 1.5 given to a fully opaque window counts as 1.0 and raises no
    // event.
    const float clamped = std::clamp(opacity, 0.0f, 1.0f);
    if (clamped == m_opacity)
    {
        return;
    }
    m_opacity = clamped;
    if (m_window != nullptr)
    {
        SetWindowOpacity(m_window, clamped);
    }
    m_opacityChangedEvent.Notify();
}

void CWindowRoot::DestroySystemObject()
{
    DestroyNativeWindow(m_window);
}

Core::C2DSize CWindowRoot::GetClientSize()
{
    return m_window != nullptr ? GetNativeClientSize(m_window) : Core::C2DSize();
}

Core::C2DRectangle CWindowRoot::GetClientRect()
{
    return m_window != nullptr ? GetClientRectInWindow(m_window) : Core::C2DRectangle();
}

double CWindowRoot::GetScaleFactor() const
{
    return GetWindowScaleFactorOrDefault(m_window);
}

void CWindowRoot::SendNativeMessage(INativeEvent& event)
{
    if (m_window != nullptr)
    {
        // The qualifier is needed because the member of the same name hides the free function.
        GUI::SendNativeMessage(m_window, event);
    }
}

void CWindowRoot::SetTopMost()
{
    if (m_window != nullptr)
    {
        SetWindowTopMost(m_window);
    }
}

void CWindowRoot::SetTitle(const char* title)
{
    m_title = title;
    if (m_window != nullptr)
    {
        SetWindowTextUtf8(m_window, m_title.GetCString());
    }
}

const char* CWindowRoot::GetTitle()
{
    if (m_window != nullptr)
    {
        GetWindowTextUtf8(m_window, m_title);
    }
    return m_title.GetCString();
}

// Reached through m_contentSizeCommand. The content's size becomes the client size, so the frame
// lies outside it.
void CWindowRoot::FitToContent()
{
    if (IWidget* const content = m_contentWidget.Get(); content != nullptr && m_window != nullptr)
    {
        SetWindowClientSize(m_window, content->GetSize());
    }
}
} // namespace Orvik::GUI
