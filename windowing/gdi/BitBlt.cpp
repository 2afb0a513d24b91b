/*
 * Copies or fills a rectangle on a device context through cairo. Fills return early through
 * FillRect and need no source. A copy first brings the source bitmap up to date, then turns both
 * rectangles into surface coordinates and paints either straight from the source surface or from a
 * temporary copy. The temporary belongs to BitBlt and is destroyed once the drawing scope has
 * closed.
 */
#include "windowing/gdi/BitBlt.h"

#include "windowing/core/ErrorCodes.h"
#include "windowing/gdi/Brushes.h"
#include "windowing/gdi/DrawScope.h"
#include "windowing/gdi/GdiObjectTable.h"
#include "windowing/gdi/GdiObjects.h"

namespace wl
{
namespace
{
// A copy of the source area, so that source and destination may overlap.
cairo_surface_t* CopyOfArea(cairo_surface_t* source, int x, int y, int width, int height)
{
    // A new image surface starts out zeroed, so parts of the area beyond the source stay blank.
    cairo_surface_t* const copy = cairo_image_surface_create(
        cairo_image_surface_get_format(source) == CAIRO_FORMAT_RGB24 ? CAIRO_FORMAT_RGB24
                                                                     : CAIRO_FORMAT_ARGB32,
        width, height);
    cairo_t* const cairo = cairo_create(copy);
    // The negative offset brings source pixel (x, y) to (0, 0) of the copy.
    cairo_set_source_surface(cairo, source, -x, -y);
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    return copy;
}
} // namespace

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int xSource, int ySource,
            DWORD operation)
{
    const std::shared_ptr<detail::DeviceContext> target = detail::FindDC(destination);
    if (target == nullptr || width < 0 || height < 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const RECT area{x, y, x + width, y + height};
    if (operation == PATCOPY || operation == BLACKNESS || operation == WHITENESS)
    {
        HBRUSH brush = target->state.brush;
        if (operation != PATCOPY)
        {
            brush =
                reinterpret_cast<HBRUSH>(GetStockObject(operation == BLACKNESS ? BLACK_BRUSH : WHITE_BRUSH));
        }
        // FillRect applies the viewport itself, so the area is passed on in logical coordinates.
        return FillRect(destination, &area, brush) != 0 ? 1 : 0;
    }
    const std::shared_ptr<detail::DeviceContext> from = detail::FindDC(source);
    if (operation != SRCCOPY || from == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Flushing reduces freshly drawn colours to what the source's depth can store, so the copy
    // picks up the stored colours and not the ones cairo drew.
    if (const auto bitmap = detail::FindBitmap(from->state.bitmap))
    {
        bitmap->Flush();
    }
    POINT sourceOrigin;
    cairo_surface_t* const sourceSurface = detail::TargetOf(*from, sourceOrigin);
    // An empty copy succeeds if the source has a surface, and returns before a surface of zero
    // size could be made.
    if (sourceSurface == nullptr || width == 0 || height == 0)
    {
        return sourceSurface != nullptr ? 1 : 0;
    }
    cairo_surface_flush(sourceSurface);
    const int sx = xSource + from->state.viewport.x + sourceOrigin.x;
    const int sy = ySource + from->state.viewport.y + sourceOrigin.y;
    // The source is drawn from directly unless the copy stays within one
    // surface (the areas may overlap) or reaches past the source's edge
    // (where the copy holds the source format's blank pixels).
    POINT targetOrigin;
    // Only the identity of the surface matters here; the target's origin is not used further.
    const bool sameSurface = detail::TargetOf(*target, targetOrigin) == sourceSurface;
    // With a source 100 pixels wide, sx 90 and width 20 end at 110, so the copy takes the detour.
    const bool inside = sx >= 0 && sy >= 0 && sx + width <= cairo_image_surface_get_width(sourceSurface) &&
                        sy + height <= cairo_image_surface_get_height(sourceSurface);
    cairo_surface_t* const copy =
        sameSurface || !inside ? CopyOfArea(sourceSurface, sx, sy, width, height) : nullptr;
    const RECT device{area.left + target->state.viewport.x, area.top + target->state.viewport.y,
                      area.right + target->state.viewport.x, area.bottom + target->state.viewport.y};
    {
        detail::DrawScope scope(*target, device);
        if (cairo_t* const cairo = scope.Cairo())
        {
            if (copy != nullptr)
            {
                cairo_set_source_surface(cairo, copy, device.left, device.top);
            }
            else
            {
                // The source's origin is placed so that its pixel sx falls on device.left: with
                // device.left 10 and sx 4 the origin lies at 6.
                cairo_set_source_surface(cairo, sourceSurface, device.left - sx, device.top - sy);
            }
            // The source operator replaces the destination's pixels, alpha included, where the
            // default operator would blend them.
            cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
            cairo_rectangle(cairo, device.left, device.top, width, height);
            cairo_fill(cairo);
        }
    }
    if (copy != nullptr)
    {
        cairo_surface_destroy(copy);
    }
    return 1;
}
} // namespace wl
