#pragma once

#include <limits>

// The value the tests feed where a number is not one.
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
