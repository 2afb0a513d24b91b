/*
 * Evaluates the phase as the numerator's angle minus the denominator's, both taken from Turns.
 */
#include "filters/functions/CMonoQuadPhaseShift.h"

#include "filters/functions/ResponseTurns.h"

#include <cmath>
#include <numbers>

namespace Orvik::Audio::DSP::Functions
{
double CMonoQuadPhaseShift::Evaluate(double frequency) const
{
    const double fraction = frequency * GetInvSampleRate();
    if (fraction > 0.5)
    {
        return 0.0;
    }
    const double omega = 2.0 * std::numbers::pi * fraction;
    const FirstOrderCoefficients& c = GetCoefficients();
    const double s = std::sin(omega);
    const double k = std::cos(omega);
    // Sines enter with the sign that makes a lag positive: a one-sample delay (b0 = 0, b1 = 1, a1
    // = 0) gives 0.25 at a quarter of the rate. The difference is not wrapped and can be negative.
    return Turns(c.b0 + c.b1 * k, c.b1 * s) - Turns(1.0 - c.a1 * k, -c.a1 * s);
}

const char* CMonoQuadPhaseShift::GetTypeId() const
{
    return Runtime::TTypeIdentity<CMonoQuadPhaseShift>::Id;
}
} // namespace Orvik::Audio::DSP::Functions
