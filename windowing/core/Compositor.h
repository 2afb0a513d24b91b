#pragma once

#include "windowing/core/Backend.h"
#include "windowing/core/PixelRegion.h"
#include "windowing/core/Types.h"

#include <cstdint>

typedef struct _cairo_surface cairo_surface_t;

// Composition: every composition root (a top-level window, or a window whose
// parent is a foreign window) owns an RGB24 backing store of its client size
// in device pixels; its descendants draw straight into it. Dirty areas are
// presented at the end of every pump.
namespace wl::detail
{
struct WindowRecord;
class ThreadContext;

struct CompositionRoot
{
    CompositionRoot() = default;
    CompositionRoot(const CompositionRoot&) = delete;
    CompositionRoot& operator=(const CompositionRoot&) = delete;
    ~CompositionRoot();

    cairo_surface_t* surface = nullptr;
    // Root client coordinates.
    PixelRegion dirty;
    std::uint64_t nativeId = 0;
    bool mapped = false;
    RECT presentedRect;
    // The properties last given to the native window.
    RootProperties properties;
};

// The caller holds the layer lock for all of these.
bool IsCompositionRoot(const WindowRecord& window);
WindowRecord* CompositionRootOf(WindowRecord* window);
// The window's client origin in its root's backing store.
POINT OriginInRoot(const WindowRecord& window);
// Whether the window and its ancestors up to its root are visible.
bool IsShownLocked(const WindowRecord& window);
// The part of the client area that shows in the root (client coordinates):
// inside the ancestors, without siblings above, without children when the
// window has WS_CLIPCHILDREN (or clipChildren asks for it).
PixelRegion VisibleRegionLocked(WindowRecord* window, bool clipChildren);
// The part of the whole window (frame included, client coordinates) that
// shows in its root; empty for a root, whose frame lies outside its store.
PixelRegion VisibleFrameRegionLocked(WindowRecord* window);
// The root's backing store at the root's client size (a new reference),
// made or remade as needed; a remade store is invalidated whole. Null for a
// window without a root or with an empty client area.
cairo_surface_t* BackingStoreLocked(WindowRecord* window);
// Adds an area of the window (client coordinates) to its root's dirty
// region.
void AddDirtyLocked(WindowRecord* window, const PixelRegion& area);

// What the root is to the window manager, from its styles, class, owner and
// opacity; a root whose owner is disabled is modal.
RootProperties RootPropertiesLocked(const WindowRecord& root);
// The native window of a root, a native-backed window or a foreign window;
// 0 for none yet.
std::uint64_t NativeIdLocked(const WindowRecord& window);

// Realises, maps and presents the calling thread's roots with dirty areas.
void PresentDirtyRoots(ThreadContext& thread);
// A window going away: its root's native window is destroyed.
void ReleaseComposition(WindowRecord* window);
} // namespace wl::detail
