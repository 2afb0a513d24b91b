#pragma once

#include "filters/FlushTinyDouble.h"

#include <vector>

namespace Orvik::Audio::DSP::Filters
{
// The peak envelope of each metered channel: attack, hold, then release, with
// the clip flag and the largest envelope seen (linear levels).
struct CPeakEnvelopes
{
    struct Channel
    {
        int holdCounter = 0;
        double envelope = 0.0;
        bool clipped = false;
        double maximum = 0.0;
    };

    // Follows one rectified sample x.
    void Step(Channel& channel, double x) const
    {
        Follow(channel, x);
        channel.clipped = channel.clipped || x > 1.0;
    }

    // Step without the clip flag, for runs that set it once for a block.
    void Follow(Channel& channel, double x) const
    {
        if (x > channel.envelope)
        {
            channel.holdCounter = 0;
            channel.envelope = (channel.envelope - x) * attackCoefficient + x;
        }
        else if (channel.holdCounter < holdLength)
        {
            ++channel.holdCounter;
        }
        else
        {
            channel.envelope = (channel.envelope - x) * releaseCoefficient + x;
        }
        channel.envelope = FlushTinyDouble(channel.envelope);
        if (channel.envelope > channel.maximum)
        {
            channel.maximum = channel.envelope;
        }
    }

    double releaseCoefficient = 0.0;
    double attackCoefficient = 0.0;
    int holdLength = 0;
    int releaseLength = 0;
    std::vector<Channel> channels;
};
} // namespace Orvik::Audio::DSP::Filters
