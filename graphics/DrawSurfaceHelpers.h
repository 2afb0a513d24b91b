#pragma once

#include "foundation/core/C2DDoublePoint.h"
#include "foundation/core/C2DPoint.h"
#include "foundation/core/C2DRectangle.h"
#include "foundation/core/C2DSize.h"
#include "foundation/core/Rectangle.h"
#include "graphics/CTextLayoutOptions.h"

// The drawing sequences every drawer repeats, over a draw surface's own
// operations. The image and text helpers leave transformation, source and
// clip as they found them; the others change the path (and the clip) on
// purpose.
namespace Orvik::Graphics
{
class IBitmap;
class IDrawSurface;

// Paints the size-large region of the bitmap at the source point with its
// top-left corner at the destination.
void DrawImageRegion(IDrawSurface& surface, const IBitmap& bitmap, const Core::C2DPoint& source,
                     const Core::C2DPoint& destination, const Core::C2DSize& size);
// The same with the opacity alpha / 255.
void DrawImageRegionWithOpacity(IDrawSurface& surface, const IBitmap& bitmap, const Core::C2DPoint& source,
                                const Core::C2DPoint& destination, const Core::C2DSize& size, int alpha);
// Stretches the source rectangle onto the destination; an empty source or
// destination draws nothing and leaves the surface untouched.
void DrawImageRegionScaled(IDrawSurface& surface, const IBitmap& bitmap, const Core::C2DRectangle& source,
                           const Core::C2DRectangle& destination, int filter, double opacity, bool pad);
// One line of text aligned, and possibly rotated, in the rectangle; without
// extents the text is measured. A NaN or infinite angle counts as 0.
void WriteTextInRect(IDrawSurface& surface, const char* text, const Core::C2DRectangle& rect,
                     const CTextLayoutOptions& options, const Geometry::Rectangle<double>* extents);
void StrokeLine(IDrawSurface& surface, const Core::C2DDoublePoint& from, const Core::C2DDoublePoint& to);
// Crisp one-unit lines on integer coordinates.
void StrokePixelLine(IDrawSurface& surface, const Core::C2DPoint& from, const Core::C2DPoint& to);
// A frame through the centres of the rectangle's outermost pixels.
void StrokeInsetRect(IDrawSurface& surface, const Core::C2DRectangle& rect);
void FillRect(IDrawSurface& surface, const Core::C2DRectangle& rect);
void ClipToRect(IDrawSurface& surface, const Core::C2DRectangle& rect);
// True when the clip is empty.
bool IsZeroSized(IDrawSurface& surface);
// Removes the rectangle from the clip (the fill rule is left at winding);
// a clip-exclusion batch open for the surface collects it instead.
void ExcludeRectFromClip(IDrawSurface& surface, const Core::C2DRectangle& rect);
} // namespace Orvik::Graphics
