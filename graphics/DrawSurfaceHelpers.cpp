/*
 * Wraps common painting, text, line and clip sequences over one draw surface. The image and text
 * functions work in a shifted coordinate system between SaveState and RestoreState, while the
 * line, fill and clip functions act directly on the caller's state. Paths are cleared before a
 * shape is added, so that remains of an earlier path do not join it. The clip functions only
 * narrow the clip, so a caller who needs the old one back must save the state first.
 */
#include "graphics/DrawSurfaceHelpers.h"

#include "graphics/CClipExclusionBatch.h"
#include "graphics/DrawTypes.h"
#include "graphics/IDrawSurface.h"

#include <cmath>

namespace Orvik::Graphics
{
namespace
{
constexpr double kHelperRadiansPerDegree = 0.017453292519943295;
constexpr double kAlphaFactor = 1.0 / 255;

// A null alpha selects the plain paint; a pointer is used because 0 is itself a valid alpha.
void PaintRegion(IDrawSurface& surface, const IBitmap& bitmap, const Core::C2DPoint& source,
                 const Core::C2DPoint& destination, const Core::C2DSize& size, const int* alpha)
{
    surface.SaveState();
    surface.GetTransform().Translate(destination.x, destination.y);
    surface.GetSource().SetBitmap(bitmap, source.x, source.y, kExtendNone, kFilterBilinear);
    surface.GetPath().Clear();
    surface.GetPath().Rectangle(0, 0, size.width, size.height);
    // Paint covers the whole clip and not the path, so the region has to become the clip first.
    surface.ClipWithPath();
    if (alpha == nullptr)
    {
        surface.Paint();
    }
    else
    {
        surface.PaintWithAlpha(*alpha * kAlphaFactor);
    }
    surface.RestoreState();
}

void SetRectanglePath(IDrawSurface& surface, const Core::C2DRectangle& rect)
{
    surface.GetPath().Clear();
    surface.GetPath().Rectangle(rect.x, rect.y, rect.width, rect.height);
}
} // namespace

void DrawImageRegion(IDrawSurface& surface, const IBitmap& bitmap, const Core::C2DPoint& source,
                     const Core::C2DPoint& destination, const Core::C2DSize& size)
{
    PaintRegion(surface, bitmap, source, destination, size, nullptr);
}

void DrawImageRegionWithOpacity(IDrawSurface& surface, const IBitmap& bitmap, const Core::C2DPoint& source,
                                const Core::C2DPoint& destination, const Core::C2DSize& size, int alpha)
{
    PaintRegion(surface, bitmap, source, destination, size, &alpha);
}

void DrawImageRegionScaled(IDrawSurface& surface, const IBitmap& bitmap, const Core::C2DRectangle& source,
                           const Core::C2DRectangle& destination, int filter, double opacity, bool pad)
{
    // A zero scale cannot be inverted: the context would stop drawing.
    if (source.width == 0 || source.height == 0 || destination.width == 0 || destination.height == 0)
    {
        return;
    }
    surface.SaveState();
    surface.GetTransform().Translate(destination.x, destination.y);
    // The path and the bitmap offset below are in source units: a source 20 wide on a destination
    // 50 wide scales by 2.5, and the 20-wide rectangle covers 50.
    surface.GetTransform().Scale(static_cast<double>(destination.width) / source.width,
                                 static_cast<double>(destination.height) / source.height);
    surface.GetSource().SetBitmap(bitmap, source.x, source.y, pad ? kExtendPad : kExtendNone, filter);
    surface.GetPath().Clear();
    surface.GetPath().Rectangle(0, 0, source.width, source.height);
    surface.ClipWithPath();
    if (opacity == 1.0)
    {
        surface.Paint();
    }
    else
    {
        surface.PaintWithAlpha(opacity);
    }
    surface.RestoreState();
}

// Rotated text is laid out in an upright box within a turned coordinate system. The steps find the
// box's size, move the origin to the box's starting corner, rotate, and then align the text in the
// box as if there were no angle.
void WriteTextInRect(IDrawSurface& surface, const char* text, const Core::C2DRectangle& rect,
                     const CTextLayoutOptions& options, const Geometry::Rectangle<double>* extents)
{
    surface.SaveState();
    surface.GetTransform().Translate(rect.x, rect.y);
    const double w = rect.width;
    const double h = rect.height;
    double boxWidth = w;
    double boxHeight = h;
    const double angle = std::isfinite(options.angle) ? options.angle : 0.0;
    if (angle != 0)
    {
        // Absolute values suffice for the size; the direction is handled by the quadrant below.
        const double c = std::fabs(std::cos(angle * kHelperRadiansPerDegree));
        const double s = std::fabs(std::sin(angle * kHelperRadiansPerDegree));
        if (std::fabs(c - s) >= 1e-6)
        {
            // Solves c * W + s * H = w and s * W + c * H = h, the bounds of a turned W by H box.
            // At 90 degrees a rectangle of 100 x 40 gives W = 40 and H = 100.
            boxWidth = (c * w - s * h) / (c * c - s * s);
            boxHeight = (c * h - s * w) / (c * c - s * s);
        }
        else
        {
            // Near 45 degrees, and its counterparts in the other quadrants, c * c - s * s
            // approaches 0 and the equations have no single solution. The text's height then fixes
            // the box height, and the second equation gives the width: h = 100 and a height of 20
            // make about 141.4 - 20 = 121.4.
            const double textHeight = surface.GetFont().GetTextExtents(text, kTextAsTypographicLine).height;
            boxHeight = textHeight;
            boxWidth = h / c - textHeight;
        }
        // fmod keeps the sign, so -90 becomes 270 after the addition.
        double l = std::fmod(angle, 360.0);
        if (l < 0)
        {
            l += 360.0;
        }
        // Each quadrant puts the start of the text at a different place so that the turned box
        // falls back on the rectangle. For 100 x 40, 90 degrees starts at (0, 40) and runs
        // upwards, while 270 degrees starts at (100, 0) and runs downwards.
        if (l <= 90)
        {
            surface.GetTransform().Translate(0, s * boxWidth);
        }
        else if (l <= 180)
        {
            surface.GetTransform().Translate(c * boxWidth, h);
        }
        else if (l <= 270)
        {
            surface.GetTransform().Translate(w, h - s * boxWidth);
        }
        else
        {
            surface.GetTransform().Translate(w - c * boxWidth, 0);
        }
        surface.GetTransform().Rotate(-angle);
    }
    const Geometry::Rectangle<double> e =
        extents != nullptr ? *extents : surface.GetFont().GetTextExtents(text, kTextAsTypographicLine);
    double top = 0;
    if (options.verticalAlignment == CTextLayoutOptions::kBottom)
    {
        // Values other than bottom and top are centred vertically, whereas horizontally anything
        // but centre and right stays at the left.
        top = boxHeight - e.height;
    }
    else if (options.verticalAlignment != CTextLayoutOptions::kTop)
    {
        top = (boxHeight - e.height) / 2;
    }
    double left = 0;
    if (options.horizontalAlignment == CTextLayoutOptions::kCentre)
    {
        // Text wider than the box gets a negative offset and sticks out equally on both sides.
        left = (boxWidth - e.width) / 2;
    }
    else if (options.horizontalAlignment == CTextLayoutOptions::kRight)
    {
        left = boxWidth - e.width;
    }
    // Text is placed by its origin and not by the corner of its extents, so the extents' offset is
    // taken off: top 5 with e.y -12 puts the baseline at 17.
    surface.GetPath().MoveTo(left - e.x, top - e.y);
    surface.WriteText(text);
    surface.RestoreState();
}

void StrokeLine(IDrawSurface& surface, const Core::C2DDoublePoint& from, const Core::C2DDoublePoint& to)
{
    surface.GetPath().Clear();
    surface.GetPath().MoveTo(from.x, from.y);
    surface.GetPath().LineTo(to.x, to.y);
    surface.StrokePath();
}

void StrokePixelLine(IDrawSurface& surface, const Core::C2DPoint& from, const Core::C2DPoint& to)
{
    surface.GetPath().Clear();
    // The half units put a one-unit stroke on pixel centres instead of across two pixels. A
    // horizontal line also starts at the pixel's left edge, so (2, 5) to (8, 5) runs from x 2 to
    // 8.5 at y 5.5.
    if (from.y == to.y)
    {
        surface.GetPath().MoveTo(from.x, from.y + 0.5);
    }
    else
    {
        surface.GetPath().MoveTo(from.x + 0.5, from.y + 0.5);
    }
    surface.GetPath().LineTo(to.x + 0.5, to.y + 0.5);
    surface.StrokePath();
}

void StrokeInsetRect(IDrawSurface& surface, const Core::C2DRectangle& rect)
{
    if (rect.width < 1 || rect.height < 1)
    {
        return;
    }
    surface.GetPath().Clear();
    // A 10 x 6 rectangle at the origin gives a path from 0.5 to 9.5 and 0.5 to 5.5, so a one-unit
    // stroke ends on the rectangle's outer edges.
    surface.GetPath().Rectangle(rect.x + 0.5, rect.y + 0.5, rect.width - 1, rect.height - 1);
    surface.StrokePath();
}

void FillRect(IDrawSurface& surface, const Core::C2DRectangle& rect)
{
    SetRectanglePath(surface, rect);
    surface.FillPath();
}

void ClipToRect(IDrawSurface& surface, const Core::C2DRectangle& rect)
{
    SetRectanglePath(surface, rect);
    surface.ClipWithPath();
}

bool IsZeroSized(IDrawSurface& surface)
{
    const Geometry::Rectangle<double> extents = surface.GetClipping().GetClipExtents();
    // NaN compares unequal to 0, so it needs its own test to count as empty.
    return extents.width == 0 || extents.height == 0 || std::isnan(extents.width) ||
           std::isnan(extents.height);
}

void ExcludeRectFromClip(IDrawSurface& surface, const Core::C2DRectangle& rect)
{
    // When the batch takes the rectangle, path, fill rule and clip are not touched here.
    if (CClipExclusionBatch::Collect(surface, rect))
    {
        return;
    }
    surface.GetSettings().SetFillRule(0);
    const Geometry::Rectangle<double> clip = surface.GetClipping().GetClipExtents();
    surface.GetPath().Clear();
    surface.GetPath().Rectangle(clip.x, clip.y, clip.width, clip.height);
    // Starting at the right edge with a negative width reverses the direction, so inside both
    // rectangles the windings cancel to 0 and the winding rule leaves that area out. Parts of the
    // rectangle beyond the clip do not cancel, but the existing clip already excludes them.
    surface.GetPath().Rectangle(rect.x + rect.width, rect.y, -rect.width, rect.height);
    surface.ClipWithPath();
}
} // namespace Orvik::Graphics
