/*
 * Draws a curve on a surface as a polyline, bars, a filled area or the extremes of each pixel
 * column. A CAxisSampler turns a pixel offset along the axis into a plotted y, and the shared
 * routines walk those offsets from just before the clip to just after it. The horizontal and
 * vertical entry points differ only in which of width and height they pass as the axis length and
 * which as the extent across it. Nothing here rotates the surface, so its frame must already suit
 * the entry point that is called.
 */
#include "gui/plotting/CurvePlotting.h"

#include "graphics/DrawSurfaceHelpers.h"
#include "graphics/IDrawSurface.h"
#include "gui/plotting/ICurveValueSource.h"

#include <algorithm>
#include <cmath>

namespace Orvik::GUI
{
namespace
{
// One plotting call: the axis of length L, the extent V across it.
class CAxisSampler
{
public:
    // Keeps a reference to the source, which must be non-null and outlive the sampler. The scales
    // count gaps between pixel centres, not pixels: with length 101, offset 50 is sampled at 50 /
    // 100 = 0.5, and with extent 101, position 0.25 is plotted at y = 25.
    CAxisSampler(const CCurvePlot& plot, int length, int extent)
        : m_source(*plot.source), m_clamp(plot.clamp), m_length(length),
          // An axis of one pixel is sampled at its start only.
          m_inverse(length > 1 ? 1.0 / (length - 1) : 0.0), m_end(length > 1 ? 1.0 : 0.0), m_scale(extent - 1)
    {
    }

    // The view position of the sample at p pixels along the axis.
    double PositionAt(double p) const
    {
        // Infinities and NaN are replaced before the scaling, so that no path receives a
        // non-finite coordinate.
        return ReplaceNonFiniteValue(m_source.GetValuePosition(p * m_inverse, m_clamp));
    }
    // Its plotted y.
    double ValueAt(double p) const { return PositionAt(p) * m_scale; }
    // The plotted y at the end of the axis.
    double ValueAtEnd() const { return Plot(m_source.GetValuePosition(m_end, m_clamp)); }
    // The default position is asked for unclamped even when the curve itself is clamped, so a
    // default value outside the view puts the baseline outside it too.
    double Baseline() const { return Plot(m_source.GetDefaultPosition(false)); }
    double LastPixel() const { return m_length - 1; }

private:
    double Plot(double position) const { return ReplaceNonFiniteValue(position) * m_scale; }

    ICurveValueSource& m_source;
    bool m_clamp;
    int m_length;
    double m_inverse;
    // The curve's x at the end of the axis, held as a constant because a product such as 49 * (1.0
    // / 49) can round to just below 1.
    double m_end;
    double m_scale;
};

// The sample a drawing loop starts with. Index and position belong together: the position is the
// sum of that many steps.
struct CFirstSample
{
    double position = 0.0;
    int index = 0;
};

// Skips the samples before the clip by additions only.
CFirstSample FindFirstVisible(double clipStart, int count, double step)
{
    // One sample before the clip is kept, so that the segment entering the clip is drawn. With
    // clipStart 10 and step 4 the limit is 6: positions 0 and 4 are skipped and the result is
    // index 2 at position 8. The index can reach count, and then no sample is left.
    CFirstSample first;
    while (first.index < count && first.position < clipStart - step)
    {
        // The drawing loops advance by the same additions, so a sample has the same rounded
        // position wherever the clip begins, and a partial repaint meets the earlier drawing
        // exactly.
        first.position += step;
        ++first.index;
    }
    return first;
}

// Strokes a polyline a few dozen segments at a time. The anti-aliasing
// rasteriser's cost for one path grows faster than its length where steep
// segments share pixel rows (a curve sampled once per pixel that swings
// across many rows), so short strokes are faster. Each stroke but the last
// ends with a short stub along the next segment, so that the join at its
// last vertex is drawn as in one stroke.
class CPiecewiseStroke
{
public:
    // Takes over the surface's path and empties it, so no other path may be built on that surface
    // until Stroke has been called.
    explicit CPiecewiseStroke(Graphics::IDrawSurface& surface) : m_surface(surface), m_path(surface.GetPath())
    {
        m_path.Clear();
    }

    // Starts a new count of segments but strokes nothing itself.
    void MoveTo(double x, double y)
    {
        m_path.MoveTo(x, y);
        m_x = x;
        m_y = y;
        m_segments = 0;
    }

    // Needs a MoveTo before it. The 33rd segment first flushes the 32 already collected and then
    // starts a new path at the last vertex.
    void LineTo(double x, double y)
    {
        if (m_segments == kSegmentsPerStroke)
        {
            const double dx = x - m_x;
            const double dy = y - m_y;
            const double length = std::hypot(dx, dy);
            if (length > 0.0)
            {
                // The stub is a fraction of the next segment, at most half of it. For a segment of
                // 10 pixels it is 0.3 / 10 = 0.03, for one of 0.4 pixels 0.2 / 0.4 = 0.5. A
                // segment of length zero has no direction and gets no stub, which also avoids
                // dividing by zero.
                const double stub = std::min(kJoinStub, length / 2.0) / length;
                m_path.LineTo(m_x + dx * stub, m_y + dy * stub);
            }
            m_surface.StrokePath();
            m_path.Clear();
            // Restarts at the true vertex, not at the end of the stub, so the next stroke covers
            // the whole segment.
            MoveTo(m_x, m_y);
        }
        m_path.LineTo(x, y);
        m_x = x;
        m_y = y;
        ++m_segments;
    }

    // Draws the segments still waiting in the path. The destructor does not do it, so this call
    // has to end each polyline.
    void Stroke() { m_surface.StrokePath(); }

private:
    static constexpr int kSegmentsPerStroke = 32;
    static constexpr double kJoinStub = 0.3;

    Graphics::IDrawSurface& m_surface;
    Graphics::IDrawPath& m_path;
    double m_x = 0.0;
    double m_y = 0.0;
    int m_segments = 0;
};

void Line(Graphics::IDrawSurface& surface, const CAxisSampler& axis, int count, double step)
{
    CPiecewiseStroke stroke(surface);
    const Geometry::Rectangle<double> clip = surface.GetClipping().GetClipExtents();
    const CFirstSample first = FindFirstVisible(clip.x, count, step);
    // One step past the clip, so that the segment leaving it is drawn as well.
    const double end = clip.x + clip.width + step;
    double p = first.position;
    for (int i = first.index; i < count && p < end; ++i, p += step)
    {
        const double y = axis.ValueAt(p);
        if (i == first.index)
        {
            stroke.MoveTo(p, y);
        }
        else
        {
            stroke.LineTo(p, y);
        }
    }
    // Here p is one step beyond the last sample drawn. The end point is added only if that sample
    // fell short of the last pixel and the loop was not stopped by the clip. With length 10, step
    // 4 and count 3 the samples lie at 0, 4 and 8, so a segment to 9 is added.
    if (!(p - step >= axis.LastPixel() || p >= end))
    {
        stroke.LineTo(axis.LastPixel(), axis.ValueAtEnd());
    }
    stroke.Stroke();
}

void Bars(Graphics::IDrawSurface& surface, const CAxisSampler& axis, int count, double step, int length)
{
    Graphics::IDrawPath& path = surface.GetPath();
    const double baseline = axis.Baseline();
    const Geometry::Rectangle<double> clip = surface.GetClipping().GetClipExtents();
    const double end = std::min<double>(length, clip.x + clip.width + step);
    for (double p = FindFirstVisible(clip.x, count, step).position; p < end; p += step)
    {
        const double y = axis.ValueAt(p);
        // A value on the baseline would give a stroke of zero length. Both sides went through the
        // same scaling, so equal positions compare equal.
        if (y != baseline)
        {
            path.Clear();
            path.MoveTo(p, baseline);
            path.LineTo(p, y);
            surface.StrokePath();
        }
    }
}

void Filled(Graphics::IDrawSurface& surface, const CAxisSampler& axis, int count, double step)
{
    Graphics::IDrawPath& path = surface.GetPath();
    const double baseline = axis.Baseline();
    path.Clear();
    const Geometry::Rectangle<double> clip = surface.GetClipping().GetClipExtents();
    const CFirstSample first = FindFirstVisible(clip.x, count, step);
    const double end = clip.x + clip.width + step;
    double lastX = 0.0;
    double p = first.position;
    for (int i = first.index; i < count && p < end; ++i, p += step)
    {
        const double y = axis.ValueAt(p);
        if (i == first.index)
        {
            // The outline begins on the baseline under the first sample, so that its left edge is
            // vertical.
            path.MoveTo(p, baseline);
        }
        path.LineTo(p, y);
        // Remembered because p has moved on by a step when the loop ends, and the right edge must
        // drop from the last point drawn.
        lastX = p;
    }
    if (!(p - step >= axis.LastPixel() || p >= end))
    {
        path.LineTo(axis.LastPixel(), axis.ValueAtEnd());
        lastX = axis.LastPixel();
    }
    path.LineTo(lastX, baseline);
    path.Close();
    surface.FillPath();
}
} // namespace

double ReplaceNonFiniteValue(double value)
{
    if (std::isfinite(value))
    {
        return value;
    }
    // Any comparison with NaN is false, which sends it the same way as negative infinity.
    return value >= 0.0 ? 2.0 : -1.0;
}

void PlotLine(const CCurvePlot& plot, Graphics::IDrawSurface& surface, int count, double step)
{
    Line(surface, CAxisSampler(plot, plot.width, plot.height), count, step);
}

void PlotLineVertical(const CCurvePlot& plot, Graphics::IDrawSurface& surface, int count, double step)
{
    Line(surface, CAxisSampler(plot, plot.height, plot.width), count, step);
}

void PlotBars(const CCurvePlot& plot, Graphics::IDrawSurface& surface, int count, double step)
{
    Bars(surface, CAxisSampler(plot, plot.width, plot.height), count, step, plot.width);
}

void PlotBarsVertical(const CCurvePlot& plot, Graphics::IDrawSurface& surface, int count, double step)
{
    Bars(surface, CAxisSampler(plot, plot.height, plot.width), count, step, plot.height);
}

void PlotFilled(const CCurvePlot& plot, Graphics::IDrawSurface& surface, int count, double step)
{
    Filled(surface, CAxisSampler(plot, plot.width, plot.height), count, step);
}

void PlotFilledVertical(const CCurvePlot& plot, Graphics::IDrawSurface& surface, int count, double step)
{
    Filled(surface, CAxisSampler(plot, plot.height, plot.width), count, step);
}

// Keeps the lowest and highest position of the current column and strokes them when the first
// sample of another column arrives. The positions stay unscaled until they are drawn.
void PlotLineMinMax(const CCurvePlot& plot, Graphics::IDrawSurface& surface, int, double step)
{
    const CAxisSampler axis(plot, plot.width, plot.height);
    const double scale = plot.height - 1;
    double previous = axis.PositionAt(0.0);
    double low = previous;
    double high = previous;
    double lowAt = 0.0;
    double highAt = 0.0;
    int column = 0;
    if (plot.width <= 0)
    {
        return;
    }
    for (double p = 0.0; p < plot.width; p += step)
    {
        // Rounds to the nearest pixel centre: 2.4 belongs to column 2 and 2.5 to column 3. With
        // step 0.25, the samples at 0 and 0.25 make up column 0, and the one at 0.5 opens column
        // 1.
        const int sampleColumn = static_cast<int>(p + 0.5);
        const double q = axis.PositionAt(p);
        if (sampleColumn == column)
        {
            if (q < low)
            {
                low = q;
                lowAt = p;
            }
            if (q > high)
            {
                high = q;
                highAt = p;
            }
        }
        else
        {
            Graphics::StrokeLine(surface, {lowAt, low * scale}, {highAt, high * scale});
            // Joins the last sample of the old column to the first of the new one, which is why
            // previous is updated after each sample.
            Graphics::StrokeLine(surface, {p - step, previous * scale}, {p, q * scale});
            low = high = q;
            lowAt = highAt = p;
            column = sampleColumn;
        }
        previous = q;
    }
}
} // namespace Orvik::GUI
