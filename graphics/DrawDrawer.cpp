/*
 * Places a drawer's output by shifting the surface's origin between a saved and a restored state,
 * so neither the shift nor the clip reaches later drawing. The opacity is settled before the state
 * is saved, so a refusal can return without a restore.
 */
#include "graphics/DrawDrawer.h"

#include "foundation/graphics/I2DDrawer.h"
#include "graphics/IDrawSurface.h"

namespace Orvik::Graphics
{
namespace
{
// At 1 or more SetOpacity is not called, and the drawer keeps the opacity it already has.
bool ApplyOpacity(I2DDrawer& drawer, double opacity)
{
    return opacity >= 1.0 || drawer.SetOpacity(opacity);
}
} // namespace

bool DrawDrawerPart(I2DDrawer& drawer, IDrawSurface& surface, const Geometry::Rectangle<double>& source,
                    double x, double y, double opacity)
{
    if (!ApplyOpacity(drawer, opacity))
    {
        return false;
    }
    surface.SaveState();
    surface.GetTransform().Translate(x, y);
    // Together the shifts bring the source corner to the position: with source.x 30 and x 100, 30
    // lands at 30 - 30 + 100 = 100. The clip rectangle below is therefore given in the drawer's
    // own coordinates.
    surface.GetTransform().Translate(-source.x, -source.y);
    surface.GetPath().Clear();
    surface.GetPath().Rectangle(source.x, source.y, source.width, source.height);
    surface.ClipWithPath();
    drawer.Draw(surface);
    surface.RestoreState();
    return true;
}

bool DrawDrawerPartInt(I2DDrawer& drawer, IDrawSurface& surface, const Core::C2DRectangle& source,
                       const Core::C2DPoint& position, double opacity)
{
    return DrawDrawerPart(drawer, surface,
                          Geometry::Rectangle<double>(source.x, source.y, source.width, source.height),
                          position.x, position.y, opacity);
}

bool DrawDrawerAt(I2DDrawer& drawer, IDrawSurface& surface, const Core::C2DPoint& position, double opacity)
{
    if (!ApplyOpacity(drawer, opacity))
    {
        return false;
    }
    surface.SaveState();
    surface.GetTransform().Translate(position.x, position.y);
    drawer.Draw(surface);
    surface.RestoreState();
    return true;
}
} // namespace Orvik::Graphics
