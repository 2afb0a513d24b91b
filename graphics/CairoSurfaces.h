#pragma once

#include "windowing/core/Types.h"

#include <cairo.h>

// Cairo surfaces and contexts over framework bitmaps and device contexts.
// Surfaces made over a device context are sub-surfaces of the DC's target
// that carry the DC (and, for memory DCs made here, the DC itself with the
// object selected before), so that the DC can be found from a surface and
// from a context; the layer's own surfaces are never marked.
namespace Orvik::Graphics
{
class IBitmap;

// The bitmap's pixels as a drawing source (a new surface, caller owns), or
// null.
cairo_surface_t* CairoSurfaceForBitmap(const IBitmap& bitmap);
// A surface drawing into the bitmap that also answers for a DC (native
// drawing can be mixed in), or null.
cairo_surface_t* CairoSurfaceForBitmapWithDC(const IBitmap& bitmap);
cairo_surface_t* CairoSurfaceForNativeBitmap(wl::HBITMAP bitmap);
// Writes the bitmap's pixels as a PNG file; false when it could not.
bool SaveBitmapAsPNG(const IBitmap& bitmap, const char* path);

// A new context on the DC's target, null for a null DC or one that draws
// nothing. The DC's viewport origin moves into the context's transformation
// (the DC is left at (0, 0)) and its clip region into the cairo clip.
cairo_t* CairoContextForDC(wl::HDC dc);
// The DC a surface or context made here answers for, or null.
wl::HDC DCOfCairoSurface(cairo_surface_t* surface);
wl::HDC DCOfCairoContext(cairo_t* cairo);
// A new bitmap view of the context's target (caller owns), or null: an
// adapter over the DIB section selected into its DC, else a view of the
// cairo surface (without pixels for a window DC's target).
IBitmap* BitmapOfCairoContext(cairo_t* cairo);
IBitmap* BitmapOfCairoSurface(cairo_surface_t* surface);
// Flushes cairo's drawing into the DC's bitmap or window.
void CommitCairoDrawing(cairo_surface_t* surface);
} // namespace Orvik::Graphics
