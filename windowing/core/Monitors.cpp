/*
 * Answers which monitor holds a window, point or rectangle, and describes a monitor by its handle.
 * Input coordinates are first turned from the calling thread's view into device coordinates, then
 * MonitorIndexOfRect chooses an index, which becomes the handle. GetMonitorInfo goes the other way
 * and converts its rectangles back to the thread's view. The monitor list is fetched from the
 * back-end for each query, so nothing is cached here.
 */
#include "windowing/core/Monitors.h"

#include "windowing/core/Dpi.h"
#include "windowing/core/ErrorCodes.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/TreeInternals.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace wl
{
namespace
{
// The handle is the index plus one, which keeps null free for "none": index 0 gives 1, and -1
// gives null.
HMONITOR HandleOfIndex(int index)
{
    return index < 0 ? nullptr : reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(index) + 1);
}

// The monitor of a handle, false when there is none (any more).
bool FindMonitor(HMONITOR monitor, MonitorInfo& info)
{
    const std::vector<MonitorInfo> monitors = detail::CurrentMonitors();
    const auto index = reinterpret_cast<std::uintptr_t>(monitor);
    // The list may have become shorter since the handle was given out, so the upper bound matters
    // as well as null.
    if (index == 0 || index > monitors.size())
    {
        return false;
    }
    info = monitors[index - 1];
    return true;
}

// For {0,0,100,100} and {90,50,200,200} the width is 100 - 90 = 10 and the height 100 - 50 = 50,
// so 500. Rectangles that merely touch give 0.
long long OverlapArea(const RECT& first, const RECT& second)
{
    const long long width = std::min(first.right, second.right) - std::max(first.left, second.left);
    const long long height = std::min(first.bottom, second.bottom) - std::max(first.top, second.top);
    return width > 0 && height > 0 ? width * height : 0;
}

// The squared gap between the rectangles; an axis on which they overlap adds 0. From {0,0,10,10}
// to {13,14,20,20} the gaps are 3 and 4, so 25. Squares are enough for comparing and need no root.
long long Distance(const RECT& first, const RECT& second)
{
    const long long dx = std::max(
        {0L, static_cast<long>(second.left) - first.right, static_cast<long>(first.left) - second.right});
    const long long dy = std::max(
        {0L, static_cast<long>(second.top) - first.bottom, static_cast<long>(first.top) - second.bottom});
    return dx * dx + dy * dy;
}
} // namespace

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags)
{
    RECT rect;
    {
        std::lock_guard lock(detail::Layer().lock);
        detail::WindowRecord* const window = detail::FindLocked(hwnd);
        if (window == nullptr)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        // The root's rectangle decides, so a child lying over another monitor still gets the
        // monitor of its root.
        const detail::WindowRecord* const root = detail::RootOf(window);
        if (root->messageOnly)
        {
            // A message-only window has no place on screen; the empty rectangle overlaps nothing,
            // which leaves the choice to the flags.
            return flags == MONITOR_DEFAULTTONULL
                       ? nullptr
                       : HandleOfIndex(detail::MonitorIndexOfRect(detail::CurrentMonitors(), RECT{}, flags));
        }
        rect = root->rect;
    }
    return HandleOfIndex(detail::MonitorIndexOfRect(detail::CurrentMonitors(), rect, flags));
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags)
{
    const POINT device = detail::ScreenFromThread(point);
    // The point is widened to one pixel, as an empty rectangle would have no overlap with any
    // monitor.
    return HandleOfIndex(detail::MonitorIndexOfRect(
        detail::CurrentMonitors(), RECT{device.x, device.y, device.x + 1, device.y + 1}, flags));
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags)
{
    if (rect == nullptr)
    {
        return nullptr;
    }
    const POINT topLeft = detail::ScreenFromThread(POINT{rect->left, rect->top});
    const POINT bottomRight = detail::ScreenFromThread(POINT{rect->right, rect->bottom});
    return HandleOfIndex(detail::MonitorIndexOfRect(
        detail::CurrentMonitors(), RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}, flags));
}

BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info)
{
    MonitorInfo found;
    if (info == nullptr || !FindMonitor(monitor, found))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    info->rcMonitor = detail::ScreenToThread(found.rect);
    info->rcWork = detail::ScreenToThread(found.work);
    info->dwFlags = found.primary ? MONITORINFOF_PRIMARY : 0;
    return 1;
}

HRESULT GetDpiForMonitor(HMONITOR monitor, MONITOR_DPI_TYPE, UINT* dpiX, UINT* dpiY)
{
    MonitorInfo found;
    if (dpiX == nullptr || dpiY == nullptr || !FindMonitor(monitor, found))
    {
        return E_INVALIDARG;
    }
    *dpiX = found.dpi;
    *dpiY = found.dpi;
    return S_OK;
}
} // namespace wl

namespace wl::detail
{
// Looks for the largest overlap first and uses the flags only when there is none. Equal areas keep
// the earlier monitor. The answer is -1 for an empty list, whatever the flags.
int MonitorIndexOfRect(const std::vector<MonitorInfo>& monitors, RECT rect, DWORD flags)
{
    int best = -1;
    long long bestArea = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i)
    {
        const long long area = OverlapArea(rect, monitors[i].rect);
        if (area > bestArea)
        {
            best = static_cast<int>(i);
            bestArea = area;
        }
    }
    if (best >= 0 || flags == MONITOR_DEFAULTTONULL)
    {
        return best;
    }
    long long bestDistance = std::numeric_limits<long long>::max();
    for (std::size_t i = 0; i < monitors.size(); ++i)
    {
        // Distances are gathered on the way to the primary, so a list without a primary still
        // yields the nearest monitor.
        if (flags == MONITOR_DEFAULTTOPRIMARY && monitors[i].primary)
        {
            return static_cast<int>(i);
        }
        const long long distance = Distance(rect, monitors[i].rect);
        if (distance < bestDistance)
        {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

UINT DpiOfRect(RECT rect)
{
    const std::vector<MonitorInfo> monitors = CurrentMonitors();
    const int index = MonitorIndexOfRect(monitors, rect, MONITOR_DEFAULTTONEAREST);
    // With the nearest monitor asked for, a negative index can only mean that there are no
    // monitors.
    return index >= 0 ? monitors[static_cast<std::size_t>(index)].dpi : GetDpiForSystem();
}

std::vector<MonitorInfo> CurrentMonitors()
{
    Backend* const backend = Layer().backend.load();
    return backend != nullptr ? backend->GetMonitors() : std::vector<MonitorInfo>{};
}
} // namespace wl::detail
