/*
 * Draws an element's image through the shared drawer functions, passing 1.0 as the opacity. Each
 * method checks for a null image first because the drawers take it by reference; the mouse mask
 * plays no part in drawing.
 */
#include "graphics/CImageElement.h"

#include "graphics/DrawDrawer.h"

namespace Orvik::Graphics
{
void CNormalImageElement::DrawPart(IDrawSurface& surface, const Geometry::Rectangle<double>& source, double x,
                                   double y)
{
    if (GetImage() != nullptr)
    {
        DrawDrawerPart(*GetImage(), surface, source, x, y, 1.0);
    }
}

void CNormalImageElement::DrawPart(IDrawSurface& surface, const Core::C2DRectangle& source,
                                   const Core::C2DPoint& position)
{
    if (GetImage() != nullptr)
    {
        DrawDrawerPartInt(*GetImage(), surface, source, position, 1.0);
    }
}

void CNormalImageElement::DrawAt(IDrawSurface& surface, const Core::C2DPoint& position)
{
    if (GetImage() != nullptr)
    {
        DrawDrawerAt(*GetImage(), surface, position, 1.0);
    }
}
} // namespace Orvik::Graphics
