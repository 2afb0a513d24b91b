/*
 * Tracks which parts of each window need painting and turns that into WM_PAINT. Invalidation adds
 * to a window's update region, kept in its client coordinates, and passes on to its children;
 * validation and TakeUpdateRegion remove from it. NextPaintMessage finds a window with something
 * left to paint, while UpdateWindow calls the procedure at once. The paint cycle number keeps a
 * window that does not validate from being offered again in the same cycle, unless AllowRepaint
 * lifts that. Functions ending in Locked expect the caller to hold the layer lock.
 */
#include "windowing/core/UpdateRegion.h"

#include "windowing/core/Compositor.h"
#include "windowing/core/ErrorCodes.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/Messages.h"
#include "windowing/core/PaintInternals.h"
#include "windowing/core/QueueInternals.h"
#include "windowing/core/Region.h"
#include "windowing/core/RegionObjects.h"
#include "windowing/core/Styles.h"
#include "windowing/core/ThreadContext.h"
#include "windowing/core/TreeInternals.h"
#include "windowing/core/WindowRecord.h"

#include <memory>

namespace wl::detail
{
namespace
{
RECT ClientRectOf(const WindowRecord& window)
{
    const SIZE size = ClientSize(window);
    return RECT{0, 0, size.cx, size.cy};
}

// A window that was never invalidated may have no paint state yet, which counts as nothing to
// paint. With redraw off, an existing update region is kept but not reported.
bool NeedsPaint(WindowRecord& window)
{
    return window.paint != nullptr && !window.paint->redrawOff && !window.paint->update.Empty();
}

// Pre-order: the window, then its children (top-most first).
WindowRecord* FindPaintable(WindowRecord* window, std::uint64_t cycle)
{
    // A hidden or dying window takes its whole subtree out of the search, so its children get no
    // paint either.
    if (window->destroying || window->ncDestroyed || (window->style & WS_VISIBLE) == 0)
    {
        return nullptr;
    }
    if (!window->foreign && NeedsPaint(*window) && window->paint->paintedCycle != cycle)
    {
        return window;
    }
    for (WindowRecord* child : window->children)
    {
        if (WindowRecord* const found = FindPaintable(child, cycle))
        {
            return found;
        }
    }
    return nullptr;
}

// Calls the function with the calling thread's window, the layer lock held.
template <typename Function> BOOL WithOwnWindow(HWND hwnd, Function function)
{
    WindowRecord* const window = OwnWindow(hwnd);
    if (window == nullptr)
    {
        return 0;
    }
    std::lock_guard lock(Layer().lock);
    // Runs with the lock held, so the function must not call window procedures.
    return function(window);
}

PixelRegion AreaOf(const WindowRecord& window, const RECT* rect)
{
    PixelRegion area(ClientRectOf(window));
    if (rect != nullptr)
    {
        area.Intersect(*rect);
    }
    return area;
}

// Lets the window and its descendants have WM_PAINT again in this cycle.
void AllowRepaint(WindowRecord* window)
{
    if (window->paint != nullptr)
    {
        // Thread cycles start at 1 and only grow, so 0 does not match the current one.
        window->paint->paintedCycle = 0;
    }
    for (WindowRecord* child : window->children)
    {
        AllowRepaint(child);
    }
}
} // namespace

PaintState& PaintStateOf(WindowRecord& window)
{
    if (window.paint == nullptr)
    {
        window.paint = std::make_shared<PaintState>();
    }
    return *window.paint;
}

// Recurses down the tree, translating the area into each child's coordinates. Nothing is marked or
// passed on when redraw is off or the clipped area is empty. noChildren wins over allChildren, and
// allChildren overrides WS_CLIPCHILDREN on the way down.
void InvalidateLocked(WindowRecord* window, const PixelRegion& area, bool erase, bool noChildren,
                      bool allChildren)
{
    if (window->messageOnly || window->foreign)
    {
        return;
    }
    PaintState& state = PaintStateOf(*window);
    if (state.redrawOff)
    {
        return;
    }
    PixelRegion clipped = area;
    clipped.Intersect(ClientRectOf(*window));
    if (clipped.Empty())
    {
        return;
    }
    state.update.Union(clipped);
    // Once asked for, erasing stays pending; a later call without erase does not cancel it.
    state.erase = state.erase || erase;
    if (noChildren || (!allChildren && (window->style & WS_CLIPCHILDREN) != 0))
    {
        return;
    }
    // Hidden children are marked too; FindPaintable skips them until they are shown.
    for (WindowRecord* child : window->children)
    {
        const POINT origin = ClientOrigin(*child);
        PixelRegion childArea = clipped;
        // Area {50, 20, 120, 60} with a child origin of (100, 40) gives {-50, -20, 20, 20}, which
        // the call below clips to {0, 0, 20, 20} or less if the child is smaller.
        childArea.Translate(-origin.x, -origin.y);
        InvalidateLocked(child, childArea, erase, false, allChildren);
    }
}

// Marks the part of each visible child that its parent has just drawn over. The painted area is in
// the parent's client coordinates, as is each child's rect.
void RepairChildrenLocked(WindowRecord* window, const PixelRegion& painted)
{
    if ((window->style & WS_CLIPCHILDREN) != 0)
    {
        return;
    }
    for (WindowRecord* child : window->children)
    {
        if ((child->style & WS_VISIBLE) == 0)
        {
            continue;
        }
        PixelRegion covered = painted;
        covered.Intersect(child->rect);
        if (covered.Empty())
        {
            continue;
        }
        const POINT origin = ClientOrigin(*child);
        covered.Translate(-origin.x, -origin.y);
        // Everything under the painted area was drawn over, grandchildren
        // included; they paint again in this cycle.
        InvalidateLocked(child, covered, true, false, true);
        AllowRepaint(child);
    }
}

// Hands the pending area to the painter: region and erase flag are copied out and reset under one
// lock, so anything invalidated during the painting starts a fresh region and is not lost.
bool TakeUpdateRegion(HWND hwnd, PixelRegion& region, bool& erase)
{
    WindowRecord* const window = OwnWindow(hwnd);
    if (window == nullptr)
    {
        return false;
    }
    std::lock_guard lock(Layer().lock);
    PaintState& state = PaintStateOf(*window);
    region = state.update;
    // The stored region can exceed the client area after a scroll or a shrink.
    region.Intersect(ClientRectOf(*window));
    erase = state.erase;
    state.update.Clear();
    state.erase = false;
    return true;
}

bool NextPaintMessage(ThreadContext& thread, MSG& message, HWND filter, bool remove)
{
    std::lock_guard lock(Layer().lock);
    for (WindowRecord* top : Layer().topLevels)
    {
        if (top->thread != &thread)
        {
            continue;
        }
        WindowRecord* const found = FindPaintable(top, thread.paintCycle);
        if (found == nullptr || !PassesWindowFilter(found->handle, filter))
        {
            continue;
        }
        // A peek leaves the window eligible. The update region is not touched either way; it stays
        // until something validates or takes it.
        if (remove)
        {
            found->paint->paintedCycle = thread.paintCycle;
        }
        message = MSG{found->handle, WM_PAINT, 0, 0, static_cast<DWORD>(Now()), POINT{}};
        return true;
    }
    return false;
}

void BeginPaintCycle(ThreadContext& thread)
{
    ++thread.paintCycle;
}

// Call it after the window's rect and style have changed: the new state is read from the record
// and the old one comes in as arguments, with oldRect in the parent's client coordinates.
void RepaintAfterChangeLocked(WindowRecord* window, const RECT& oldRect, bool wasVisible)
{
    if (window->messageOnly || window->foreign)
    {
        return;
    }
    const bool visible = (window->style & WS_VISIBLE) != 0;
    const bool sameSize = oldRect.right - oldRect.left == window->rect.right - window->rect.left &&
                          oldRect.bottom - oldRect.top == window->rect.bottom - window->rect.top;
    if (IsCompositionRoot(*window) && visible == wasVisible && sameSize)
    {
        // A root keeps its pixels in its own backing store wherever it goes.
        return;
    }
    if (visible)
    {
        InvalidateLocked(window, PixelRegion(ClientRectOf(*window)), true, false, false);
    }
    if (wasVisible && window->parent != nullptr && !window->parent->foreign)
    {
        WindowRecord* const parent = window->parent;
        PixelRegion uncovered(oldRect);
        if ((window->style & WS_VISIBLE) != 0)
        {
            // Moving from {0, 0, 100, 50} to {30, 0, 130, 50} leaves {0, 0, 30, 50}; a window now
            // hidden leaves its full old area.
            uncovered.Subtract(window->rect);
        }
        // Children are left out because the loop below marks the siblings, each with its own part,
        // and the window itself was handled above.
        InvalidateLocked(parent, uncovered, true, true, false);
        // Siblings below the old area show again.
        for (WindowRecord* sibling : parent->children)
        {
            if (sibling == window || (sibling->style & WS_VISIBLE) == 0)
            {
                continue;
            }
            PixelRegion under = uncovered;
            under.Intersect(sibling->rect);
            const POINT origin = ClientOrigin(*sibling);
            under.Translate(-origin.x, -origin.y);
            InvalidateLocked(sibling, under, true, false, false);
        }
    }
}
} // namespace wl::detail

namespace wl
{
using detail::PixelRegion;
using detail::WindowRecord;

// Only records the area; the painting follows through the queue or UpdateWindow.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    return detail::WithOwnWindow(hwnd,
                                 [&](WindowRecord* window)
                                 {
                                     detail::InvalidateLocked(window, detail::AreaOf(*window, rect),
                                                              erase != 0, false, false);
                                     return 1;
                                 });
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase)
{
    PixelRegion area;
    if (region != nullptr && !detail::ReadRegion(region, area))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return detail::WithOwnWindow(hwnd,
                                 [&](WindowRecord* window)
                                 {
                                     if (region == nullptr)
                                     {
                                         area = detail::AreaOf(*window, nullptr);
                                     }
                                     detail::InvalidateLocked(window, area, erase != 0, false, false);
                                     return 1;
                                 });
}

// Works on this window alone: children keep their own update regions.
BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    return detail::WithOwnWindow(hwnd,
                                 [&](WindowRecord* window)
                                 {
                                     detail::PaintState& state = detail::PaintStateOf(*window);
                                     if (rect == nullptr)
                                     {
                                         state.update.Clear();
                                         state.erase = false;
                                     }
                                     else
                                     {
                                         state.update.Subtract(*rect);
                                     }
                                     return 1;
                                 });
}

BOOL ValidateRgn(HWND hwnd, HRGN region)
{
    PixelRegion area;
    if (region == nullptr)
    {
        return ValidateRect(hwnd, nullptr);
    }
    if (!detail::ReadRegion(region, area))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return detail::WithOwnWindow(hwnd,
                                 [&](WindowRecord* window)
                                 {
                                     detail::PaintStateOf(*window).update.Subtract(area);
                                     return 1;
                                 });
}

// Copies the update region without consuming it, so the WM_PAINT still comes; the last argument is
// ignored.
int GetUpdateRgn(HWND hwnd, HRGN region, BOOL)
{
    PixelRegion update;
    const BOOL found = detail::WithOwnWindow(hwnd,
                                             [&](WindowRecord* window)
                                             {
                                                 update = detail::PaintStateOf(*window).update;
                                                 return 1;
                                             });
    if (found == 0 || !detail::WriteRegion(region, update))
    {
        return ERROR_REGION;
    }
    return detail::KindOf(update);
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL)
{
    PixelRegion update;
    // The result is not needed: if the window is not found, update stays empty and the function
    // returns 0.
    detail::WithOwnWindow(hwnd,
                          [&](WindowRecord* window)
                          {
                              update = detail::PaintStateOf(*window).update;
                              return 1;
                          });
    if (rect != nullptr)
    {
        *rect = update.Box();
    }
    return update.Empty() ? 0 : 1;
}

// A region takes precedence over the rect, RDW_FRAME widens a rect to the whole client area, and
// RDW_INVALIDATE wins over RDW_VALIDATE.
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags)
{
    PixelRegion area;
    if (region != nullptr && !detail::ReadRegion(region, area))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const BOOL done = detail::WithOwnWindow(
        hwnd,
        [&](WindowRecord* window)
        {
            if (region == nullptr)
            {
                area = detail::AreaOf(*window, (flags & RDW_FRAME) != 0 ? nullptr : rect);
            }
            if ((flags & RDW_INVALIDATE) != 0)
            {
                detail::InvalidateLocked(window, area, (flags & RDW_ERASE) != 0,
                                         (flags & RDW_NOCHILDREN) != 0, (flags & RDW_ALLCHILDREN) != 0);
            }
            else if ((flags & RDW_VALIDATE) != 0)
            {
                detail::PaintState& state = detail::PaintStateOf(*window);
                state.update.Subtract(area);
                if ((flags & RDW_NOERASE) != 0 || state.update.Empty())
                {
                    state.erase = false;
                }
            }
            return 1;
        });
    // Done once the lock is released, since UpdateWindow takes it again and runs the window
    // procedure. RDW_ERASENOW leads to a full WM_PAINT as well.
    if (done != 0 && (flags & (RDW_UPDATENOW | RDW_ERASENOW)) != 0)
    {
        UpdateWindow(hwnd);
    }
    return done;
}

// Paints synchronously, bypassing the queue, and sends WM_PAINT to this window only, not to its
// children. Having nothing to paint or not being shown counts as success.
BOOL UpdateWindow(HWND hwnd)
{
    WindowRecord* const window = detail::OwnWindow(hwnd);
    if (window == nullptr)
    {
        return 0;
    }
    std::shared_ptr<WindowRecord> keep;
    {
        std::lock_guard lock(detail::Layer().lock);
        if (!detail::NeedsPaint(*window) || !detail::IsShownLocked(*window))
        {
            return 1;
        }
        // Counts as this cycle's paint, so NextPaintMessage does not offer a second one if the
        // procedure leaves the region unvalidated.
        window->paint->paintedCycle = window->thread->paintCycle;
        // The procedure may destroy the window, so the record is held until the call returns.
        keep = detail::KeepAlive(window);
    }
    detail::CallProcedure(keep, WM_PAINT, 0, 0, MessageKind::Paint);
    return 1;
}
} // namespace wl
