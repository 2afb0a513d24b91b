/*
 * Gives each composition root an off-screen image, works out which part of a window shows in it,
 * and carries the state of the window tree over to native windows. Drawing code takes a clip
 * region and the backing store, then reports what it changed through AddDirtyLocked.
 * PresentDirtyRoots later creates or updates the native windows under the layer lock, takes the
 * collected dirty areas, and copies them to the screen after the lock is released. The
 * CompositionRoot record links these steps: it holds the image, the dirty region and the values
 * last given to the back-end, so that only differences are sent.
 */
#include "windowing/core/Compositor.h"

#include "windowing/core/Backend.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/PaintInternals.h"
#include "windowing/core/Styles.h"
#include "windowing/core/ThreadContext.h"
#include "windowing/core/TreeInternals.h"
#include "windowing/core/WindowRecord.h"

#include <cairo.h>

#include <algorithm>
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

// Compares each field of RootProperties. A field added there must be added here too, or a change
// to it alone would not reach an existing native window.
bool SameProperties(const RootProperties& a, const RootProperties& b)
{
    const RootDecorations& x = a.decorations;
    const RootDecorations& y = b.decorations;
    return a.kind == b.kind && a.title == b.title && x.frame == y.frame && x.close == y.close &&
           x.minimise == y.minimise && x.maximise == y.maximise && x.resize == y.resize &&
           a.transientFor == b.transientFor && a.modal == b.modal && a.above == b.above &&
           a.opacity == b.opacity && a.minSize.cx == b.minSize.cx && a.minSize.cy == b.minSize.cy &&
           a.maxSize.cx == b.maxSize.cx && a.maxSize.cy == b.maxSize.cy;
}

// Lists a parent before its descendants and searches below windows that are not native-backed
// themselves, so nested ones are found at any depth.
void CollectNativeBacked(WindowRecord* window, std::vector<WindowRecord*>& found)
{
    for (WindowRecord* child : window->children)
    {
        if (child->nativeBacked && !child->destroying)
        {
            found.push_back(child);
        }
        CollectNativeBacked(child, found);
    }
}

// Realises, moves, maps and unmaps the native-backed windows of a realised
// root.
void ConfigureNativeBackedLocked(Backend& backend, WindowRecord* root, std::uint64_t rootId)
{
    std::vector<WindowRecord*> natives;
    CollectNativeBacked(root, natives);
    for (WindowRecord* window : natives)
    {
        const POINT origin = OriginInRoot(*window);
        const SIZE size = ClientSize(*window);
        // An empty client area still gets one pixel each way: size 0 x 0 at (10, 20) becomes {10,
        // 20, 11, 21}. The coordinates are the root's, because nested native windows too are made
        // directly in the root's native window.
        const RECT rect{origin.x, origin.y, origin.x + std::max<LONG>(size.cx, 1),
                        origin.y + std::max<LONG>(size.cy, 1)};
        const bool visible = IsShownLocked(*window);
        if (window->nativeId == 0)
        {
            window->nativeId = backend.RealizeNativeChild(window->handle, rootId, rect, window->nativeVisual);
            window->nativeRect = rect;
            window->nativeMapped = false;
            // The id stays 0 after a failure, so the next pass tries again.
            if (window->nativeId == 0)
            {
                continue;
            }
            // Raised only when new; the later Configure call passes false and leaves the stacking
            // order alone.
            backend.Configure(window->nativeId, rect, visible, true);
            window->nativeMapped = visible;
        }
        else if (visible != window->nativeMapped || !SameRect(rect, window->nativeRect))
        {
            backend.Configure(window->nativeId, rect, visible, false);
            window->nativeRect = rect;
            window->nativeMapped = visible;
        }
    }
}

// A snapshot of one root's pending output, holding its own surface reference, so that presenting
// needs neither the layer lock nor the window record.
struct PresentWork
{
    std::uint64_t nativeId = 0;
    cairo_surface_t* surface = nullptr;
    std::vector<RECT> dirty;
};
} // namespace

// Drops only this object's reference to the image. The native window is not destroyed here;
// ReleaseComposition does that.
CompositionRoot::~CompositionRoot()
{
    if (surface != nullptr)
    {
        cairo_surface_destroy(surface);
    }
}

bool IsCompositionRoot(const WindowRecord& window)
{
    return !window.messageOnly && !window.foreign && (window.parent == nullptr || window.parent->foreign);
}

WindowRecord* CompositionRootOf(WindowRecord* window)
{
    // Ends with null for a foreign window itself and for a chain whose top is a message-only
    // window.
    for (WindowRecord* current = window; current != nullptr && !current->foreign; current = current->parent)
    {
        if (IsCompositionRoot(*current))
        {
            return current;
        }
    }
    return nullptr;
}

POINT OriginInRoot(const WindowRecord& window)
{
    POINT origin{};
    // The window must have a composition root, since the walk follows parents without a null
    // check. A window at (5, 5) in a child at (10, 20) of the root gives (15, 25).
    for (const WindowRecord* current = &window; !IsCompositionRoot(*current); current = current->parent)
    {
        const POINT step = ClientOrigin(*current);
        origin.x += step.x;
        origin.y += step.y;
    }
    return origin;
}

bool IsShownLocked(const WindowRecord& window)
{
    // A foreign ancestor ends the walk, so an embedded root counts as shown whatever the state of
    // its host window.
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
    // Each turn moves one level up and re-expresses that parent in the starting window's
    // coordinates. With the window at (10, 20) in a 100 x 80 parent, offset is (-10, -20) and the
    // region is cut to {-10, -20, 90, 60}.
    for (WindowRecord* current = window; !IsCompositionRoot(*current); current = current->parent)
    {
        const POINT origin = ClientOrigin(*current);
        offset.x -= origin.x;
        offset.y -= origin.y;
        WindowRecord* const parent = current->parent;
        // Children are listed topmost first, so those before the current window lie above it and
        // cover it; the search stops on reaching the window itself.
        for (const WindowRecord* sibling : parent->children)
        {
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
    // The root test must come first: the clipping walk below relies on finding a root.
    if (CompositionRootOf(window) == nullptr || !IsShownLocked(*window))
    {
        return PixelRegion();
    }
    const SIZE size = ClientSize(*window);
    PixelRegion region(RECT{0, 0, size.cx, size.cy});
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
    if (CompositionRootOf(window) == nullptr || !IsShownLocked(*window) || IsCompositionRoot(*window))
    {
        return PixelRegion();
    }
    const SIZE size = ClientSize(*window);
    const RECT insets = NonClientInsets(*window);
    // The client area starts at (0, 0), so the frame has negative coordinates: a 100 x 50 client
    // with insets of 2, 20, 2 and 2 gives {-2, -20, 102, 52}.
    PixelRegion region(RECT{-insets.left, -insets.top, size.cx + insets.right, size.cy + insets.bottom});
    ClipToAncestorsLocked(window, region);
    return region;
}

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
    // The store is kept while the root's client size matches, so its pixels survive from one
    // drawing to the next.
    if (composition.surface == nullptr || cairo_image_surface_get_width(composition.surface) != size.cx ||
        cairo_image_surface_get_height(composition.surface) != size.cy)
    {
        cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.cx, size.cy);
        // Cairo reports failure through the surface's status, not a null pointer. On failure the
        // old store, if there is one, stays in place.
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        {
            cairo_surface_destroy(surface);
            return nullptr;
        }
        // Only a replaced store needs its windows repainted by this call, as its pixels are lost.
        // Others who hold a reference to the old image can go on using it.
        if (composition.surface != nullptr)
        {
            cairo_surface_destroy(composition.surface);
            InvalidateLocked(root, PixelRegion(RECT{0, 0, size.cx, size.cy}), true, false, true);
        }
        composition.surface = surface;
        // Replaces the old dirty region, which was measured against the old size, with the whole
        // new store.
        composition.dirty = PixelRegion(RECT{0, 0, size.cx, size.cy});
    }
    // The caller owns this extra reference and must release it with cairo_surface_destroy.
    return cairo_surface_reference(composition.surface);
}

void AddDirtyLocked(WindowRecord* window, const PixelRegion& area)
{
    WindowRecord* const root = CompositionRootOf(window);
    // Nothing is lost by returning early when there is no composition yet: making the store marks
    // all of it dirty.
    if (root == nullptr || root->composition == nullptr)
    {
        return;
    }
    const POINT origin = OriginInRoot(*window);
    PixelRegion moved = area;
    moved.Translate(origin.x, origin.y);
    root->composition->dirty.Union(moved);
}

RootProperties RootPropertiesLocked(const WindowRecord& root)
{
    RootProperties properties;
    properties.title = root.text;
    // WS_CAPTION consists of several bits, among them WS_BORDER, so a plain non-zero test would
    // take a merely bordered window for a captioned one.
    const bool caption = (root.style & WS_CAPTION) == WS_CAPTION;
    const WindowRecord* const owner = root.owner != nullptr ? FindLocked(root.owner) : nullptr;
    const UINT classStyle = root.windowClass->style;
    // The first match wins, so a menu class with WS_EX_TOOLWINDOW is still a PopupMenu.
    if ((classStyle & CS_WL_MENUPOPUP) != 0)
    {
        properties.kind = RootKind::PopupMenu;
    }
    else if ((classStyle & CS_WL_DROPDOWN) != 0)
    {
        properties.kind = RootKind::PopupCombo;
    }
    else if ((classStyle & CS_WL_TOOLTIP) != 0)
    {
        properties.kind = RootKind::Tooltip;
    }
    else if ((root.exStyle & WS_EX_TOOLWINDOW) != 0)
    {
        properties.kind = RootKind::Utility;
    }
    else if (owner != nullptr && caption && (root.style & WS_POPUP) != 0)
    {
        properties.kind = RootKind::Dialog;
    }
    RootDecorations& decorations = properties.decorations;
    decorations.frame = caption || (root.style & WS_BORDER) != 0;
    decorations.close = (root.style & WS_SYSMENU) != 0 && (classStyle & CS_NOCLOSE) == 0;
    decorations.minimise = (root.style & WS_MINIMIZEBOX) != 0;
    decorations.maximise = (root.style & WS_MAXIMIZEBOX) != 0;
    decorations.resize = (root.style & WS_THICKFRAME) != 0;
    // Equal limits pin a root without WS_THICKFRAME to its present client size; they follow when
    // the program itself resizes it. A resizable root keeps zero limits.
    if (!decorations.resize)
    {
        properties.minSize = ClientSize(root);
        properties.maxSize = properties.minSize;
    }
    if (owner != nullptr)
    {
        // The owner may be a child window, so its top-level window is named instead. The id is 0
        // while that one has no native window; a later pass sees the difference and sends the real
        // id.
        const WindowRecord* const ownerTop = RootOf(const_cast<WindowRecord*>(owner));
        properties.transientFor = NativeIdLocked(*ownerTop);
        properties.modal = (ownerTop->style & WS_DISABLED) != 0;
    }
    properties.above = (root.exStyle & WS_EX_TOPMOST) != 0;
    properties.opacity = root.alpha;
    return properties;
}

std::uint64_t NativeIdLocked(const WindowRecord& window)
{
    if (window.foreign || window.nativeBacked)
    {
        return window.nativeId;
    }
    return window.composition != nullptr ? window.composition->nativeId : 0;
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
        // Bottom-most first: owners are realised before the windows they own
        // (which name them as transient-for) and stack below them.
        const std::vector<WindowRecord*>& topLevels = Layer().topLevels;
        for (auto it = topLevels.rbegin(); it != topLevels.rend(); ++it)
        {
            WindowRecord* const top = *it;
            if (top->thread != &thread)
            {
                continue;
            }
            // A foreign window is not drawn here, but its direct children are the embedded roots.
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
            // Called only to create the store, so the returned reference is released at once. A
            // root that has not been shown yet gets no store.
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
            const bool embedded = root->parent != nullptr;
            // The native window is made when the root is first visible and is kept when it is
            // hidden later. Storing the properties given here avoids sending them again just
            // below.
            if (visible && composition.nativeId == 0)
            {
                RootSpec spec;
                spec.rect = rect;
                spec.parent = embedded ? root->parent->nativeId : 0;
                spec.properties = RootPropertiesLocked(*root);
                backend->OpenThreadConnection();
                composition.nativeId = backend->RealizeRoot(root->handle, spec);
                composition.properties = spec.properties;
            }
            // After a failed creation the dirty region is left as it is, and the next pass tries
            // again.
            if (composition.nativeId == 0)
            {
                continue;
            }
            if (!embedded)
            {
                const RootProperties properties = RootPropertiesLocked(*root);
                if (!SameProperties(properties, composition.properties))
                {
                    backend->SetRootProperties(composition.nativeId, properties);
                    composition.properties = properties;
                }
            }
            // Needs the root's native id, so it must follow the root's creation.
            ConfigureNativeBackedLocked(*backend, root, composition.nativeId);
            if (visible != composition.mapped || !SameRect(rect, composition.presentedRect))
            {
                backend->Configure(composition.nativeId, rect, visible, false);
                composition.mapped = visible;
                composition.presentedRect = rect;
            }
            // A hidden root keeps its dirty areas, which are presented once it is visible again.
            if (!visible || composition.dirty.Empty())
            {
                continue;
            }
            work.push_back(PresentWork{composition.nativeId, cairo_surface_reference(composition.surface),
                                       composition.dirty.Rects()});
            // Cleared under the same lock that covered the copy, so areas added afterwards wait
            // for the next pass and are not lost.
            composition.dirty.Clear();
        }
    }
    for (PresentWork& item : work)
    {
        // Cairo requires a flush before an image's pixels are read directly, so pending drawing is
        // completed first.
        cairo_surface_flush(item.surface);
        backend->Present(item.nativeId, item.surface, item.dirty);
        cairo_surface_destroy(item.surface);
    }
}

void ReleaseComposition(WindowRecord* window)
{
    std::shared_ptr<CompositionRoot> composition;
    std::uint64_t nativeChild = 0;
    {
        std::lock_guard lock(Layer().lock);
        // Ownership is taken under the lock and the native windows are destroyed after it is
        // released. A second call finds nothing left and does nothing.
        composition.swap(window->composition);
        if (window->nativeBacked)
        {
            nativeChild = window->nativeId;
            window->nativeId = 0;
        }
    }
    Backend* const backend = Layer().backend.load();
    if (nativeChild != 0 && backend != nullptr)
    {
        backend->Destroy(nativeChild);
    }
    if (composition != nullptr && composition->nativeId != 0 && backend != nullptr)
    {
        backend->Destroy(composition->nativeId);
    }
}
} // namespace wl::detail
