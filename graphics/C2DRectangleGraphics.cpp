/*
 * Strokes a frame just inside the drawer's bounds, with the colour and opacity kept here.
 */
#include "graphics/C2DRectangleGraphics.h"

#include "graphics/DrawColor.h"
#include "graphics/DrawSurfaceHelpers.h"
#include "graphics/IDrawSurface.h"

namespace Orvik::Graphics
{
void C2DRectangleGraphics::Draw(IDrawSurface& surface)
{
    const Core::C2DSize size = GetSize();
    // Skips the drawer only if both sides are 0.
    if (size.width == 0 && size.height == 0)
    {
        return;
    }
    SetSourceColorWithOpacity(surface, m_color, m_opacity);
    surface.GetSettings().SetLineWidth(1.0);
    StrokeInsetRect(surface, Core::C2DRectangle(0, 0, size.width, size.height));
}

bool C2DRectangleGraphics::SetOpacity(double opacity)
{
    m_opacity = opacity;
    // True reports that the drawer applies the opacity itself, unlike the base, which returns
    // false.
    return true;
}

void C2DRectangleGraphics::SetColor(const Core::CColor& color)
{
    if (!(color == m_color))
    {
        m_color = color;
        Invalidate();
    }
}
} // namespace Orvik::Graphics
