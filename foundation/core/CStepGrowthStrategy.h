#pragma once

#include <algorithm>

namespace Orvik::Core
{
// Capacity rule of every vector but the string: grows by at least the step and
// shrinks (when allowed) only when the count falls more than a step below the
// capacity. With the step of 1 appending grows one element at a time and a
// shrink by one element never reallocates.
class CStepGrowthStrategy
{
public:
    // The capacity that a vector of the given capacity should have for count
    // elements. Equal to capacity when no reallocation is wanted.
    int GetNewCapacity(int count, int capacity) const
    {
        if (count > capacity)
        {
            return std::max(count, capacity + m_step);
        }
        return count < capacity - m_step ? count : capacity;
    }

    int GetStep() const { return m_step; }
    void SetStep(int step) { m_step = step; }

private:
    int m_step = 1;
};
} // namespace Orvik::Core
