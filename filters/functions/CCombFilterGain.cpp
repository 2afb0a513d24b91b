/*
 * Evaluates the comb filter's linear magnitude in closed form.
 */
#include "filters/functions/CCombFilterGain.h"

#include <cmath>
#include <numbers>

namespace Orvik::Audio::DSP::Functions
{
double CCombFilterGain::Evaluate(double frequency) const
{
    const double phase = frequency * delay * 2.0 * std::numbers::pi * invSampleRate;
    // This is |dry + wet e^(-i phase)|. With dry = wet = 1, delay 48 and 48000 Hz, 500 Hz gives
    // phase pi and a null.
    return std::sqrt(dry * dry + wet * wet + 2.0 * dry * wet * std::cos(phase));
}

Math::IFunction* CCombFilterGain::Clone() const
{
    return new CCombFilterGain(*this);
}

const char* CCombFilterGain::GetTypeId() const
{
    return Runtime::TTypeIdentity<CCombFilterGain>::Id;
}
} // namespace Orvik::Audio::DSP::Functions
