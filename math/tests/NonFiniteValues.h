#pragma once

#include <limits>

// The values that are not finite numbers, as the function tests feed them.
inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double Inf = std::numeric_limits<double>::infinity();
