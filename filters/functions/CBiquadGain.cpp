/*
 * Evaluates the magnitude of numerator over denominator at the given frequency.
 */
#include "filters/functions/CBiquadGain.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Orvik::Audio::DSP::Functions
{
double CBiquadGain::Evaluate(double frequency) const
{
    // At 48000 Hz, 30000 Hz gives 0.625, which is held at 0.5, so omega stops at pi.
    const double omega = 2.0 * std::numbers::pi * std::min(frequency * GetInvSampleRate(), 0.5);
    const Terms terms = TermsAt(omega);
    return std::sqrt(terms.numeratorRe * terms.numeratorRe + terms.numeratorIm * terms.numeratorIm) *
           (1.0 /
            std::sqrt(terms.denominatorRe * terms.denominatorRe + terms.denominatorIm * terms.denominatorIm));
}

const char* CBiquadGain::GetTypeId() const
{
    return Runtime::TTypeIdentity<CBiquadGain>::Id;
}
} // namespace Orvik::Audio::DSP::Functions
