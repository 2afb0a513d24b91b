/*
 * Evaluates |b0 + b1 z^-1| / |1 - a1 z^-1| on the unit circle, so a positive a1 is feedback that
 * adds.
 */
#include "filters/functions/CMonoQuadGain.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Orvik::Audio::DSP::Functions
{
double CMonoQuadGain::Evaluate(double frequency) const
{
    // Half the rate is fraction 0.5, or omega = pi; at 48000 Hz, 30000 Hz reads as 24000 Hz.
    const double omega = 2.0 * std::numbers::pi * std::min(frequency * GetInvSampleRate(), 0.5);
    const FirstOrderCoefficients& c = GetCoefficients();
    const double s = std::sin(omega);
    const double k = std::cos(omega);
    return std::sqrt((c.b1 * s) * (c.b1 * s) + (c.b0 + c.b1 * k) * (c.b0 + c.b1 * k)) *
           (1.0 / std::sqrt((c.a1 * s) * (c.a1 * s) + (1.0 - c.a1 * k) * (1.0 - c.a1 * k)));
}

const char* CMonoQuadGain::GetTypeId() const
{
    return Runtime::TTypeIdentity<CMonoQuadGain>::Id;
}
} // namespace Orvik::Audio::DSP::Functions
