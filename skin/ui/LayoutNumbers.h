#pragma once

#include "foundation/containers/IConstNamedAttributes.h"

#include <algorithm>
#include <cmath>

namespace Orvik::AppEngine
{
// The largest side of a layout, in skin pixels.
constexpr int kMaxLayoutPixels = 32768;

// A number of the skin as pixels: truncated and bounded to the largest side
// (down to the lower bound); NaN gives the fallback.
inline int ToLayoutPixels(double value, int fallback, int low)
{
    if (std::isnan(value))
        return fallback;
    return static_cast<int>(
        std::trunc(std::clamp(value, static_cast<double>(low), double{kMaxLayoutPixels})));
}

// The attribute's leading integer, bounded likewise.
inline int ReadLayoutPixels(const Containers::IConstNamedAttributes& attributes, const char* name,
                            int fallback, int low)
{
    return std::clamp(attributes.GetInt(name, fallback), low, kMaxLayoutPixels);
}
} // namespace Orvik::AppEngine
