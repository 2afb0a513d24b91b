#pragma once

#include "windowing/core/PixelRegion.h"
#include "windowing/core/Types.h"

#include <cairo.h>

#include <optional>
#include <thread>
#include <vector>

namespace wl::detail
{
enum class DcKind
{
    Window,
    Memory,
    // GetDC(NULL): a reference for compatible DCs and bitmaps; draws nothing.
    Screen
};

// The state SaveDC keeps.
struct DcState
{
    POINT viewport;
    std::optional<PixelRegion> appClip;
    HBITMAP bitmap = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = 2;
};

// The record behind a device context handle; it belongs to the thread
// that made it.
struct DeviceContext
{
    HDC handle = nullptr;
    std::thread::id thread = std::this_thread::get_id();
    DcKind kind = DcKind::Memory;
    HWND hwnd = nullptr;
    // The window's own DC (CS_OWNDC): ReleaseDC keeps it.
    bool own = false;
    // Window DCs: the root's backing store (a reference) and the client
    // origin in it.
    cairo_surface_t* windowSurface = nullptr;
    POINT origin;
    // The client origin in the DC's coordinates: zero but for GetWindowDC.
    POINT clientOffset;
    // Device coordinates.
    PixelRegion systemClip;
    DcState state;
    std::vector<DcState> saved;
};

// A window DC whose system clip is the window's visible area (within the
// limit, client coordinates, when given): a new one, or the window's own DC
// (CS_OWNDC) brought up to date with its state kept. Null for no window.
HDC WindowDC(HWND hwnd, const PixelRegion* limit);
// Selects a bitmap (null: none) into a memory DC, flushing the one it
// replaces; false for a bitmap selected into another DC.
bool SelectBitmap(DeviceContext& dc, HBITMAP bitmap);
// The DC's effective clip (system and application), device coordinates.
PixelRegion EffectiveClip(const DeviceContext& dc);
// The surface a DC draws on and the device origin in it; null when it draws
// nothing.
cairo_surface_t* TargetOf(DeviceContext& dc, POINT& origin);

// Records drawing on the DC's target: the root's dirty region for window
// DCs, the shadow for bitmaps.
void MarkDrawn(DeviceContext& dc, const PixelRegion& deviceArea);

void SetSourceColor(cairo_t* cairo, COLORREF color);
} // namespace wl::detail
