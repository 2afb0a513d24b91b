/*
 * Lets callers draw with cairo themselves, on a DC's target or with a font's face. Both functions
 * look the handle up in the object table and answer null when nothing stands behind it.
 */
#include "windowing/gdi/CairoBridge.h"

#include "windowing/gdi/GdiObjectTable.h"

namespace wl
{
cairo_t* CairoForDC(HDC hdc)
{
    const std::shared_ptr<detail::DeviceContext> dc = detail::FindDC(hdc);
    if (dc == nullptr)
    {
        return nullptr;
    }
    POINT origin;
    cairo_surface_t* const target = detail::TargetOf(*dc, origin);
    if (target == nullptr)
    {
        return nullptr;
    }
    cairo_t* const cairo = cairo_create(target);
    // Translating comes before clipping, because the clip rectangles are in device coordinates and
    // must land at the DC's place in the surface.
    cairo_translate(cairo, origin.x, origin.y);
    for (const RECT& rect : dc->systemClip.Rects())
    {
        cairo_rectangle(cairo, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    }
    // An empty system clip adds no rectangles, and clipping to the empty path shuts out all
    // drawing.
    cairo_clip(cairo);
    // What the caller draws is not known: the whole system clip counts as
    // drawn.
    detail::MarkDrawn(*dc, dc->systemClip);
    return cairo;
}

cairo_font_face_t* CairoFontFace(HFONT font, double* pixelSize)
{
    const std::shared_ptr<detail::FontObject> record = detail::FindFont(font);
    if (record == nullptr || record->face == nullptr)
    {
        return nullptr;
    }
    if (pixelSize != nullptr)
    {
        *pixelSize = record->emPixels;
    }
    return cairo_font_face_reference(record->face);
}
} // namespace wl
