#pragma once

#include "filters/FlushDenormalState.h"

#include <cmath>
#include <vector>

namespace PluginsFilters
{
// The level detector of the ducking summer: a peak envelope per channel
// (attack, optional hold, release) and a gain that follows a ratio law above
// a threshold: (loudest envelope / threshold)^exponent, 1 below it.
class CDuckingDetector
{
public:
    struct ChannelState
    {
        int hold = 0;
        double envelope = 0.0;
    };

    // n channel states; kept ones stay, new ones start at 0.
    void SetChannels(int n);
    // Every envelope and hold counter 0, gain 1.
    void Reset();
    // One sample instant: x holds one value per channel.
    void Process(const double* x);

    // One channel's envelope after the sample x.
    void Follow(ChannelState& state, double x) const
    {
        const double a = std::fabs(x);
        if (a > state.envelope)
        {
            state.hold = 0;
            state.envelope = (state.envelope - a) * attackCoef + a;
        }
        else if (state.hold < holdSamples)
        {
            ++state.hold;
        }
        else
        {
            state.envelope = (state.envelope - a) * releaseCoef + a;
        }
        state.envelope = Orvik::Audio::DSP::Filters::FlushDenormalState(state.envelope);
    }

    // The gain for the loudest envelope of an instant.
    double GainFor(double loudest) const
    {
        // Any base to the power 0 is 1: a ratio of 0 % needs no power.
        return loudest > threshold && exponent != 0.0 ? std::pow(loudest / threshold, exponent) : 1.0;
    }

    double releaseCoef = 0.0;
    double attackCoef = 0.0;
    int holdSamples = 0;
    std::vector<ChannelState> channels;
    double exponent = 1.0;
    double threshold = 1.0;
    double gain = 1.0;
};
} // namespace PluginsFilters
