#pragma once

#include "foundation/core/C2DSize.h"
#include "foundation/core/Rectangle.h"
#include "graphics/CTextLayoutOptions.h"
#include "system/CCriticalSection.h"

namespace Orvik::Graphics
{
class IDrawSurface;
class IFont;

// The lock of the process-wide measuring surface.
System::CCriticalSection& GetTextMeasuringLock();
// The process-wide measuring surface (over a 2 x 2 bitmap), made again when
// it lost its device context; null when none can be made. Only under the
// measuring lock.
IDrawSurface* GetTextMeasuringSurface();
// The typographic-line box of the text in the font (null: the surface's
// font) on the surface (null: the measuring surface, under its lock) scaled
// by scale; an empty box when there is no surface to measure on. Any
// thread may measure without a surface.
Geometry::Rectangle<double> MeasureText(const char* text, IFont* font, IDrawSurface* surface, double scale);
// The size of the box that holds the extents with 3 pixels of padding,
// rotated by the options' angle.
Core::C2DSize ComputeTextBoxSize(const Geometry::Rectangle<double>& extents,
                                 const CTextLayoutOptions& options);
} // namespace Orvik::Graphics
