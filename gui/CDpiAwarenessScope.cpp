/*
 * Switches the calling thread's DPI context and stores the one it replaces for the destructor to
 * set again. A null context skips the switch and leaves m_previous null, so the destructor then
 * changes nothing either.
 */
#include "gui/CDpiAwarenessScope.h"

namespace Orvik::GUI
{
CDpiAwarenessScope::CDpiAwarenessScope(wl::HWND window)
    : m_previous(GUI::SetThreadDpiAwarenessContext(wl::GetWindowDpiAwarenessContext(window)))
{
}

CDpiAwarenessScope::CDpiAwarenessScope()
    : m_previous(GUI::SetThreadDpiAwarenessContext(wl::DPI_AWARENESS_CONTEXT_UNAWARE))
{
}

CDpiAwarenessScope::~CDpiAwarenessScope()
{
    if (m_previous != nullptr)
    {
        wl::SetThreadDpiAwarenessContext(m_previous);
    }
}

wl::DPI_AWARENESS_CONTEXT SetThreadDpiAwarenessContext(wl::DPI_AWARENESS_CONTEXT context)
{
    return context != nullptr ? wl::SetThreadDpiAwarenessContext(context) : nullptr;
}
} // namespace Orvik::GUI
