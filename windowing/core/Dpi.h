#pragma once

#include "windowing/core/HResult.h"
#include "windowing/core/Types.h"

#include <cstdint>
#include <memory>

namespace wl
{
struct DPI_AWARENESS_CONTEXT__;
using DPI_AWARENESS_CONTEXT = DPI_AWARENESS_CONTEXT__*;

inline const DPI_AWARENESS_CONTEXT DPI_AWARENESS_CONTEXT_UNAWARE =
    reinterpret_cast<DPI_AWARENESS_CONTEXT>(std::intptr_t{-1});
inline const DPI_AWARENESS_CONTEXT DPI_AWARENESS_CONTEXT_SYSTEM_AWARE =
    reinterpret_cast<DPI_AWARENESS_CONTEXT>(std::intptr_t{-2});
inline const DPI_AWARENESS_CONTEXT DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE =
    reinterpret_cast<DPI_AWARENESS_CONTEXT>(std::intptr_t{-3});
inline const DPI_AWARENESS_CONTEXT DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 =
    reinterpret_cast<DPI_AWARENESS_CONTEXT>(std::intptr_t{-4});

enum DPI_AWARENESS
{
    DPI_AWARENESS_INVALID = -1,
    DPI_AWARENESS_UNAWARE = 0,
    DPI_AWARENESS_SYSTEM_AWARE = 1,
    DPI_AWARENESS_PER_MONITOR_AWARE = 2
};

enum PROCESS_DPI_AWARENESS
{
    PROCESS_DPI_UNAWARE = 0,
    PROCESS_SYSTEM_DPI_AWARE = 1,
    PROCESS_PER_MONITOR_DPI_AWARE = 2
};

constexpr UINT USER_DEFAULT_SCREEN_DPI = 96;

// The DPI-change flow of a composition root moved to a monitor of another
// DPI: WM_GETDPISCALEDSIZE(dpi, SIZE*) (non-zero: the window set the size),
// WM_DPICHANGED(MAKEWPARAM(dpi, dpi), suggested RECT*), then, for per-monitor
// v2 windows, WM_DPICHANGED_AFTERPARENT to every descendant, parents first.
// Unaware and system-aware roots get no such flow.
constexpr UINT WM_DPICHANGED = 0x02E0;
constexpr UINT WM_DPICHANGED_AFTERPARENT = 0x02E3;
constexpr UINT WM_GETDPISCALEDSIZE = 0x02E4;

// Contexts are -1 unaware, -2 system aware, -3 per monitor, -4 per monitor
// v2; the process default is -4 and a thread follows the process until it
// sets its own. A window keeps the context of the thread that created it.
// NULL for an invalid context.
DPI_AWARENESS_CONTEXT SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT context);
DPI_AWARENESS_CONTEXT GetThreadDpiAwarenessContext();
DPI_AWARENESS_CONTEXT GetWindowDpiAwarenessContext(HWND hwnd);
DPI_AWARENESS GetAwarenessFromDpiAwarenessContext(DPI_AWARENESS_CONTEXT context);
BOOL AreDpiAwarenessContextsEqual(DPI_AWARENESS_CONTEXT first, DPI_AWARENESS_CONTEXT second);
// The process default may be set once (error 5 afterwards) until the layer
// is released for the last time.
BOOL SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT context);
HRESULT SetProcessDpiAwareness(PROCESS_DPI_AWARENESS awareness);
// Of the calling process whatever the handle.
HRESULT GetProcessDpiAwareness(HANDLE process, PROCESS_DPI_AWARENESS* awareness);

// 96 for unaware windows, the system DPI for system-aware ones, else the
// DPI of the monitor holding the window's composition root (for a root
// embedded in a foreign window, the foreign window's monitor). 0 for no
// window.
UINT GetDpiForWindow(HWND hwnd);
UINT GetDpiForSystem();
// Non-client areas are drawn by the layer at the window's DPI already.
BOOL EnableNonClientDpiScaling(HWND hwnd);
} // namespace wl

namespace wl::detail
{
struct WindowRecord;
class ThreadContext;

// The calling thread's context as its value (-1 to -4).
std::intptr_t CurrentAwarenessValue();
// Whether the calling thread sees screen coordinates divided by the system
// scale (unaware threads do).
bool ThreadSeesLogicalScreen();
// Between device screen coordinates and those the calling thread sees.
POINT ScreenToThread(POINT point);
RECT ScreenToThread(RECT rect);
POINT ScreenFromThread(POINT point);
// After a window moved from the old rectangle (in its parent's client
// coordinates): runs the DPI-change flow when it is a composition root (or
// a foreign window holding some) that reached a monitor of another DPI.
void AfterWindowMoved(const std::shared_ptr<WindowRecord>& window, RECT oldRect);
// After the system DPI changed: runs the DPI-change flow for every
// composition root of the thread.
void AfterSystemDpiChanged(ThreadContext& thread, UINT oldDpi, UINT newDpi);
} // namespace wl::detail
