#pragma once

#include <cmath>
#include <limits>

namespace Orvik::DataModel::Controls
{
// v truncated to an int, saturated at the ends of the 32-bit range; NaN gives
// 0. Counts derived from skin-published counts go through it.
inline int SaturatedInt(double v)
{
    constexpr double kMax = std::numeric_limits<int>::max();
    constexpr double kMin = std::numeric_limits<int>::min();
    if (std::isnan(v))
        return 0;
    if (v >= kMax)
        return std::numeric_limits<int>::max();
    if (v <= kMin)
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
} // namespace Orvik::DataModel::Controls
