#pragma once

#include "windowing/core/PixelRegion.h"
#include "windowing/core/Types.h"

#include <cstdint>

// Update regions and painting order inside the layer's core.
namespace wl::detail
{
struct WindowRecord;
class ThreadContext;

struct PaintState
{
    // Client coordinates.
    PixelRegion update;
    bool erase = false;
    // WM_SETREDRAW(FALSE): no invalidation, no WM_PAINT.
    bool redrawOff = false;
    // The thread's paint cycle in which the window last got WM_PAINT.
    std::uint64_t paintedCycle = 0;
};

// The caller holds the layer lock.
PaintState& PaintStateOf(WindowRecord& window);

// Adds the area (client coordinates) to the window's update region; children
// follow unless the window clips them (or allChildren / noChildren decide).
// The caller holds the layer lock.
void InvalidateLocked(WindowRecord* window, const PixelRegion& area, bool erase, bool noChildren,
                      bool allChildren);
// After a parent without WS_CLIPCHILDREN painted the area (its client
// coordinates): the children under it are invalidated so that they paint
// over it again.
void RepairChildrenLocked(WindowRecord* window, const PixelRegion& painted);
// Takes the update region for BeginPaint: answers it with the erase flag and
// validates the window.
bool TakeUpdateRegion(HWND hwnd, PixelRegion& region, bool& erase);

// The next WM_PAINT of the thread, parents before children; remove marks
// the window as painted in this cycle.
bool NextPaintMessage(ThreadContext& thread, MSG& message, HWND filter, bool remove);
// A new pump or wait: every window with an update region may paint again.
void BeginPaintCycle(ThreadContext& thread);

// Invalidates what showing, hiding, moving or sizing the window changed:
// the whole window when visible, and its old area in the parent. The caller
// holds the layer lock.
void RepaintAfterChangeLocked(WindowRecord* window, const RECT& oldRect, bool wasVisible);
} // namespace wl::detail
