#pragma once

#include "filters/CPeakEnvelopes.h"
#include "filters/CPeakHoldEnvelopes.h"

namespace Orvik::Audio::DSP::Filters
{
// One metered channel's samples and envelopes for RunPeakEnvelopePair.
struct PeakEnvelopeLane
{
    const float* samples = nullptr;
    int increment = 1;
    CPeakEnvelopes::Channel* peak = nullptr;
    CPeakHoldEnvelopes::Channel* hold = nullptr;
};

// Follows count samples of two channels together, each as
// CPeakEnvelopes::Step followed by CPeakHoldEnvelopes::Step on every sample,
// so to the same bits as one channel after the other. The two channels'
// recursions are independent, so interleaving their steps lets the processor
// overlap the latency of each.
void RunPeakEnvelopePair(const CPeakEnvelopes& peaks, const CPeakHoldEnvelopes& holds,
                         const PeakEnvelopeLane& a, const PeakEnvelopeLane& b, int count);
} // namespace Orvik::Audio::DSP::Filters
