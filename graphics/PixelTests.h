#pragma once

#include "foundation/core/C2DPoint.h"

namespace Orvik::Graphics
{
class IBitmap;

// Whether the pixel is bright: (blue + 2 green + red) / 4 above 0.2 of full
// scale, the hit test of masks. False outside the bitmap or without pixel
// access.
bool IsBrightPixel(const IBitmap& bitmap, const Core::C2DPoint& point);
// Whether a 32-bit pixel's alpha is above 0.2 of full scale, the hit test of
// rendered pictures. False outside the bitmap or without pixel memory.
bool IsOpaquePixel(const IBitmap& bitmap, const Core::C2DPoint& point);
// Whether any 32-bit pixel is not fully opaque; true without pixel memory.
bool HasTranslucentPixel(const IBitmap& bitmap);
} // namespace Orvik::Graphics
