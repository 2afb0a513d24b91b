#pragma once

#include "foundation/core/C2DPoint.h"
#include "foundation/core/C2DRectangle.h"
#include "foundation/core/Rectangle.h"

namespace Orvik::Graphics
{
class I2DDrawer;
class IDrawSurface;

// Draws the source rectangle of the drawer with its corner at the position,
// clipped to the rectangle. An opacity below 1 is given to the drawer first
// (and stays set); when it refuses, nothing is drawn and the answer is
// false. Otherwise it is true.
bool DrawDrawerPart(I2DDrawer& drawer, IDrawSurface& surface, const Geometry::Rectangle<double>& source,
                    double x, double y, double opacity);
bool DrawDrawerPartInt(I2DDrawer& drawer, IDrawSurface& surface, const Core::C2DRectangle& source,
                       const Core::C2DPoint& position, double opacity);
// The whole drawer with its origin at the position.
bool DrawDrawerAt(I2DDrawer& drawer, IDrawSurface& surface, const Core::C2DPoint& position, double opacity);
} // namespace Orvik::Graphics
