/*
 * Makes window, memory and screen DCs and keeps their state. Calls on an existing DC find its
 * record by handle; logical coordinates are moved by the viewport into device coordinates, and the
 * DC's origin then moves those to surface pixels. The system clip, set from the window or bitmap,
 * and the application clip, set by the caller, together limit drawing. MarkDrawn passes on what
 * was covered, to the window's dirty area or to the bitmap. The layer lock is held while window
 * data is read or marked.
 */
#include "windowing/gdi/DeviceContext.h"

#include "windowing/core/Compositor.h"
#include "windowing/core/ErrorCodes.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/Region.h"
#include "windowing/core/RegionObjects.h"
#include "windowing/core/Styles.h"
#include "windowing/core/TreeInternals.h"
#include "windowing/core/WindowRecord.h"
#include "windowing/gdi/DrawScope.h"
#include "windowing/gdi/GdiObjectTable.h"
#include "windowing/gdi/GdiObjects.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>

namespace wl::detail
{
namespace
{
// Stands for "no application clip" in clip arithmetic.
const RECT kEverything{INT_MIN / 4, INT_MIN / 4, INT_MAX / 4, INT_MAX / 4};

RECT Offset(const RECT& rect, POINT by)
{
    return RECT{rect.left + by.x, rect.top + by.y, rect.right + by.x, rect.bottom + by.y};
}
} // namespace

// Reuses the window's own DC when there is one and otherwise builds a new record. Both go through
// the same refresh of surface, origin and system clip, so an own DC follows the window while its
// DcState stays as the caller left it. Only the first request for an own DC registers it with
// SetOwnDC.
HDC WindowDC(HWND hwnd, const PixelRegion* limit)
{
    WindowRecord* const window = OwnWindow(hwnd);
    if (window == nullptr)
    {
        return nullptr;
    }
    bool own = false;
    {
        std::lock_guard lock(Layer().lock);
        own = (window->windowClass->style & CS_OWNDC) != 0;
    }
    const HDC existing = own ? FindOwnDC(hwnd) : nullptr;
    std::shared_ptr<DeviceContext> dc = existing != nullptr ? FindDC(existing) : nullptr;
    if (dc == nullptr)
    {
        dc = std::make_shared<DeviceContext>();
        dc->kind = DcKind::Window;
        dc->hwnd = hwnd;
        dc->own = own;
    }
    {
        std::lock_guard lock(Layer().lock);
        // An own DC still holds the surface reference from its previous use; it is given up before
        // the new one replaces it.
        if (dc->windowSurface != nullptr)
        {
            cairo_surface_destroy(dc->windowSurface);
        }
        dc->windowSurface = BackingStoreLocked(window);
        // Cleared before the surface is tested, so a window without a backing store is left with
        // an empty clip.
        dc->systemClip.Clear();
        if (dc->windowSurface != nullptr)
        {
            dc->origin = OriginInRoot(*window);
            dc->systemClip = VisibleRegionLocked(window, false);
            // The limit needs no translation: client and device coordinates are the same in this
            // DC, whose clientOffset stays zero.
            if (limit != nullptr)
            {
                dc->systemClip.Intersect(*limit);
            }
        }
    }
    if (existing != nullptr)
    {
        return existing;
    }
    const HDC hdc = AddDC(dc);
    if (own)
    {
        SetOwnDC(hwnd, hdc);
    }
    return hdc;
}

// Tests the new bitmap before changing anything, so on false the DC keeps its old one. A bitmap
// belongs to at most one DC at a time, recorded in selectedInto.
bool SelectBitmap(DeviceContext& dc, HBITMAP bitmap)
{
    const std::shared_ptr<BitmapObject> next = FindBitmap(bitmap);
    // Null skips the test, since it means deselecting. The DC's own current bitmap passes and is
    // simply flushed, released and taken again.
    if (bitmap != nullptr &&
        (next == nullptr || (next->selectedInto != nullptr && next->selectedInto != dc.handle)))
    {
        return false;
    }
    // The old bitmap is flushed and released before the new one is loaded; the order matters when
    // both are the same bitmap, whose selectedInto would otherwise end up null.
    if (const std::shared_ptr<BitmapObject> previous = FindBitmap(dc.state.bitmap))
    {
        previous->Flush();
        previous->selectedInto = nullptr;
    }
    if (next == nullptr)
    {
        dc.state.bitmap = nullptr;
        dc.systemClip.Clear();
        return true;
    }
    next->selectedInto = dc.handle;
    next->LoadShadow();
    dc.state.bitmap = bitmap;
    // The bitmap's extent becomes the system clip, so selecting one of another size also changes
    // where the DC may draw.
    dc.systemClip = PixelRegion(RECT{0, 0, next->width, next->height});
    return true;
}

// Works on a copy, so the DC's own clips stay as they are. A missing application clip narrows
// nothing, whereas one that is present but empty leaves nothing to draw on.
PixelRegion EffectiveClip(const DeviceContext& dc)
{
    PixelRegion clip = dc.systemClip;
    if (dc.state.appClip)
    {
        clip.Intersect(*dc.state.appClip);
    }
    return clip;
}

// Sets the origin in every case; it is zero except for window DCs. The surface is borrowed from
// the DC or the bitmap, and the callers here do not destroy it.
cairo_surface_t* TargetOf(DeviceContext& dc, POINT& origin)
{
    origin = POINT{};
    if (dc.kind == DcKind::Window)
    {
        origin = dc.origin;
        return dc.windowSurface;
    }
    if (dc.kind == DcKind::Memory)
    {
        if (const std::shared_ptr<BitmapObject> bitmap = FindBitmap(dc.state.bitmap))
        {
            return bitmap->Surface();
        }
    }
    return nullptr;
}

// Takes the layer lock itself for window DCs, so the callers here hold no lock when they call it.
// A screen DC has no bitmap and falls through without effect.
void MarkDrawn(DeviceContext& dc, const PixelRegion& deviceArea)
{
    if (dc.kind == DcKind::Window)
    {
        cairo_surface_mark_dirty(dc.windowSurface);
        std::lock_guard lock(Layer().lock);
        // Looked up again by handle, because the window may be gone since the DC was made; there
        // is then nothing to mark.
        if (WindowRecord* const window = FindLocked(dc.hwnd))
        {
            PixelRegion clientArea = deviceArea;
            // The dirty area is wanted in client coordinates. For a GetWindowDC with insets of 4
            // and 20, device point (4, 20) becomes client point (0, 0).
            clientArea.Translate(-dc.clientOffset.x, -dc.clientOffset.y);
            AddDirtyLocked(window, clientArea);
        }
        return;
    }
    if (const std::shared_ptr<BitmapObject> bitmap = FindBitmap(dc.state.bitmap))
    {
        // The bitmap is told the bounding box, so two distant rectangles also count everything
        // between them as touched.
        bitmap->Touched(deviceArea.Box());
    }
}

void SetSourceColor(cairo_t* cairo, COLORREF color)
{
    cairo_set_source_rgb(cairo, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
}
} // namespace wl::detail

namespace wl
{
using detail::DeviceContext;
using detail::PixelRegion;

namespace
{
// Runs the function on the DC's record, which the shared pointer keeps alive until it returns.
// Only an unknown handle sets the last error here; a failure inside the function just gives its
// own return value.
template <typename Result, typename Function> Result WithDC(HDC hdc, Result failure, Function function)
{
    const std::shared_ptr<DeviceContext> dc = detail::FindDC(hdc);
    if (dc == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return failure;
    }
    return function(*dc);
}

int ClipKind(const DeviceContext& dc)
{
    return detail::KindOf(detail::EffectiveClip(dc));
}

// The bitmap must change before the state is overwritten: SelectBitmap reads the current bitmap
// from dc.state to flush and release it, and it resets the system clip, which DcState does not
// hold. Assigning first would leave the old bitmap marked as selected.
void RestoreState(DeviceContext& dc, detail::DcState state)
{
    if (dc.kind == detail::DcKind::Memory && state.bitmap != dc.state.bitmap)
    {
        detail::SelectBitmap(dc, state.bitmap);
    }
    dc.state = std::move(state);
}
} // namespace

HDC GetDC(HWND hwnd)
{
    if (hwnd == nullptr)
    {
        // No surface is attached, so TargetOf answers null for this DC.
        auto dc = std::make_shared<DeviceContext>();
        dc->kind = detail::DcKind::Screen;
        return detail::AddDC(dc);
    }
    return detail::WindowDC(hwnd, nullptr);
}

// Makes a new DC on every call, even for a CS_OWNDC window. Its own flag stays false, so ReleaseDC
// frees it.
HDC GetWindowDC(HWND hwnd)
{
    detail::WindowRecord* const window = detail::OwnWindow(hwnd);
    if (window == nullptr)
    {
        return nullptr;
    }
    auto dc = std::make_shared<DeviceContext>();
    dc->kind = detail::DcKind::Window;
    dc->hwnd = hwnd;
    {
        std::lock_guard lock(detail::Layer().lock);
        dc->windowSurface = detail::BackingStoreLocked(window);
        if (dc->windowSurface != nullptr)
        {
            const RECT insets = detail::NonClientInsets(*window);
            const POINT client = detail::OriginInRoot(*window);
            // Steps back from the client corner to the frame corner: a client origin of (104, 120)
            // with insets 4 and 20 gives (100, 100).
            dc->origin = POINT{client.x - insets.left, client.y - insets.top};
            dc->systemClip = detail::VisibleFrameRegionLocked(window);
            // Shifts the region so that the frame corner, at (-4, -20) in client coordinates with
            // those insets, becomes (0, 0) in the DC. The same insets are kept in clientOffset for
            // MarkDrawn to undo.
            dc->systemClip.Translate(insets.left, insets.top);
            dc->clientOffset = POINT{insets.left, insets.top};
        }
    }
    return detail::AddDC(dc);
}

// The window argument is ignored; the handle alone decides. Memory DCs are refused with 0, as
// DeleteDC is the call that releases their bitmap.
int ReleaseDC(HWND, HDC hdc)
{
    const std::shared_ptr<DeviceContext> dc = detail::FindDC(hdc);
    if (dc == nullptr || dc->kind == detail::DcKind::Memory)
    {
        return 0;
    }
    if (dc->kind == detail::DcKind::Window && dc->windowSurface != nullptr)
    {
        // What the caller painted is not tracked here, so the whole system clip is marked. This
        // must come before the surface reference is dropped, since MarkDrawn uses the surface.
        detail::MarkDrawn(*dc, dc->systemClip);
        // An own DC keeps its handle, state and surface reference; the next WindowDC call swaps
        // the surface for a current one.
        if (dc->own)
        {
            return 1;
        }
        cairo_surface_destroy(dc->windowSurface);
        dc->windowSurface = nullptr;
    }
    detail::RemoveDC(hdc);
    return 1;
}

// The given DC is not consulted, so any handle, null included, gives the same result.
HDC CreateCompatibleDC(HDC)
{
    auto dc = std::make_shared<DeviceContext>();
    dc->kind = detail::DcKind::Memory;
    return detail::AddDC(dc);
}

BOOL DeleteDC(HDC hdc)
{
    const std::shared_ptr<DeviceContext> dc = detail::FindDC(hdc);
    if (dc == nullptr || dc->kind != detail::DcKind::Memory)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The bitmap is not deleted with the DC. Its drawing is flushed and its selectedInto cleared,
    // or SelectBitmap would refuse it for every other DC.
    if (const auto bitmap = detail::FindBitmap(dc->state.bitmap))
    {
        bitmap->Flush();
        bitmap->selectedInto = nullptr;
    }
    detail::RemoveDC(hdc);
    return 1;
}

// Memory and screen DCs answer null as well, but without setting the last error.
HWND WindowFromDC(HDC hdc)
{
    return WithDC(hdc, HWND{}, [](DeviceContext& dc) { return dc.hwnd; });
}

int SaveDC(HDC hdc)
{
    return WithDC(hdc, 0,
                  [](DeviceContext& dc)
                  {
                      dc.saved.push_back(dc.state);
                      // The depth after the push, so the first save answers 1 and 0 is left to
                      // mean failure.
                      return static_cast<int>(dc.saved.size());
                  });
}

BOOL RestoreDC(HDC hdc, int saved)
{
    return WithDC(hdc, 0,
                  [saved](DeviceContext& dc)
                  {
                      const int depth = static_cast<int>(dc.saved.size());
                      // With three states saved, -1 gives level 3, the latest, and -3 gives level
                      // 1. Both 0 and -4 come out as level 0 and fail.
                      const int level = saved < 0 ? depth + saved + 1 : saved;
                      if (level < 1 || level > depth)
                      {
                          return 0;
                      }
                      // Copied out first, because the resize drops this level together with those
                      // above it. A restored level therefore cannot be restored again.
                      detail::DcState state = dc.saved[static_cast<std::size_t>(level - 1)];
                      dc.saved.resize(static_cast<std::size_t>(level - 1));
                      RestoreState(dc, std::move(state));
                      return 1;
                  });
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous)
{
    return WithDC(hdc, 0,
                  [&](DeviceContext& dc)
                  {
                      if (previous != nullptr)
                      {
                          *previous = dc.state.viewport;
                      }
                      // Only later logical coordinates are affected; an application clip already
                      // set stays where it is in device coordinates.
                      dc.state.viewport = POINT{x, y};
                      return 1;
                  });
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* previous)
{
    return WithDC(hdc, 0,
                  [&](DeviceContext& dc)
                  {
                      if (previous != nullptr)
                      {
                          *previous = dc.state.viewport;
                      }
                      dc.state.viewport.x += dx;
                      dc.state.viewport.y += dy;
                      return 1;
                  });
}

BOOL GetViewportOrgEx(HDC hdc, POINT* origin)
{
    return WithDC(hdc, 0,
                  [&](DeviceContext& dc)
                  {
                      if (origin != nullptr)
                      {
                          *origin = dc.state.viewport;
                      }
                      return 1;
                  });
}

int SelectClipRgn(HDC hdc, HRGN region)
{
    return ExtSelectClipRgn(hdc, region, RGN_COPY);
}

// The region is taken as device coordinates, so the viewport is not applied, unlike in
// IntersectClipRect. The work is done on a copy, and an unreadable region or unknown mode leaves
// the stored clip unchanged.
int ExtSelectClipRgn(HDC hdc, HRGN region, int mode)
{
    return WithDC(hdc, ERROR_REGION,
                  [&](DeviceContext& dc)
                  {
                      if (region == nullptr)
                      {
                          if (mode != RGN_COPY)
                          {
                              return ERROR_REGION;
                          }
                          // Removes the clip altogether; storing an empty region instead would
                          // block all drawing.
                          dc.state.appClip.reset();
                          return ClipKind(dc);
                      }
                      PixelRegion given;
                      if (!detail::ReadRegion(region, given))
                      {
                          return ERROR_REGION;
                      }
                      // With no clip set, the modes start from a practically unbounded rectangle:
                      // RGN_AND then yields the given region and RGN_DIFF everything around it.
                      PixelRegion current =
                          dc.state.appClip ? *dc.state.appClip : PixelRegion(detail::kEverything);
                      switch (mode)
                      {
                      case RGN_AND:
                          current.Intersect(given);
                          break;
                      case RGN_OR:
                          current.Union(given);
                          break;
                      case RGN_XOR:
                      {
                          // The overlap has to be taken before the union overwrites current. Spans
                          // 0 to 10 and 5 to 15 leave 0 to 5 and 10 to 15.
                          PixelRegion both = current;
                          both.Intersect(given);
                          current.Union(given);
                          current.Subtract(both);
                          break;
                      }
                      case RGN_DIFF:
                          current.Subtract(given);
                          break;
                      case RGN_COPY:
                          current = given;
                          break;
                      default:
                          return ERROR_REGION;
                      }
                      dc.state.appClip = current;
                      return ClipKind(dc);
                  });
}

int GetClipRgn(HDC hdc, HRGN region)
{
    return WithDC(hdc, -1,
                  [&](DeviceContext& dc)
                  {
                      // The caller's region is left untouched in this case. The system clip is not
                      // reported either way.
                      if (!dc.state.appClip)
                      {
                          return 0;
                      }
                      return detail::WriteRegion(region, *dc.state.appClip) ? 1 : -1;
                  });
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    return WithDC(hdc, ERROR_REGION,
                  [&](DeviceContext& dc)
                  {
                      // With the viewport at (10, 0), a rectangle from x 0 to 20 clips device
                      // columns 10 to 29, and later viewport changes do not move it.
                      const RECT rect = detail::Offset(RECT{left, top, right, bottom}, dc.state.viewport);
                      if (!dc.state.appClip)
                      {
                          dc.state.appClip = PixelRegion(rect);
                      }
                      else
                      {
                          dc.state.appClip->Intersect(rect);
                      }
                      return ClipKind(dc);
                  });
}

// Answers the bounding box of the effective clip, moved back into logical coordinates: with the
// viewport at (10, 10), a device box 10, 10, 50, 50 is given as 0, 0, 40, 40. An empty clip gives
// a zero rectangle, not one shifted by the viewport.
int GetClipBox(HDC hdc, RECT* box)
{
    return WithDC(hdc, ERROR_REGION,
                  [&](DeviceContext& dc)
                  {
                      const PixelRegion clip = detail::EffectiveClip(dc);
                      if (box != nullptr)
                      {
                          *box = clip.Empty() ? RECT{}
                                              : detail::Offset(clip.Box(), POINT{-dc.state.viewport.x,
                                                                                 -dc.state.viewport.y});
                      }
                      return detail::KindOf(clip);
                  });
}

COLORREF SetTextColor(HDC hdc, COLORREF color)
{
    return WithDC(hdc, CLR_INVALID,
                  [&](DeviceContext& dc) { return std::exchange(dc.state.textColor, color); });
}

COLORREF GetTextColor(HDC hdc)
{
    return WithDC(hdc, CLR_INVALID, [&](DeviceContext& dc) { return dc.state.textColor; });
}

COLORREF SetBkColor(HDC hdc, COLORREF color)
{
    return WithDC(hdc, CLR_INVALID,
                  [&](DeviceContext& dc) { return std::exchange(dc.state.bkColor, color); });
}

COLORREF GetBkColor(HDC hdc)
{
    return WithDC(hdc, CLR_INVALID, [&](DeviceContext& dc) { return dc.state.bkColor; });
}

int SetBkMode(HDC hdc, int mode)
{
    // The accepted modes are 1 and 2, so an answer of 0 cannot be mistaken for a previous mode.
    if (mode != TRANSPARENT && mode != OPAQUE)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return WithDC(hdc, 0, [&](DeviceContext& dc) { return std::exchange(dc.state.bkMode, mode); });
}

int GetBkMode(HDC hdc)
{
    return WithDC(hdc, 0, [&](DeviceContext& dc) { return dc.state.bkMode; });
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    return WithDC(hdc, CLR_INVALID,
                  [&](DeviceContext& dc)
                  {
                      const int dx = x + dc.state.viewport.x;
                      const int dy = y + dc.state.viewport.y;
                      POINT origin;
                      cairo_surface_t* const target = detail::TargetOf(dc, origin);
                      // This test must precede the read, as the address arithmetic below does no
                      // bounds check of its own.
                      if (target == nullptr || !detail::EffectiveClip(dc).Contains(dx, dy))
                      {
                          return CLR_INVALID;
                      }
                      // Cairo may hold drawing back, so it is flushed before the pixel memory is
                      // read directly.
                      cairo_surface_flush(target);
                      const unsigned char* const data = cairo_image_surface_get_data(target);
                      const int stride = cairo_image_surface_get_stride(target);
                      std::uint32_t pixel = 0;
                      // Pixels take four bytes. With the origin at (100, 50), device point (3, 2)
                      // is read from row 52 at byte 412.
                      std::memcpy(&pixel, data + (dy + origin.y) * stride + (dx + origin.x) * 4, 4);
                      // The pixel has red in bits 16 to 23 while COLORREF has it in the low byte,
                      // so 0xFFAABBCC becomes 0xCCBBAA.
                      return RGB(static_cast<int>((pixel >> 16) & 0xFF),
                                 static_cast<int>((pixel >> 8) & 0xFF), static_cast<int>(pixel & 0xFF));
                  });
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    return WithDC(hdc, CLR_INVALID,
                  [&](DeviceContext& dc)
                  {
                      const int dx = x + dc.state.viewport.x;
                      const int dy = y + dc.state.viewport.y;
                      // Right and bottom are exclusive, so this covers exactly one pixel.
                      detail::DrawScope scope(dc, RECT{dx, dy, dx + 1, dy + 1});
                      if (scope.Cairo() == nullptr)
                      {
                          return CLR_INVALID;
                      }
                      detail::SetSourceColor(scope.Cairo(), color);
                      cairo_set_operator(scope.Cairo(), CAIRO_OPERATOR_SOURCE);
                      cairo_rectangle(scope.Cairo(), dx, dy, 1, 1);
                      cairo_fill(scope.Cairo());
                      // Answers the colour as given, not one read back from the target.
                      return color;
                  });
}
} // namespace wl
