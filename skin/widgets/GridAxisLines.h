#pragma once

#include <algorithm>
#include <cmath>

namespace Orvik::DataModel::GUIWidgets
{
// The farthest, in steps, that a lattice is walked from its origin: beyond
// it, one more step may not change a double.
constexpr double kMaxStepsFromOrigin = 0x1p45;

// Grid lines of one style closer than this many pixels would merge into a
// fill: three background pixels at least between two lines.
constexpr double kMinGridLineSpacing = 4.0;

// A continuous axis has no positions of its own: it is divided into whole
// divisions about this many pixels long.
constexpr double kContinuousDivisionPixels = 30.0;

// The positions a continuous axis is drawn with, for a span of the given
// pixels between its first and its last pixel: at least two.
double ContinuousPositionsCount(double span);

// The origin a lattice is counted from: one that is no finite number (an
// axis whose mapping fails on its default value) counts from the start.
inline double LatticeOrigin(double origin)
{
    return std::isfinite(origin) ? origin : 0.0;
}

enum EGridLine
{
    kGridMain = 0,
    kGridOrigin = 1,
    kGridSubdivision = 2,
};

// The lines of one grid axis as pixel indices along it (0 the first pixel,
// length - 1 the last): the origin, a main line every step from it both
// ways, and subdivisions between main lines. Steps closer than
// kMinGridLineSpacing pixels are widened to the smallest whole multiple that
// is not, and subdivisions thinned to the same spacing, so lines of one style
// never merge however many positions an axis has. Lines wholly outside the
// axis are skipped without being walked.
class CGridAxisLines
{
public:
    // count: the visible positions (with their fraction); the step is
    // 1 / (count - 1). The origin is taken through LatticeOrigin.
    CGridAxisLines(double count, int length, double origin, int subdivisions);

    // Calls line(kind, index) for the origin; an origin far outside the axis
    // is drawn just outside it.
    template <class Line> void DrawOrigin(Line line) const
    {
        const double index = std::clamp(Index(m_origin), -1.0, m_length);
        line(kGridOrigin, static_cast<int>(index));
    }

    // Upwards from the origin, each main line after the subdivisions below
    // it, then the subdivisions below the first main line past the end;
    // then downwards, the subdivisions above each main line, and those
    // above the first main line before the start.
    template <class Line> void DrawSteps(Line line) const
    {
        if (!(m_step > 0.0))
        {
            return;
        }
        double k = std::max(1.0, std::floor((-1.5 / m_last - m_origin) / m_step));
        double index = Index(At(k));
        // Truncation towards zero gives index 0 to two lines around it.
        double previous = -1.0;
        for (; index < m_length; index = Index(At(++k)))
        {
            if (index >= 0.0 && index != previous)
            {
                previous = index;
                DrawSubdivisions(line, index, -1.0);
                line(kGridMain, static_cast<int>(index));
            }
        }
        DrawSubdivisions(line, index, -1.0);
        k = std::min(-1.0, std::ceil(((m_length - 0.5) / m_last - m_origin) / m_step));
        index = Index(At(k));
        previous = m_length;
        for (; index >= 0.0; index = Index(At(--k)))
        {
            if (index < m_length && index != previous)
            {
                previous = index;
                DrawSubdivisions(line, index, 1.0);
                line(kGridMain, static_cast<int>(index));
            }
        }
        DrawSubdivisions(line, index, 1.0);
    }

private:
    double At(double k) const { return m_origin + k * m_step; }
    double Index(double position) const { return std::trunc(position * m_last + 0.5); }
    double Offset(double i) const { return std::trunc(i * m_step / (m_subdivisions + 1.0) * m_last + 0.5); }

    // The subdivision lines index + sign * offset(i) inside the axis, for
    // the i whose offsets can reach it, in increasing i.
    template <class Line> void DrawSubdivisions(Line line, double index, double sign) const
    {
        if (m_subdivisions <= 0.0)
        {
            return;
        }
        const double nearest = sign < 0.0 ? index - m_length : -index;
        const double farthest = sign < 0.0 ? index + 1.0 : m_length - index;
        const double first = std::max(1.0, std::floor(nearest / m_spacing) - 1.0);
        const double last = std::min(m_subdivisions, std::ceil(farthest / m_spacing) + 1.0);
        for (double i = first; i <= last; ++i)
        {
            const double at = index + sign * Offset(i);
            if (at >= 0.0 && at < m_length)
            {
                line(kGridSubdivision, static_cast<int>(at));
            }
        }
    }

    double m_length;
    double m_last;
    double m_origin;
    // 0 when no main line is drawn.
    double m_step = 0.0;
    double m_subdivisions = 0.0;
    // Pixels between two subdivision lines, at least kMinGridLineSpacing.
    double m_spacing = kMinGridLineSpacing;
};
} // namespace Orvik::DataModel::GUIWidgets
