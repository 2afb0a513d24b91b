#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Orvik::Audio::DSP::Functions
{
// The angle of the point (re, im) in turns, in [0, 1); 0 at the origin.
inline double Turns(double re, double im)
{
    const double radius = std::sqrt(re * re + im * im);
    if (radius == 0.0)
    {
        return 0.0;
    }
    const double turns = std::acos(std::clamp(re / radius, -1.0, 1.0)) / (2.0 * std::numbers::pi);
    return im >= 0.0 ? turns : 1.0 - turns;
}
} // namespace Orvik::Audio::DSP::Functions
