#pragma once

#include "windowing/core/Dpi.h"

namespace Orvik::GUI
{
// Switches the calling thread's DPI awareness for its own lifetime: to the
// context of a window, or to the unaware context, whose screen coordinates
// are 96-DPI coordinates on every monitor. The previous context comes back
// at destruction.
class CDpiAwarenessScope
{
public:
    explicit CDpiAwarenessScope(wl::HWND window);
    // The unaware context.
    CDpiAwarenessScope();
    CDpiAwarenessScope(const CDpiAwarenessScope&) = delete;
    CDpiAwarenessScope& operator=(const CDpiAwarenessScope&) = delete;
    ~CDpiAwarenessScope();

private:
    wl::DPI_AWARENESS_CONTEXT m_previous = nullptr;
};

// The thread's previous context, or null for a null context.
wl::DPI_AWARENESS_CONTEXT SetThreadDpiAwarenessContext(wl::DPI_AWARENESS_CONTEXT context);
} // namespace Orvik::GUI
