/*
 * Converts byte colours to the 0 to 1 channels of a surface's source, and moves chosen rectangle
 * edges to device pixels.
 */
#include "graphics/DrawColor.h"

#include "graphics/IDrawSurface.h"

#include <cmath>

namespace Orvik::Graphics
{
namespace
{
// Computed in single precision and widened afterwards; 128 gives about 0.502.
double Channel(unsigned char value)
{
    return static_cast<double>(static_cast<float>(value) * (1.0f / 255.0f));
}

bool IsWhole(double value)
{
    return std::floor(value) == value;
}
} // namespace

void SetSourceColorWithOpacity(IDrawSurface& surface, const Core::CColor& color, double opacity)
{
    if (opacity >= 1)
    {
        surface.GetSource().SetRGB(Channel(color.red), Channel(color.green), Channel(color.blue));
    }
    else
    {
        surface.GetSource().SetRGBA(Channel(color.red), Channel(color.green), Channel(color.blue), opacity);
    }
}

void SnapRectangleToDevicePixels(IDrawSurface& surface, Geometry::Rectangle<double>& rect, int edges)
{
    if (edges == 0)
    {
        return;
    }
    double sx = 0;
    double sy = 0;
    surface.GetDeviceScale(sx, sy);
    // One whole axis is enough to skip the snapping: a scale of 1.5 by 2 leaves the rectangle
    // alone.
    if (IsWhole(sx) || IsWhole(sy))
    {
        return;
    }
    double left = rect.x;
    double top = rect.y;
    double right = rect.x + rect.width;
    double bottom = rect.y + rect.height;
    double snappedLeft = left;
    double snappedTop = top;
    double snappedRight = right;
    double snappedBottom = bottom;
    // Snapping works on corners and changes both coordinates, so it runs on copies from which only
    // the flagged edges are taken.
    surface.SnapToDevicePixel(snappedLeft, snappedTop);
    surface.SnapToDevicePixel(snappedRight, snappedBottom);
    if ((edges & kSnapTop) != 0)
    {
        top = snappedTop;
    }
    if ((edges & kSnapLeft) != 0)
    {
        left = snappedLeft;
    }
    if ((edges & kSnapBottom) != 0)
    {
        bottom = snappedBottom;
    }
    if ((edges & kSnapRight) != 0)
    {
        right = snappedRight;
    }
    // An unflagged edge stays put and the size absorbs the move: left 9.7 snapped to 10 with right
    // at 20 makes the width 10.
    rect = {left, top, right - left, bottom - top};
}
} // namespace Orvik::Graphics
