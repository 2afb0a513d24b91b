#pragma once

#include "foundation/core/C2DPoint.h"
#include "foundation/core/CColor.h"

namespace Orvik::Graphics
{
// Reads and writes pixels as RGB; points must lie inside the bitmap.
class IRGBPixelAccess
{
public:
    virtual Core::CColor GetPixel(const Core::C2DPoint& point) const = 0;
    virtual void SetPixel(const Core::C2DPoint& point, const Core::CColor& color) = 0;
    virtual ~IRGBPixelAccess() = default;
};
} // namespace Orvik::Graphics
