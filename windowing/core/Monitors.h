#pragma once

#include "windowing/core/Backend.h"
#include "windowing/core/HResult.h"
#include "windowing/core/Types.h"

#include <vector>

namespace wl
{
constexpr DWORD MONITOR_DEFAULTTONULL = 0;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
constexpr DWORD MONITORINFOF_PRIMARY = 1;

enum MONITOR_DPI_TYPE
{
    MDT_EFFECTIVE_DPI = 0,
    MDT_ANGULAR_DPI = 1,
    MDT_RAW_DPI = 2
};

struct MONITORINFO
{
    DWORD cbSize = sizeof(MONITORINFO);
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags = 0;
};

// The back-end's monitors; the monitor of a window is the one holding most
// of its composition root. Rectangles are screen coordinates as the calling
// thread sees them (divided by the system scale for unaware threads).
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info);
// Every DPI type answers the effective DPI.
HRESULT GetDpiForMonitor(HMONITOR monitor, MONITOR_DPI_TYPE type, UINT* dpiX, UINT* dpiY);
} // namespace wl

namespace wl::detail
{
// The index of the monitor holding most of the rectangle (device screen
// coordinates), or as the flags say when none does: -1, the primary or the
// nearest.
int MonitorIndexOfRect(const std::vector<MonitorInfo>& monitors, RECT rect, DWORD flags);
// The DPI of the monitor holding most of the rectangle (the nearest when
// none does); the system DPI without monitors.
UINT DpiOfRect(RECT rect);
std::vector<MonitorInfo> CurrentMonitors();
} // namespace wl::detail
