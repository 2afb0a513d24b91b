#pragma once

#include "foundation/core/C2DPoint.h"
#include "foundation/core/C2DRectangle.h"
#include "windowing/core/Types.h"

#include <cairo.h>

// Clip regions and viewport origins between device contexts and cairo, and
// small device-context helpers.
namespace Orvik::Graphics
{
// The context's clip as the DC's clip region (scale of the transformation
// only: the translation is expected in the viewport origin already). An
// empty clip leaves the DC unchanged.
void SelectCairoClipIntoDC(cairo_t* cairo, wl::HDC dc);
// Offsets the DC's viewport origin by the context's translation.
void SetDCViewportFromCairo(cairo_t* cairo, wl::HDC dc);
// Clips the context to the region's rectangles; a region without rectangles
// leaves the clip unchanged.
void ClipCairoToRegion(wl::HRGN region, cairo_t* cairo);
// Applies the DC's clip region, when it has one.
void CopyDCClipToCairo(wl::HDC dc, cairo_t* cairo);

// Releases a window's DC to it and deletes any other; null is ignored.
void ReleaseOrDeleteDC(wl::HDC dc);
Core::C2DPoint GetViewportOrigin(wl::HDC dc);
void IntersectClipRectangle(wl::HDC dc, const Core::C2DRectangle& rect);
// True unless the region's box has a non-zero width and height.
bool IsRegionEmpty(wl::HRGN region);
} // namespace Orvik::Graphics
