/*
 * Answers metric queries from two sources: the back-end's monitor list for screen extents, and
 * fixed 96-DPI sizes scaled to a DPI. The monitors are fetched anew for each screen query, so
 * nothing is cached here. Without a back-end, or with no monitors, the screen metrics are 0.
 */
#include "windowing/core/SystemMetrics.h"

#include "windowing/core/Backend.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/LayerState.h"

#include <algorithm>
#include <vector>

namespace wl
{
namespace
{
std::vector<MonitorInfo> Monitors()
{
    Backend* const backend = detail::Layer().backend.load();
    return backend != nullptr ? backend->GetMonitors() : std::vector<MonitorInfo>{};
}

RECT PrimaryScreen()
{
    for (const MonitorInfo& monitor : Monitors())
    {
        if (monitor.primary)
        {
            return detail::ScreenToThread(monitor.rect);
        }
    }
    return RECT{};
}

// The union can start left of or above the origin: before the thread conversion, monitors spanning
// x -1280 to 0 and 0 to 1920 give left -1280 and width 3200.
RECT VirtualScreen()
{
    const std::vector<MonitorInfo> monitors = Monitors();
    if (monitors.empty())
    {
        return RECT{};
    }
    // Starts from a real monitor, as an empty rectangle would pull the origin into the union.
    RECT bounds = monitors.front().rect;
    for (const MonitorInfo& monitor : monitors)
    {
        bounds.left = std::min(bounds.left, monitor.rect.left);
        bounds.top = std::min(bounds.top, monitor.rect.top);
        bounds.right = std::max(bounds.right, monitor.rect.right);
        bounds.bottom = std::max(bounds.bottom, monitor.rect.bottom);
    }
    return detail::ScreenToThread(bounds);
}

int Scaled(int size, UINT dpi)
{
    // Adding 48, half of 96, rounds to nearest: 17 at 144 DPI is (2448 + 48) / 96 = 26.
    return static_cast<int>((static_cast<UINT>(size) * dpi + 48) / 96);
}
} // namespace

int GetSystemMetrics(int index)
{
    return GetSystemMetricsForDpi(index, GetDpiForSystem());
}

// The dpi argument affects the sizes only; screen extents ignore it.
int GetSystemMetricsForDpi(int index, UINT dpi)
{
    switch (index)
    {
    case SM_CXSCREEN:
    {
        const RECT screen = PrimaryScreen();
        return screen.right - screen.left;
    }
    case SM_CYSCREEN:
    {
        const RECT screen = PrimaryScreen();
        return screen.bottom - screen.top;
    }
    case SM_XVIRTUALSCREEN:
        return VirtualScreen().left;
    case SM_YVIRTUALSCREEN:
        return VirtualScreen().top;
    case SM_CXVIRTUALSCREEN:
    {
        const RECT screen = VirtualScreen();
        return screen.right - screen.left;
    }
    case SM_CYVIRTUALSCREEN:
    {
        const RECT screen = VirtualScreen();
        return screen.bottom - screen.top;
    }
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return Scaled(17, dpi);
    case SM_CXEDGE:
    case SM_CYEDGE:
        return Scaled(2, dpi);
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return Scaled(32, dpi);
    case SM_CXDRAG:
    case SM_CYDRAG:
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return Scaled(4, dpi);
    case SM_SWAPBUTTON:
    default:
        return 0;
    }
}
} // namespace wl
