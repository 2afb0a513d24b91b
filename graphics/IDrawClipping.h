#pragma once

#include "foundation/containers/IConstIterator.h"
#include "foundation/core/Rectangle.h"

namespace Orvik::Graphics
{
// The clip of a draw surface, in user space.
class IDrawClipping
{
public:
    virtual Geometry::Rectangle<double> GetClipExtents() = 0;
    // A new iterator (caller owns) over the clip's rectangles; null when the
    // clip is not made of rectangles.
    virtual Containers::IConstIterator<Geometry::Rectangle<double>>* CreateClipRectangles() = 0;
    virtual bool IsInClip(double x, double y) = 0;
    virtual ~IDrawClipping() = default;
};
} // namespace Orvik::Graphics
