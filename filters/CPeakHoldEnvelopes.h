#pragma once

#include "filters/FlushTinyDouble.h"
#include "filters/SetupDecay.h"

#include <cmath>
#include <vector>

namespace Orvik::Audio::DSP::Filters
{
// The peak-hold level of each metered channel: it jumps to the peak envelope,
// holds for decay.count samples, then falls toward the envelope by a factor
// decay.coefficient per sample (decay.steps samples per 20 dB).
struct CPeakHoldEnvelopes
{
    struct Channel
    {
        int holdCounter = 0;
        double envelope = 0.0;
    };

    // Follows the peak envelope e.
    void Step(Channel& channel, double e) const
    {
        const double y = std::abs(e);
        if (channel.envelope < y)
        {
            channel.holdCounter = 0;
            channel.envelope = (channel.envelope - y) * attackCoefficient + y;
        }
        else if (channel.holdCounter < decay.count)
        {
            ++channel.holdCounter;
        }
        else
        {
            channel.envelope = (channel.envelope - y) * decay.coefficient + y;
        }
        channel.envelope = FlushTinyDouble(channel.envelope);
    }

    // Hold length, samples per 20 dB of fall and the release coefficient.
    DecayRecord decay;
    double attackCoefficient = 0.0;
    std::vector<Channel> channels;
};
} // namespace Orvik::Audio::DSP::Filters
