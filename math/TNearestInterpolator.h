#pragma once

namespace Orvik::Core
{
// Reads a lookup table at the sample nearest to the position; a position
// exactly half-way between two samples reads the upper one. The samples need
// no guard entries.
template <class T, class TPosition> struct TNearestInterpolator
{
    static constexpr int kGuardsBefore = 0;
    static constexpr int kGuardsAfter = 0;

    // entries: the table's storage; u: the sample position, 0 <= u <= n - 1.
    static T Read(const T* entries, TPosition u) { return entries[static_cast<int>(u + TPosition(0.5))]; }
};
} // namespace Orvik::Core
