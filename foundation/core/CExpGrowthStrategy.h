#pragma once

#include <algorithm>

namespace Orvik::Core
{
// Capacity rule of the framework string: grows by one and a half times in
// multiples of 4, and shrinks (when allowed) only once the count falls below
// two thirds of the capacity, so strings that are cleared and refilled keep
// their buffer.
class CExpGrowthStrategy
{
public:
    // The capacity that a vector of the given capacity should have for count
    // elements. Equal to capacity when no reallocation is wanted.
    static int GetNewCapacity(int count, int capacity)
    {
        if (count > capacity)
        {
            return RoundUpToFour(std::max(count, static_cast<int>(3LL * capacity / 2)));
        }
        if (count >= 2 * capacity / 3)
        {
            return capacity;
        }
        return RoundUpToFour(count);
    }

private:
    static int RoundUpToFour(int n) { return (n + 3) & ~3; }
};
} // namespace Orvik::Core
