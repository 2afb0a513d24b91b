#pragma once

#include "filters/eq/CBiquadFilter.h"

#include <cmath>
#include <numbers>

namespace Orvik::Audio::DSP::Filters
{
// A shelf's ramp point: the angle of the frequency and the square root of the
// shelf's amplitude, 10^(gain / 80). Steps convert the same way.
inline CBiquadFilter::RampPoint ShelfPoint(double frequency, double gain, double invSampleRate)
{
    return {frequency * 2.0 * std::numbers::pi * invSampleRate, 0.0, std::pow(10.0, gain / 80.0)};
}
} // namespace Orvik::Audio::DSP::Filters
