#pragma once

#include "foundation/core/C2DPoint.h"
#include "foundation/core/C2DRectangle.h"

namespace Orvik::Graphics
{
// An area of pixels.
class ISimple2DRegion
{
public:
    // (0, 0, 0, 0) when the region has no box.
    virtual Core::C2DRectangle GetBoundingBox() const = 0;
    virtual bool IsEmpty() const = 0;
    // A new region (caller owns) with a copy of the area.
    virtual ISimple2DRegion* Clone() const = 0;
    virtual void IntersectWithRectangle(const Core::C2DRectangle& rect) = 0;
    virtual void Offset(const Core::C2DPoint& offset) = 0;
    // The box of the region's intersection with the rectangle; the region
    // is unchanged.
    virtual Core::C2DRectangle GetIntersectionBox(const Core::C2DRectangle& rect) const = 0;
    virtual ~ISimple2DRegion() = default;
};
} // namespace Orvik::Graphics
