/*
 * Changes and reports where windows are, how large and in what order, and converts points between
 * client and screen coordinates. MoveWindow and BringWindowToTop both go through SetWindowPos,
 * which edits the window record under the layer lock and sends its messages after releasing it. A
 * child's rectangle is stored relative to its parent's client area, so the queries add the
 * parent's origin. Screen results are worked out in device pixels and then converted to what the
 * calling thread sees.
 */
#include "windowing/core/Geometry.h"

#include "windowing/core/Backend.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/ErrorCodes.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/Messages.h"
#include "windowing/core/PaintInternals.h"
#include "windowing/core/Styles.h"
#include "windowing/core/TreeInternals.h"

#include <algorithm>

namespace wl
{
namespace
{
using detail::Layer;
using detail::WindowRecord;

bool IsTopmost(const WindowRecord* window)
{
    return (window->exStyle & WS_EX_TOPMOST) != 0;
}

// Moves the window within its sibling list, whose front is the top. The caller holds the layer
// lock. Only HWND_TOPMOST and HWND_NOTOPMOST change the topmost style, and only on top-level
// windows; the other values leave the window in its present band.
void Restack(WindowRecord* window, HWND after)
{
    std::vector<WindowRecord*>& siblings = detail::SiblingsLocked(window);
    const bool topLevel = window->parent == nullptr && !window->messageOnly;
    if (topLevel && after == HWND_TOPMOST)
    {
        window->exStyle |= WS_EX_TOPMOST;
    }
    else if (topLevel && after == HWND_NOTOPMOST)
    {
        window->exStyle &= ~WS_EX_TOPMOST;
    }
    // The window leaves the list before any position is looked up, since erasing would invalidate
    // the iterators and the window must not count as its own sibling.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    auto position = siblings.begin();
    if (after == HWND_BOTTOM)
    {
        position = siblings.end();
    }
    else if (after != HWND_TOP && after != HWND_TOPMOST && after != HWND_NOTOPMOST)
    {
        position = std::find_if(siblings.begin(), siblings.end(),
                                [&](const WindowRecord* sibling) { return sibling->handle == after; });
        // One past the named sibling is directly below it. A handle that is not among the siblings
        // puts the window at the top.
        position = position == siblings.end() ? siblings.begin() : position + 1;
    }
    if (topLevel)
    {
        // Topmost windows stay in the band above all others.
        const auto band = std::find_if(siblings.begin(), siblings.end(),
                                       [](const WindowRecord* sibling) { return !IsTopmost(sibling); });
        // Band is the first sibling that is not topmost. With one topmost window and two normal
        // ones, band is index 1: a normal window asking for index 0 lands at 1, and a topmost one
        // asking for index 3 also lands at 1.
        if (IsTopmost(window) && position > band)
        {
            position = band;
        }
        else if (!IsTopmost(window) && position < band)
        {
            position = band;
        }
    }
    siblings.insert(position, window);
    if (topLevel)
    {
        // Runs after the insert, because the new position may have put an owner above a window it
        // owns.
        detail::KeepOwnedAboveOwnersLocked();
    }
}

bool SamePoint(POINT first, POINT second)
{
    return first.x == second.x && first.y == second.y;
}

// Grows the rectangle in place. With insets of 1 on each side, a client area of 0, 0, 200, 100
// becomes -1, -1, 201, 101.
BOOL AdjustForDpi(RECT* rect, DWORD style, DWORD exStyle, UINT dpi)
{
    if (rect == nullptr)
    {
        return 0;
    }
    const RECT insets = detail::NonClientInsets(style, exStyle, (style & WS_CHILD) != 0, dpi);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return 1;
}

// A null handle stands for the screen, whose origin is 0, 0. The flag is only ever cleared, so the
// caller must set it first and can pass the same one through several calls.
POINT OriginOnScreen(HWND hwnd, bool& ok)
{
    if (hwnd == nullptr)
    {
        return POINT{};
    }
    WindowRecord* const window = detail::OwnWindow(hwnd);
    if (window == nullptr)
    {
        ok = false;
        return POINT{};
    }
    std::lock_guard lock(Layer().lock);
    return detail::ClientOriginOnScreen(*window);
}
} // namespace

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int width, int height, UINT flags)
{
    WindowRecord* const window = detail::OwnWindow(hwnd);
    if (window == nullptr)
    {
        return 0;
    }
    if (window->foreign)
    {
        // The host owns its windows.
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    // Keeps the record alive through the messages below, whose handlers may destroy the window.
    const auto keep = detail::KeepAlive(window);
    POINT oldOrigin{};
    SIZE oldSize{};
    POINT newOrigin{};
    SIZE newSize{};
    RECT oldRect;
    {
        std::lock_guard lock(Layer().lock);
        oldRect = window->rect;
        oldOrigin = detail::ClientOrigin(*window);
        oldSize = detail::ClientSize(*window);
        const RECT oldRect = window->rect;
        const bool wasVisible = (window->style & WS_VISIBLE) != 0;
        if (!window->messageOnly)
        {
            if ((flags & SWP_NOMOVE) == 0)
            {
                window->rect = RECT{x, y, x + window->rect.right - window->rect.left,
                                    y + window->rect.bottom - window->rect.top};
            }
            if ((flags & SWP_NOSIZE) == 0)
            {
                // Measured from the left edge the move has just set, so the move must come first.
                // Negative sizes become zero.
                window->rect.right = window->rect.left + std::max(width, 0);
                window->rect.bottom = window->rect.top + std::max(height, 0);
            }
        }
        if ((flags & SWP_NOZORDER) == 0)
        {
            Restack(window, after);
        }
        if ((flags & SWP_SHOWWINDOW) != 0)
        {
            window->style |= WS_VISIBLE;
        }
        else if ((flags & SWP_HIDEWINDOW) != 0)
        {
            window->style &= ~WS_VISIBLE;
        }
        newOrigin = detail::ClientOrigin(*window);
        newSize = detail::ClientSize(*window);
        const bool moved = oldRect.left != window->rect.left || oldRect.top != window->rect.top ||
                           oldRect.right != window->rect.right || oldRect.bottom != window->rect.bottom;
        const bool shown = wasVisible != ((window->style & WS_VISIBLE) != 0);
        // Any call that allows restacking counts as a change, even if the order ends up the same.
        if ((flags & SWP_NOREDRAW) == 0 && (moved || shown || (flags & SWP_NOZORDER) == 0))
        {
            detail::RepaintAfterChangeLocked(window, oldRect, wasVisible);
        }
    }
    // Sent without the lock, as the procedure may call back into functions that take it. Both
    // messages carry the values saved above, even if the WM_MOVE handler changes the window again.
    if (!SamePoint(oldOrigin, newOrigin))
    {
        detail::CallProcedure(keep, WM_MOVE, 0, MAKELPARAM(newOrigin.x, newOrigin.y), MessageKind::Sent);
    }
    if (oldSize.cx != newSize.cx || oldSize.cy != newSize.cy)
    {
        detail::CallProcedure(keep, WM_SIZE, SIZE_RESTORED, MAKELPARAM(newSize.cx, newSize.cy),
                              MessageKind::Sent);
    }
    // Called even when nothing moved; it gets the old rectangle to compare with.
    detail::AfterWindowMoved(keep, oldRect);
    return 1;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    // The null sibling is ignored because SWP_NOZORDER skips the restacking.
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint != 0 ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd)
{
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    WindowRecord* const window = detail::OwnWindow(hwnd);
    if (window == nullptr || rect == nullptr)
    {
        return 0;
    }
    std::lock_guard lock(Layer().lock);
    POINT offset{};
    if (window->parent != nullptr)
    {
        // A child at left 10 in a parent whose client area starts at screen 300 is reported at
        // 310, before the conversion for the thread.
        offset = detail::ClientOriginOnScreen(*window->parent);
    }
    *rect = detail::ScreenToThread(RECT{window->rect.left + offset.x, window->rect.top + offset.y,
                                        window->rect.right + offset.x, window->rect.bottom + offset.y});
    return 1;
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    WindowRecord* const window = detail::OwnWindow(hwnd);
    if (window == nullptr || rect == nullptr)
    {
        return 0;
    }
    std::lock_guard lock(Layer().lock);
    const SIZE size = detail::ClientSize(*window);
    *rect = RECT{0, 0, size.cx, size.cy};
    return 1;
}

BOOL ClientToScreen(HWND hwnd, POINT* point)
{
    bool ok = point != nullptr;
    const POINT origin = OriginOnScreen(hwnd, ok);
    if (!ok)
    {
        return 0;
    }
    *point = detail::ScreenToThread(POINT{point->x + origin.x, point->y + origin.y});
    return 1;
}

BOOL ScreenToClient(HWND hwnd, POINT* point)
{
    bool ok = point != nullptr;
    const POINT origin = OriginOnScreen(hwnd, ok);
    if (!ok)
    {
        return 0;
    }
    // The reverse of ClientToScreen, so the thread's coordinates become device pixels before the
    // origin is subtracted. The other order would mix two scales.
    const POINT device = detail::ScreenFromThread(*point);
    *point = POINT{device.x - origin.x, device.y - origin.y};
    return 1;
}

// Client origins at 100, 50 and 30, 20 give an offset of 70, 30, added to each point. A null array
// still gets the offset as the answer. Zero means either failure or that both origins coincide.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    bool ok = true;
    const POINT fromOrigin = OriginOnScreen(from, ok);
    const POINT toOrigin = OriginOnScreen(to, ok);
    if (!ok)
    {
        return 0;
    }
    const LONG dx = fromOrigin.x - toOrigin.x;
    const LONG dy = fromOrigin.y - toOrigin.y;
    for (UINT i = 0; points != nullptr && i < count; ++i)
    {
        points[i].x += dx;
        points[i].y += dy;
    }
    return static_cast<int>(MAKELPARAM(dx, dy));
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD exStyle)
{
    Backend* const backend = Layer().backend;
    // Without a back-end the insets are those of 96 DPI, the unscaled size.
    return AdjustForDpi(rect, style, exStyle, backend != nullptr ? backend->GetSystemDpi() : 96);
}

BOOL AdjustWindowRectExForDpi(RECT* rect, DWORD style, BOOL, DWORD exStyle, UINT dpi)
{
    return AdjustForDpi(rect, style, exStyle, dpi);
}

HMENU GetMenu(HWND)
{
    return nullptr;
}
// The colour key is ignored. Without LWA_ALPHA the call succeeds and the stored opacity stays as
// it was.
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF, BYTE alpha, DWORD flags)
{
    WindowRecord* const window = detail::OwnWindow(hwnd);
    if (window == nullptr)
    {
        return 0;
    }
    std::lock_guard lock(Layer().lock);
    if (window->parent != nullptr || window->messageOnly || window->foreign)
    {
        SetLastError(window->foreign ? ERROR_ACCESS_DENIED : ERROR_INVALID_PARAMETER);
        return 0;
    }
    if ((flags & LWA_ALPHA) != 0)
    {
        window->alpha = alpha;
    }
    return 1;
}

// Each output is optional. The key is reported as 0 and the flags as LWA_ALPHA, whether or not an
// opacity was ever set.
BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags)
{
    WindowRecord* const window = detail::OwnWindow(hwnd);
    if (window == nullptr)
    {
        return 0;
    }
    std::lock_guard lock(Layer().lock);
    if (key != nullptr)
    {
        *key = 0;
    }
    if (alpha != nullptr)
    {
        *alpha = window->alpha;
    }
    if (flags != nullptr)
    {
        *flags = LWA_ALPHA;
    }
    return 1;
}

BOOL GetCursorPos(POINT* point)
{
    Backend* const backend = Layer().backend.load();
    if (point == nullptr || backend == nullptr)
    {
        return 0;
    }
    *point = detail::ScreenToThread(backend->QueryPointer().position);
    return 1;
}
} // namespace wl
