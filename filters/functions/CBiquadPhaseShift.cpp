/*
 * Evaluates the section's phase as a difference of two angles in turns.
 */
#include "filters/functions/CBiquadPhaseShift.h"

#include "filters/functions/ResponseTurns.h"

#include <numbers>

namespace Orvik::Audio::DSP::Functions
{
double CBiquadPhaseShift::Evaluate(double frequency) const
{
    const double fraction = frequency * GetInvSampleRate();
    if (fraction > 0.5)
    {
        return 0.0;
    }
    const Terms terms = TermsAt(2.0 * std::numbers::pi * fraction);
    // The difference is not wrapped: angles of 0.1 and 0.9 give -0.8, not 0.2.
    return Turns(terms.numeratorRe, terms.numeratorIm) - Turns(terms.denominatorRe, terms.denominatorIm);
}

const char* CBiquadPhaseShift::GetTypeId() const
{
    return Runtime::TTypeIdentity<CBiquadPhaseShift>::Id;
}
} // namespace Orvik::Audio::DSP::Functions
