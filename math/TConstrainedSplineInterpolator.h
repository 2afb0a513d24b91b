#pragma once

namespace Orvik::Core
{
// Reads a lookup table on a cubic Hermite segment through the two samples
// around the position. Each end slope is the harmonic mean of the neighbouring
// differences, or 0 where they do not have the same strict sign, so the curve
// never overshoots a local extremum of the samples. The samples start at
// entry 1: entry 0 repeats the first sample and the two entries after the
// last sample repeat it, so that the four entries around any position in the
// range exist.
template <class T, class TPosition> struct TConstrainedSplineInterpolator
{
    static constexpr int kGuardsBefore = 1;
    static constexpr int kGuardsAfter = 2;

    // entries: the table's storage; u: the sample position, 0 <= u <= n - 1.
    static T Read(const T* entries, TPosition u)
    {
        const TPosition v = u + TPosition(1);
        const int i = static_cast<int>(v);
        return Segment(entries[i - 1], entries[i], entries[i + 1], entries[i + 2],
                       v - static_cast<TPosition>(i));
    }

    // The value at the fraction t of the interval between y1 and y2. The order
    // of the operations is part of the result: stored curves evaluate to the
    // same numbers wherever they are read.
    static T Segment(T y0, T y1, T y2, T y3, T t)
    {
        const T twoThirds = static_cast<T>(2.0 / 3.0);
        const T three = T(3);
        const T d = y2 - y1;
        // One third of the end slopes at y2 (h) and at y1 (m).
        T h = (y3 - y2) * d;
        h = h > T(0) ? h * twoThirds / (y3 - y1) : T(0);
        T m = (y1 - y0) * d;
        m = m > T(0) ? m * twoThirds / (y2 - y0) : T(0);
        const T o = d - (m + m + h);
        const T r = h + h + m - d - o;
        return (d - three * o - r) * t + t * t * (r * t + three * o) + y1;
    }
};
} // namespace Orvik::Core
