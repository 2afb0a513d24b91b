#pragma once

namespace Orvik::Core
{
// Reads a lookup table on the straight line between the two samples around
// the position. One trailing guard, a copy of the last sample, lets the read
// at the last sample take its upper neighbour without a bounds test.
template <class T, class TPosition> struct TLinearInterpolator
{
    static constexpr int kGuardsBefore = 0;
    static constexpr int kGuardsAfter = 1;

    // entries: the table's storage; u: the sample position, 0 <= u <= n - 1.
    static T Read(const T* entries, TPosition u)
    {
        const int i = static_cast<int>(u);
        return (entries[i + 1] - entries[i]) * (u - static_cast<TPosition>(i)) + entries[i];
    }
};
} // namespace Orvik::Core
