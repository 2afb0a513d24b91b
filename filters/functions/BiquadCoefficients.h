#pragma once

namespace Orvik::Audio::DSP::Functions
{
// One second-order section normalised to a0 = 1, with the feedback terms as
// the recursion adds them: y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2]
// + a1 y[n-1] + a2 y[n-2].
struct BiquadCoefficients
{
    double b0 = 0.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;

    bool operator==(const BiquadCoefficients&) const = default;
};

// One first-order section: y[n] = b0 x[n] + b1 x[n-1] + a1 y[n-1].
struct FirstOrderCoefficients
{
    double b0 = 0.0;
    double b1 = 0.0;
    double a1 = 0.0;

    bool operator==(const FirstOrderCoefficients&) const = default;
};
} // namespace Orvik::Audio::DSP::Functions
