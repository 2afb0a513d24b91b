/*
 * Scrolls a window's whole client area by copying the pixels that stay visible within the backing
 * store, then marking the strip left behind for repainting. Child windows and the pending update
 * region shift by the same amount, all under one hold of the layer lock. The children are told
 * through WM_MOVE only after the lock is released.
 */
#include "windowing/core/UpdateRegion.h"

#include "windowing/core/Compositor.h"
#include "windowing/core/ErrorCodes.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/Messages.h"
#include "windowing/core/PaintInternals.h"
#include "windowing/core/TreeInternals.h"
#include "windowing/core/WindowRecord.h"

#include <cairo.h>

#include <memory>
#include <vector>

namespace wl
{
namespace
{
using detail::PixelRegion;
using detail::WindowRecord;

// Copies the region's pixels of the store (root coordinates) by (dx, dy).
void MovePixels(cairo_surface_t* store, const PixelRegion& target, int dx, int dy)
{
    // Source and destination overlap in a scroll, so the store is first copied whole; painting it
    // straight onto itself could read pixels already overwritten.
    cairo_surface_t* const copy =
        cairo_surface_create_similar_image(store, CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(store),
                                           cairo_image_surface_get_height(store));
    cairo_t* const toCopy = cairo_create(copy);
    cairo_set_source_surface(toCopy, store, 0, 0);
    cairo_set_operator(toCopy, CAIRO_OPERATOR_SOURCE);
    cairo_paint(toCopy);
    cairo_destroy(toCopy);
    cairo_t* const back = cairo_create(store);
    for (const RECT& rect : target.Rects())
    {
        cairo_rectangle(back, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    }
    cairo_clip(back);
    // The clip holds destination pixels: with dy = -20, row 0 is filled from row 20 of the copy.
    cairo_set_source_surface(back, copy, dx, dy);
    cairo_set_operator(back, CAIRO_OPERATOR_SOURCE);
    cairo_paint(back);
    cairo_destroy(back);
    cairo_surface_destroy(copy);
}
} // namespace

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip)
{
    WindowRecord* const window = detail::OwnWindow(hwnd);
    if (window == nullptr)
    {
        return 0;
    }
    if (scroll != nullptr || clip != nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::vector<std::pair<std::shared_ptr<WindowRecord>, POINT>> moved;
    {
        std::lock_guard lock(detail::Layer().lock);
        // The pixels that show the window and its children move with them.
        const PixelRegion visible = detail::VisibleRegionLocked(window, false);
        // This is where the surviving pixels land: for a visible area 100 rows high and dy = -20
        // it is rows 0 to 79, and rows 80 to 99 become the uncovered part below.
        PixelRegion kept = visible;
        kept.Translate(dx, dy);
        kept.Intersect(visible);
        if (cairo_surface_t* const store = detail::BackingStoreLocked(window))
        {
            const POINT origin = detail::OriginInRoot(*window);
            PixelRegion target = kept;
            target.Translate(origin.x, origin.y);
            cairo_surface_flush(store);
            MovePixels(store, target, dx, dy);
            cairo_surface_mark_dirty(store);
            cairo_surface_destroy(store);
            detail::AddDirtyLocked(window, kept);
        }
        for (WindowRecord* child : window->children)
        {
            child->rect = RECT{child->rect.left + dx, child->rect.top + dy, child->rect.right + dx,
                               child->rect.bottom + dy};
            // The shared pointer keeps the child's record alive while procedures run without the
            // lock, as an earlier WM_MOVE handler may destroy it.
            moved.emplace_back(detail::KeepAlive(child), detail::ClientOrigin(*child));
        }
        detail::PaintState& state = detail::PaintStateOf(*window);
        // Areas already awaiting paint move with their pixels; what is pushed outside the client
        // area is cut off when TakeUpdateRegion reads the region.
        state.update.Translate(dx, dy);
        PixelRegion uncovered = visible;
        uncovered.Subtract(kept);
        detail::InvalidateLocked(window, uncovered, true, false, false);
    }
    for (const auto& [child, origin] : moved)
    {
        detail::CallProcedure(child, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y), MessageKind::Sent);
    }
    return 1;
}
} // namespace wl
