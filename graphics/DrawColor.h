#pragma once

#include "foundation/core/CColor.h"
#include "foundation/core/Rectangle.h"

namespace Orvik::Graphics
{
class IDrawSurface;

// The colour as the surface's source: opaque for an opacity of 1 or more,
// else with the opacity as alpha.
void SetSourceColorWithOpacity(IDrawSurface& surface, const Core::CColor& color, double opacity);

// Edge flags of SnapRectangleToDevicePixels.
constexpr int kSnapTop = 1;
constexpr int kSnapLeft = 2;
constexpr int kSnapBottom = 4;
constexpr int kSnapRight = 8;

// Moves the flagged edges onto device pixel corners; only at a fractional
// device scale on both axes.
void SnapRectangleToDevicePixels(IDrawSurface& surface, Geometry::Rectangle<double>& rect, int edges);
} // namespace Orvik::Graphics
