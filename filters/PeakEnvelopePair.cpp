#include "filters/PeakEnvelopePair.h"

#include <cmath>

namespace Orvik::Audio::DSP::Filters
{
void RunPeakEnvelopePair(const CPeakEnvelopes& peaks, const CPeakHoldEnvelopes& holds,
                         const PeakEnvelopeLane& a, const PeakEnvelopeLane& b, int count)
{
    // Local copies of the envelopes, which the loop keeps in registers.
    CPeakEnvelopes::Channel peakA = *a.peak;
    CPeakEnvelopes::Channel peakB = *b.peak;
    CPeakHoldEnvelopes::Channel holdA = *a.hold;
    CPeakHoldEnvelopes::Channel holdB = *b.hold;
    for (int s = 0; s < count; ++s)
    {
        peaks.Step(peakA, std::abs(static_cast<double>(a.samples[s * a.increment])));
        peaks.Step(peakB, std::abs(static_cast<double>(b.samples[s * b.increment])));
        holds.Step(holdA, peakA.envelope);
        holds.Step(holdB, peakB.envelope);
    }
    *a.peak = peakA;
    *b.peak = peakB;
    *a.hold = holdA;
    *b.hold = holdB;
}
} // namespace Orvik::Audio::DSP::Filters
