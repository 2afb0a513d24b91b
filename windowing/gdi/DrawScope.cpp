/*
 * Opens a cairo context for a stretch of drawing and afterwards marks the part of the bounds
 * inside the clip as drawn. Without a target or with an empty clip the context stays null, and the
 * destructor then marks nothing.
 */
#include "windowing/gdi/DrawScope.h"

namespace wl::detail
{
DrawScope::DrawScope(DeviceContext& dc, const RECT& bounds) : m_dc(dc), m_bounds(bounds)
{
    POINT origin;
    cairo_surface_t* const target = TargetOf(dc, origin);
    const PixelRegion clip = EffectiveClip(dc);
    if (target == nullptr || clip.Empty())
    {
        return;
    }
    m_cairo = cairo_create(target);
    cairo_translate(m_cairo, origin.x, origin.y);
    // The rectangles gather in one path, so the clip is their union; clipping after each would
    // leave their intersection.
    for (const RECT& rect : clip.Rects())
    {
        cairo_rectangle(m_cairo, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    }
    cairo_clip(m_cairo);
}

DrawScope::~DrawScope()
{
    if (m_cairo == nullptr)
    {
        return;
    }
    cairo_destroy(m_cairo);
    PixelRegion drawn = EffectiveClip(m_dc);
    drawn.Intersect(m_bounds);
    MarkDrawn(m_dc, drawn);
}
} // namespace wl::detail
