/*
 * Keeps a drawer's size and turns changes into events, and takes the area of drawers that are not
 * transparent out of the clip.
 */
#include "graphics/C2DGraphicsBase.h"

#include "graphics/DrawSurfaceHelpers.h"

namespace Orvik::Graphics
{
void C2DGraphicsBase::SetSize(const Core::C2DSize& size)
{
    if (size == m_size)
    {
        return;
    }
    m_size.Set(size.width < 0 ? 0 : size.width, size.height < 0 ? 0 : size.height);
    // Sent after the new size is stored, so listeners calling GetSize see it.
    m_sizeChanged.Notify();
}

void C2DGraphicsBase::ExcludeFromClip(IDrawSurface& surface, const Core::C2DPoint& offset,
                                      const Core::C2DRectangle& clip)
{
    if (IsTransparent())
    {
        return;
    }
    Core::C2DRectangle area;
    // Only the part of the drawer inside the given clip is excluded.
    area.Intersect(Core::C2DRectangle(offset, m_size), clip);
    if (area.width > 0 && area.height > 0)
    {
        ExcludeRectFromClip(surface, area);
    }
}

void C2DGraphicsBase::Invalidate()
{
    m_redraw.Notify(Core::C2DRectangle(0, 0, m_size.width, m_size.height));
}
} // namespace Orvik::Graphics
