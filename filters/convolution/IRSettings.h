#pragma once

namespace Orvik::Audio::DSP::Filters
{
// The convolver's impulse-response edits, read from its parameters.
struct IRSettings
{
    // Share of the response against a unit impulse, 0 to 1.
    double mix = 1.0;
    // Resampling target as a factor of the host rate: 2^-shift.
    double rateFactor = 1.0;
    // 0 none, 1 energy, 2 amplitude.
    int normalization = 1;
    float gain = 1.0F;
    bool reverse = false;
    // Fractions of the response, 0 to 1.
    double start = 0.0;
    double length = 1.0;
    double fadeIn = 0.0;
    double fadeOut = 0.0;
    // Curve rates, -9 to 9.
    double fadeInRate = 0.0;
    double fadeOutRate = 0.0;
};
} // namespace Orvik::Audio::DSP::Filters
