/*
 * Paints the whole area in one colour, with the opacity applied at drawing time.
 */
#include "graphics/CColorDrawer.h"

#include "graphics/DrawColor.h"
#include "graphics/DrawSurfaceHelpers.h"

namespace Orvik::Graphics
{
void CColorDrawer::Draw(IDrawSurface& surface)
{
    SetSourceColorWithOpacity(surface, m_color, m_opacity);
    const Core::C2DSize size = GetSize();
    FillRect(surface, Core::C2DRectangle(0, 0, size.width, size.height));
}

bool CColorDrawer::SetOpacity(double opacity)
{
    m_opacity = opacity;
    return true;
}

void CColorDrawer::SetColor(const Core::CColor& color)
{
    // Setting the same colour again causes no redraw.
    if (!(color == m_color))
    {
        m_color = color;
        Invalidate();
    }
}
} // namespace Orvik::Graphics
