/*
 * Gives each composition root one cairo image surface that its window tree shares, and brings the
 * changed parts to the display back-end. BackingStoreLocked hands out the surface, AddDirtyLocked
 * collects changed areas in root coordinates, and PresentDirtyRoots realizes, configures and
 * presents the roots of a thread. The region functions work out which pixels of the shared surface
 * a window may draw. Functions ending in Locked expect the caller to hold the layer lock.
 */
#include "gui/platform/core/Compositor.h"

#include "gui/platform/core/Backend.h"
#include "gui/platform/core/LayerState.h"
#include "gui/platform/core/PaintInternals.h"
#include "gui/platform/core/Styles.h"
#include "gui/platform/core/ThreadContext.h"
#include "gui/platform/core/TreeInternals.h"
#include "gui/platform/core/WindowRecord.h"

#include <cairo.h>

#include <memory>
#include <vector>

namespace wl::detail
{
namespace
{
bool Visible(const WindowRecord& window)
{
    return (window.style & WS_VISIBLE) != 0;
}

RECT Offset(RECT rect, POINT by)
{
    return RECT{rect.left + by.x, rect.top + by.y, rect.right + by.x, rect.bottom + by.y};
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The client rectangle of a root on the screen.
RECT ScreenClientRect(const WindowRecord& root)
{
    const POINT origin = ClientOriginOnScreen(root);
    const SIZE size = ClientSize(root);
    return RECT{origin.x, origin.y, origin.x + size.cx, origin.y + size.cy};
}

// One root's share of a present, gathered under the layer lock and used after it is released. It
// holds its own reference to the surface.
struct PresentWork
{
    std::uint64_t nativeId = 0;
    cairo_surface_t* surface = nullptr;
    std::vector<RECT> dirty;
};
} // namespace

CompositionRoot::~CompositionRoot()
{
    if (surface != nullptr)
    {
        cairo_surface_destroy(surface);
    }
}

// A root is a top-level window or a direct child of a foreign window. Message-only windows have
// nothing to show and foreign ones are drawn elsewhere.
bool IsCompositionRoot(const WindowRecord& window)
{
    return !window.messageOnly && !window.foreign && (window.parent == nullptr || window.parent->foreign);
}

// Null for a foreign window and for a tree whose top is message-only.
WindowRecord* CompositionRootOf(WindowRecord* window)
{
    for (WindowRecord* current = window; current != nullptr && !current->foreign; current = current->parent)
    {
        if (IsCompositionRoot(*current))
        {
            return current;
        }
    }
    return nullptr;
}

// The window must have a composition root, or the walk would run past the top of the tree. A root
// itself gives (0, 0).
POINT OriginInRoot(const WindowRecord& window)
{
    POINT origin{};
    for (const WindowRecord* current = &window; !IsCompositionRoot(*current); current = current->parent)
    {
        const POINT step = ClientOrigin(*current);
        origin.x += step.x;
        origin.y += step.y;
    }
    return origin;
}

// One hidden ancestor hides the window. The walk stops at a foreign parent, whose own visibility
// is not looked at.
bool IsShownLocked(const WindowRecord& window)
{
    for (const WindowRecord* current = &window; current != nullptr && !current->foreign;
         current = current->parent)
    {
        if (!Visible(*current))
        {
            return false;
        }
    }
    return true;
}

namespace
{
// Takes out of the region (the window's client coordinates) what its
// ancestors up to the root clip away and their children above it cover.
void ClipToAncestorsLocked(WindowRecord* window, PixelRegion& region)
{
    // The parent's client origin in the window's client coordinates.
    POINT offset{};
    for (WindowRecord* current = window; !IsCompositionRoot(*current); current = current->parent)
    {
        // With the window's client area at (10, 20) in its parent, the offset becomes (-10, -20),
        // and a parent client area of 100 x 50 clips to (-10, -20, 90, 30). Each further level
        // adds its own step.
        const POINT origin = ClientOrigin(*current);
        offset.x -= origin.x;
        offset.y -= origin.y;
        WindowRecord* const parent = current->parent;
        for (const WindowRecord* sibling : parent->children)
        {
            // Children are listed top-most first, so those before the current window lie above it
            // and those after it cover nothing of it.
            if (sibling == current)
            {
                break;
            }
            if (Visible(*sibling))
            {
                region.Subtract(Offset(sibling->rect, offset));
            }
        }
        const SIZE parentSize = ClientSize(*parent);
        region.Intersect(RECT{offset.x, offset.y, offset.x + parentSize.cx, offset.y + parentSize.cy});
    }
}
} // namespace

PixelRegion VisibleRegionLocked(WindowRecord* window, bool clipChildren)
{
    if (CompositionRootOf(window) == nullptr || !IsShownLocked(*window))
    {
        return PixelRegion();
    }
    const SIZE size = ClientSize(*window);
    PixelRegion region(RECT{0, 0, size.cx, size.cy});
    // Child areas are left out on request or by the window's own style; otherwise the window may
    // draw across its children.
    if (clipChildren || (window->style & WS_CLIPCHILDREN) != 0)
    {
        for (const WindowRecord* child : window->children)
        {
            if (Visible(*child))
            {
                region.Subtract(child->rect);
            }
        }
    }
    ClipToAncestorsLocked(window, region);
    return region;
}

PixelRegion VisibleFrameRegionLocked(WindowRecord* window)
{
    // The surface of a root covers only its client area, so a root has no frame to draw here.
    if (CompositionRootOf(window) == nullptr || !IsShownLocked(*window) || IsCompositionRoot(*window))
    {
        return PixelRegion();
    }
    const SIZE size = ClientSize(*window);
    const RECT insets = NonClientInsets(*window);
    // In client coordinates the frame starts at negative values: insets of 2 around a client area
    // of 100 x 50 give (-2, -2, 102, 52).
    PixelRegion region(RECT{-insets.left, -insets.top, size.cx + insets.right, size.cy + insets.bottom});
    ClipToAncestorsLocked(window, region);
    return region;
}

// The caller gets a reference of its own and must destroy it. Null means no root, an empty client
// area or a failed allocation; after a failure any former surface stays in use.
cairo_surface_t* BackingStoreLocked(WindowRecord* window)
{
    WindowRecord* const root = CompositionRootOf(window);
    if (root == nullptr)
    {
        return nullptr;
    }
    const SIZE size = ClientSize(*root);
    if (size.cx <= 0 || size.cy <= 0)
    {
        return nullptr;
    }
    if (root->composition == nullptr)
    {
        root->composition = std::make_shared<CompositionRoot>();
    }
    CompositionRoot& composition = *root->composition;
    // A surface cannot change its size, so a root that was resized gets a new one.
    if (composition.surface == nullptr || cairo_image_surface_get_width(composition.surface) != size.cx ||
        cairo_image_surface_get_height(composition.surface) != size.cy)
    {
        cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.cx, size.cy);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        {
            cairo_surface_destroy(surface);
            return nullptr;
        }
        if (composition.surface != nullptr)
        {
            cairo_surface_destroy(composition.surface);
            // The old pixels are not copied over, so the whole root has to be painted again.
            InvalidateLocked(root, PixelRegion(RECT{0, 0, size.cx, size.cy}), true, false, true);
        }
        composition.surface = surface;
        composition.dirty = PixelRegion(RECT{0, 0, size.cx, size.cy});
    }
    return cairo_surface_reference(composition.surface);
}

// The area comes in the window's client coordinates. Without a composition it can be dropped,
// because a new surface starts out entirely dirty.
void AddDirtyLocked(WindowRecord* window, const PixelRegion& area)
{
    WindowRecord* const root = CompositionRootOf(window);
    if (root == nullptr || root->composition == nullptr)
    {
        return;
    }
    const POINT origin = OriginInRoot(*window);
    PixelRegion moved = area;
    moved.Translate(origin.x, origin.y);
    root->composition->dirty.Union(moved);
}

void PresentDirtyRoots(ThreadContext& thread)
{
    Backend* const backend = Layer().backend.load();
    if (backend == nullptr)
    {
        return;
    }
    std::vector<PresentWork> work;
    std::vector<std::shared_ptr<WindowRecord>> keep;
    {
        std::lock_guard lock(Layer().lock);
        std::vector<WindowRecord*> roots;
        for (WindowRecord* top : Layer().topLevels)
        {
            if (top->thread != &thread)
            {
                continue;
            }
            // A foreign window has no surface here; its children are the roots.
            if (top->foreign)
            {
                for (WindowRecord* child : top->children)
                {
                    roots.push_back(child);
                }
            }
            else
            {
                roots.push_back(top);
            }
        }
        for (WindowRecord* root : roots)
        {
            // A visible root that nobody has painted yet still needs a surface to be shown. The
            // returned reference is dropped at once, as the composition keeps its own. An empty
            // client area yields none, and the next check skips the root.
            if (root->composition == nullptr && Visible(*root) && !root->destroying)
            {
                if (cairo_surface_t* const store = BackingStoreLocked(root))
                {
                    cairo_surface_destroy(store);
                }
            }
            if (root->composition == nullptr || root->composition->surface == nullptr || root->destroying)
            {
                continue;
            }
            CompositionRoot& composition = *root->composition;
            const bool visible = Visible(*root);
            const RECT rect = ScreenClientRect(*root);
            // The native window is made when the root is first visible. If that fails the id stays
            // 0, the dirty area is kept and the next call tries again.
            if (visible && composition.nativeId == 0)
            {
                RootSpec spec;
                spec.rect = rect;
                spec.parent = root->parent != nullptr ? root->parent->nativeId : 0;
                spec.properties.title = root->text;
                backend->OpenThreadConnection();
                composition.nativeId = backend->RealizeRoot(root->handle, spec);
            }
            if (composition.nativeId == 0)
            {
                continue;
            }
            // The back-end hears of position, size and visibility only when they differ from what
            // it was last told.
            if (visible != composition.mapped || !SameRect(rect, composition.presentedRect))
            {
                backend->Configure(composition.nativeId, rect, visible, false);
                composition.mapped = visible;
                composition.presentedRect = rect;
            }
            // A hidden root keeps its dirty area until it is shown.
            if (!visible || composition.dirty.Empty())
            {
                continue;
            }
            // The added reference keeps the pixels alive if the root is resized or released once
            // the lock is gone. The rectangles are copied out before the dirty area is cleared.
            work.push_back(PresentWork{composition.nativeId, cairo_surface_reference(composition.surface),
                                       composition.dirty.Rects()});
            composition.dirty.Clear();
        }
    }
    for (PresentWork& item : work)
    {
        // Cairo may hold back drawing; flushing completes it before the back-end reads the pixels.
        cairo_surface_flush(item.surface);
        backend->Present(item.nativeId, item.surface, item.dirty);
        cairo_surface_destroy(item.surface);
    }
}

void ReleaseComposition(WindowRecord* window)
{
    std::shared_ptr<CompositionRoot> composition;
    {
        std::lock_guard lock(Layer().lock);
        // Swapped out under the lock, so other threads no longer find the composition while its
        // native window is destroyed outside it. A second call finds null and destroys nothing.
        composition.swap(window->composition);
    }
    Backend* const backend = Layer().backend.load();
    if (composition != nullptr && composition->nativeId != 0 && backend != nullptr)
    {
        backend->Destroy(composition->nativeId);
    }
}
} // namespace wl::detail
