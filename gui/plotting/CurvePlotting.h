#pragma once

namespace Orvik::Graphics
{
class IDrawSurface;
}

namespace Orvik::GUI
{
class ICurveValueSource;

// What the plotting routines read of a curve's graphics: its size in pixels,
// its value source (not owned) and the clamp flag of every value query.
struct CCurvePlot
{
    int width = 0;
    int height = 0;
    ICurveValueSource* source = nullptr;
    bool clamp = false;
};

// +infinity gives 2, -infinity and NaN give -1: one view height above the
// top or below the bottom. Finite values are kept.
double ReplaceNonFiniteValue(double value);

// The routines sample the curve every step pixels along its axis, count
// samples at most, and draw in a frame whose x runs along the axis and whose
// y runs up the value axis, with integer coordinates on pixel centres. Only
// the samples inside the clip, widened by one step, are evaluated. The
// caller gives step > 0 and count >= 2; an axis of one pixel is sampled at
// its start only.

// A polyline through the samples, along the width.
void PlotLine(const CCurvePlot& plot, Graphics::IDrawSurface& surface, int count, double step);
// The same along the height.
void PlotLineVertical(const CCurvePlot& plot, Graphics::IDrawSurface& surface, int count, double step);
// For more than two samples per pixel column: per column, a stroke from the
// lowest to the highest sample and one joining it to the previous column.
void PlotLineMinMax(const CCurvePlot& plot, Graphics::IDrawSurface& surface, int count, double step);
// One stroke per sample from the baseline (the default value) to the value.
void PlotBars(const CCurvePlot& plot, Graphics::IDrawSurface& surface, int count, double step);
void PlotBarsVertical(const CCurvePlot& plot, Graphics::IDrawSurface& surface, int count, double step);
// The area between the baseline and the polyline, filled.
void PlotFilled(const CCurvePlot& plot, Graphics::IDrawSurface& surface, int count, double step);
void PlotFilledVertical(const CCurvePlot& plot, Graphics::IDrawSurface& surface, int count, double step);
} // namespace Orvik::GUI
