#pragma once

namespace Orvik::Audio::DSP::Filters
{
// A level that holds for a number of samples and then decays by a constant
// factor per step: shared by the peak meter's hold envelopes and the CPU meter.
struct DecayRecord
{
    // Samples (or steps) the level is held before it decays.
    int count = 0;
    // Steps for a decay by a factor 10; 0 when the level never decays.
    int steps = 0;
    // The factor per step, 10^-x; 1 when the level never decays.
    double coefficient = 0.0;
    // The running value of the decaying level.
    double state = 0.0;
};

// Sets the record for a decay of x decades per step held for count steps:
// steps = trunc(1 / x) (0 for x = 0), coefficient = 10^-x (1 for x = 0), state 0.
void SetupDecay(DecayRecord& record, int count, double x);
} // namespace Orvik::Audio::DSP::Filters
