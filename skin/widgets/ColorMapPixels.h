#pragma once

#include "skin/widgets/CHSVColorGradient.h"

#include <cstdint>

namespace Orvik::DataModel::GUIWidgets
{
// At most this many samples along each axis of a colour map, whatever counts
// a skin publishes: more than a screen's width adds nothing once stretched.
inline constexpr int kMaxColorMapSamples = 2048;

// A sample count limited to [0, kMaxColorMapSamples].
inline int BoundedSamples(long long count)
{
    return count < 0 ? 0 : count > kMaxColorMapSamples ? kMaxColorMapSamples : static_cast<int>(count);
}

// The 0..255 alpha of an opacity.
inline std::uint32_t AlphaOf(double opacity)
{
    const double alpha = opacity * 255.0 + 0.5;
    return alpha <= 0.0 ? 0u : alpha >= 255.0 ? 255u : static_cast<std::uint32_t>(alpha);
}

// The premultiplied 32-bit pixel (as cairo reads them) of the gradient's
// colour at x with the alpha: every channel times alpha / 255.
inline std::uint32_t PremultipliedPixel(const CHSVColorGradient& gradient, double x, std::uint32_t alpha)
{
    Core::CColor color;
    gradient.GetColorBytes(x, color);
    const auto scale = [alpha](unsigned char channel) { return (channel * alpha + 127u) / 255u; };
    return alpha << 24 | scale(color.red) << 16 | scale(color.green) << 8 | scale(color.blue);
}
} // namespace Orvik::DataModel::GUIWidgets
