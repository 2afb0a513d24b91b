/*
 * Keeps the DPI awareness of process, threads and windows, converts screen points between device
 * and logical units, and runs the DPI-change messages for composition roots. CurrentAwarenessValue
 * settles which context counts: the thread's own, or the process's while the thread's is 0.
 * AfterWindowMoved and AfterSystemDpiChanged collect roots under the layer lock and then call
 * RunDpiChange without it, because window procedures run in there. The collected shared pointers
 * keep the records alive for that time.
 */
#include "windowing/core/Dpi.h"

#include "windowing/core/Backend.h"
#include "windowing/core/ErrorCodes.h"
#include "windowing/core/Layer.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/Monitors.h"
#include "windowing/core/TreeInternals.h"

#include <atomic>
#include <cmath>
#include <vector>

namespace wl
{
namespace
{
using detail::Layer;
using detail::WindowRecord;

constexpr std::intptr_t kUnaware = -1;
constexpr std::intptr_t kSystemAware = -2;
constexpr std::intptr_t kPerMonitorAware = -3;
constexpr std::intptr_t kPerMonitorAwareV2 = -4;

std::atomic<std::intptr_t> g_processContext{kPerMonitorAwareV2};
// Turns true with the first accepted process setting and makes later ones fail until the reset.
std::atomic<bool> g_processContextSet{false};
// True while the reset is registered, so that further settings do not register it again.
std::atomic<bool> g_resetHooked{false};
// 0 while the thread follows the process.
thread_local std::intptr_t t_threadContext = 0;

std::intptr_t ValueOf(DPI_AWARENESS_CONTEXT context)
{
    return reinterpret_cast<std::intptr_t>(context);
}

DPI_AWARENESS_CONTEXT ContextOf(std::intptr_t value)
{
    return reinterpret_cast<DPI_AWARENESS_CONTEXT>(value);
}

bool IsValid(std::intptr_t value)
{
    // The valid values form one unbroken range from -4 to -1. A null context has the value 0 and
    // falls outside.
    return value >= kPerMonitorAwareV2 && value <= kUnaware;
}

// Contexts set here hold until the last release of the layer.
void HookReset()
{
    // The exchange returns the former value, so of several threads arriving together just one
    // registers the reset. The reset clears the flag at its end, and a later setting can then
    // register it anew.
    if (!g_resetHooked.exchange(true))
    {
        AtLastRelease(
            []
            {
                g_processContext = kPerMonitorAwareV2;
                g_processContextSet = false;
                t_threadContext = 0;
                g_resetHooked = false;
            });
    }
}

BOOL SetProcessContext(std::intptr_t value)
{
    if (!IsValid(value))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The value is checked before this point, so an invalid one does not use up the single chance
    // to set the context. Test and claim are one atomic step, which leaves one winner among racing
    // threads.
    if (g_processContextSet.exchange(true))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    g_processContext = value;
    HookReset();
    return 1;
}

UINT SystemDpi()
{
    Backend* const backend = Layer().backend.load();
    // Without a backend the screen counts as unscaled, and the conversions between screen and
    // thread then return their input.
    return backend != nullptr ? backend->GetSystemDpi() : USER_DEFAULT_SCREEN_DPI;
}

LONG Scale(LONG value, UINT to, UINT from)
{
    // The product is formed in double, where it cannot overflow a 32-bit LONG, and halves round
    // away from zero: 101 from 96 to 144 DPI is 151.5 and becomes 152. The from value must not be
    // 0.
    return static_cast<LONG>(std::lround(static_cast<double>(value) * to / from));
}

// The composition roots a moved window holds: itself when it is a top-level
// window, the windows embedded in it when it is a foreign one.
std::vector<std::shared_ptr<WindowRecord>> RootsOfLocked(WindowRecord* window)
{
    std::vector<std::shared_ptr<WindowRecord>> roots;
    // The caller holds the layer lock. Child, message-only and dying windows give an empty list,
    // which means there is nothing to notify.
    if (window->parent != nullptr || window->messageOnly || window->destroying)
    {
        return roots;
    }
    if (!window->foreign)
    {
        roots.push_back(detail::KeepAlive(window));
        return roots;
    }
    for (WindowRecord* child : window->children)
    {
        roots.push_back(detail::KeepAlive(child));
    }
    return roots;
}

// Adds each window before its own children, which gives the parents-first order of
// WM_DPICHANGED_AFTERPARENT. The caller holds the layer lock, as the child lists must not change
// during the walk.
void Descendants(WindowRecord* window, std::vector<std::shared_ptr<WindowRecord>>& found)
{
    for (WindowRecord* child : window->children)
    {
        found.push_back(detail::KeepAlive(child));
        Descendants(child, found);
    }
}

// Takes the lock just to read state and releases it before each procedure call. Handlers may
// destroy the root in between, so the destroying flag is checked again before the descendants are
// collected.
void RunDpiChange(const std::shared_ptr<WindowRecord>& root, UINT oldDpi, UINT newDpi)
{
    RECT rect;
    {
        std::lock_guard lock(Layer().lock);
        // The values fall as awareness grows, so above -3 means unaware (-1) or system aware (-2).
        if (root->destroying || root->dpiAwareness > kPerMonitorAware)
        {
            return;
        }
        rect = root->rect;
    }
    // A window of 400 by 300 going from 96 to 144 DPI gets 600 by 450.
    SIZE size{Scale(rect.right - rect.left, newDpi, oldDpi), Scale(rect.bottom - rect.top, newDpi, oldDpi)};
    SIZE asked = size;
    // The handler finds the scaled size in the structure and may change it. Its changes count just
    // with a non-zero answer, which is why a copy is passed.
    if (detail::CallProcedure(root, WM_GETDPISCALEDSIZE, newDpi, reinterpret_cast<LPARAM>(&asked),
                              MessageKind::Sent) != 0)
    {
        size = asked;
    }
    // The top left corner stays where it is. The window is not resized here: taking the suggested
    // rectangle is up to the WM_DPICHANGED handler.
    RECT suggested{rect.left, rect.top, rect.left + size.cx, rect.top + size.cy};
    detail::CallProcedure(root, WM_DPICHANGED, MAKEWPARAM(static_cast<int>(newDpi), static_cast<int>(newDpi)),
                          reinterpret_cast<LPARAM>(&suggested), MessageKind::Sent);
    // Per-monitor v1 windows pass the change on to their children themselves.
    std::vector<std::shared_ptr<WindowRecord>> descendants;
    {
        std::lock_guard lock(Layer().lock);
        if (root->destroying || root->dpiAwareness != kPerMonitorAwareV2)
        {
            return;
        }
        Descendants(root.get(), descendants);
    }
    for (const auto& descendant : descendants)
    {
        // The handler of an earlier window may have destroyed this one. Its record is still
        // readable through the shared pointer, so it can be skipped.
        if (!descendant->destroying)
        {
            detail::CallProcedure(descendant, WM_DPICHANGED_AFTERPARENT, 0, 0, MessageKind::Sent);
        }
    }
}
} // namespace

DPI_AWARENESS_CONTEXT SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT context)
{
    if (!IsValid(ValueOf(context)))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Read before the thread's value is replaced. For a thread that followed the process this is
    // the process context, so setting it again later pins the thread to that value.
    const DPI_AWARENESS_CONTEXT previous = GetThreadDpiAwarenessContext();
    t_threadContext = ValueOf(context);
    HookReset();
    return previous;
}

DPI_AWARENESS_CONTEXT GetThreadDpiAwarenessContext()
{
    return ContextOf(detail::CurrentAwarenessValue());
}

DPI_AWARENESS_CONTEXT GetWindowDpiAwarenessContext(HWND hwnd)
{
    std::lock_guard lock(Layer().lock);
    const WindowRecord* const window = detail::FindLocked(hwnd);
    if (window == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return ContextOf(window->dpiAwareness);
}

DPI_AWARENESS GetAwarenessFromDpiAwarenessContext(DPI_AWARENESS_CONTEXT context)
{
    switch (ValueOf(context))
    {
    case kUnaware:
        return DPI_AWARENESS_UNAWARE;
    case kSystemAware:
        return DPI_AWARENESS_SYSTEM_AWARE;
    // Both per-monitor versions share one answer, as the enumeration has no value for the second.
    case kPerMonitorAware:
    case kPerMonitorAwareV2:
        return DPI_AWARENESS_PER_MONITOR_AWARE;
    default:
        return DPI_AWARENESS_INVALID;
    }
}

BOOL AreDpiAwarenessContextsEqual(DPI_AWARENESS_CONTEXT first, DPI_AWARENESS_CONTEXT second)
{
    // Checking the first is enough, since equality then makes the second valid too. Two null
    // contexts do not count as equal.
    return IsValid(ValueOf(first)) && ValueOf(first) == ValueOf(second) ? 1 : 0;
}

BOOL SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT context)
{
    return SetProcessContext(ValueOf(context));
}

HRESULT SetProcessDpiAwareness(PROCESS_DPI_AWARENESS awareness)
{
    // Indexed by the enumeration's values 0 to 2, so the range check has to come before the
    // lookup.
    const std::intptr_t values[] = {kUnaware, kSystemAware, kPerMonitorAware};
    if (awareness < PROCESS_DPI_UNAWARE || awareness > PROCESS_PER_MONITOR_DPI_AWARE)
    {
        return E_INVALIDARG;
    }
    // The table holds valid contexts only, so a failure here means that the process context was
    // already set.
    return SetProcessContext(values[awareness]) != 0 ? S_OK : E_ACCESSDENIED;
}

HRESULT GetProcessDpiAwareness(HANDLE, PROCESS_DPI_AWARENESS* awareness)
{
    if (awareness == nullptr)
    {
        return E_INVALIDARG;
    }
    *awareness = static_cast<PROCESS_DPI_AWARENESS>(
        GetAwarenessFromDpiAwarenessContext(ContextOf(g_processContext.load())));
    return S_OK;
}

UINT GetDpiForWindow(HWND hwnd)
{
    std::intptr_t awareness = 0;
    RECT rect;
    {
        std::lock_guard lock(Layer().lock);
        WindowRecord* const window = detail::FindLocked(hwnd);
        if (window == nullptr)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        awareness = window->dpiAwareness;
        // The rectangle comes from the root because a child's is relative to its parent, while the
        // awareness is the window's own. Both are copied, so the monitor lookup runs after the
        // lock is released.
        rect = detail::RootOf(window)->rect;
    }
    if (awareness == kUnaware)
    {
        return USER_DEFAULT_SCREEN_DPI;
    }
    return awareness == kSystemAware ? SystemDpi() : detail::DpiOfRect(rect);
}

UINT GetDpiForSystem()
{
    return detail::ThreadSeesLogicalScreen() ? USER_DEFAULT_SCREEN_DPI : SystemDpi();
}

BOOL EnableNonClientDpiScaling(HWND)
{
    return 1;
}
} // namespace wl

namespace wl::detail
{
std::intptr_t CurrentAwarenessValue()
{
    return t_threadContext != 0 ? t_threadContext : g_processContext.load();
}

bool ThreadSeesLogicalScreen()
{
    return CurrentAwarenessValue() == kUnaware;
}

POINT ScreenToThread(POINT point)
{
    if (!ThreadSeesLogicalScreen())
    {
        return point;
    }
    const UINT dpi = SystemDpi();
    // At a system DPI of 144, device x 300 is 200 to an unaware thread. Rounding can cost a pixel
    // on the way back through ScreenFromThread: 301 becomes 201, and that becomes 302.
    return POINT{Scale(point.x, USER_DEFAULT_SCREEN_DPI, dpi), Scale(point.y, USER_DEFAULT_SCREEN_DPI, dpi)};
}

RECT ScreenToThread(RECT rect)
{
    // The corners are converted rather than the size, so that rectangles sharing an edge still
    // share it after rounding.
    const POINT topLeft = ScreenToThread(POINT{rect.left, rect.top});
    const POINT bottomRight = ScreenToThread(POINT{rect.right, rect.bottom});
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

POINT ScreenFromThread(POINT point)
{
    if (!ThreadSeesLogicalScreen())
    {
        return point;
    }
    const UINT dpi = SystemDpi();
    return POINT{Scale(point.x, dpi, USER_DEFAULT_SCREEN_DPI), Scale(point.y, dpi, USER_DEFAULT_SCREEN_DPI)};
}

void AfterSystemDpiChanged(ThreadContext& thread, UINT oldDpi, UINT newDpi)
{
    if (oldDpi == newDpi)
    {
        return;
    }
    std::vector<std::shared_ptr<WindowRecord>> roots;
    {
        std::lock_guard lock(Layer().lock);
        for (WindowRecord* top : Layer().topLevels)
        {
            if (top->thread == &thread)
            {
                // A foreign window in the list stands for the roots embedded in it, so one entry
                // may add several roots or none.
                const auto found = RootsOfLocked(top);
                roots.insert(roots.end(), found.begin(), found.end());
            }
        }
    }
    for (const auto& root : roots)
    {
        RunDpiChange(root, oldDpi, newDpi);
    }
}

void AfterWindowMoved(const std::shared_ptr<WindowRecord>& window, RECT oldRect)
{
    std::vector<std::shared_ptr<WindowRecord>> roots;
    RECT newRect;
    {
        std::lock_guard lock(Layer().lock);
        roots = RootsOfLocked(window.get());
        newRect = window->rect;
    }
    if (roots.empty())
    {
        return;
    }
    // The old rectangle has to come from the caller, as the record holds the new one by now.
    // Windows with a parent have already left through the empty list, so no parent-relative
    // rectangle is taken for a screen position.
    const UINT oldDpi = DpiOfRect(oldRect);
    const UINT newDpi = DpiOfRect(newRect);
    if (oldDpi == newDpi)
    {
        return;
    }
    for (const auto& root : roots)
    {
        RunDpiChange(root, oldDpi, newDpi);
    }
}
} // namespace wl::detail
