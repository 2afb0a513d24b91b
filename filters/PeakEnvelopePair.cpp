/*
 * Meters two channels in step: each chunk of samples is rectified into a local buffer, then the
 * peak and hold recursions run over it sample by sample. The envelopes live in local copies that
 * are written back only at the end, so the two lanes need separate channel records.
 */
#include "filters/PeakEnvelopePair.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

namespace Orvik::Audio::DSP::Filters
{
namespace
{
constexpr int kChunk = 64;

// The rectified samples of a chunk as doubles, two at a time where the
// stream is contiguous; true when one of them is above 1 (clipping).
bool Rectify(const float* samples, int increment, double* x, int count)
{
    // Clearing the sign bit gives the absolute value.
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
    const __m128d one = _mm_set1_pd(1.0);
    __m128d above = _mm_setzero_pd();
    int k = 0;
    if (increment == 1)
    {
        for (; k + 2 <= count; k += 2)
        {
            // Loads exactly two floats, so nothing past the pair is read.
            const __m128 two = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(samples + k)));
            const __m128d widened = _mm_and_pd(_mm_cvtps_pd(two), magnitude);
            above = _mm_or_pd(above, _mm_cmpgt_pd(widened, one));
            _mm_storeu_pd(x + k, widened);
        }
    }
    bool clipped = _mm_movemask_pd(above) != 0;
    // Takes the odd last sample, or the whole chunk when the stream is strided. A magnitude of
    // exactly 1 does not count as clipped.
    for (; k < count; ++k)
    {
        x[k] = std::abs(static_cast<double>(samples[static_cast<std::ptrdiff_t>(k) * increment]));
        clipped = clipped || x[k] > 1.0;
    }
    return clipped;
}
} // namespace

void RunPeakEnvelopePair(const CPeakEnvelopes& peaks, const CPeakHoldEnvelopes& holds,
                         const PeakEnvelopeLane& a, const PeakEnvelopeLane& b, int count)
{
    // Local copies of the envelopes, which the loop keeps in registers.
    CPeakEnvelopes::Channel peakA = *a.peak;
    CPeakEnvelopes::Channel peakB = *b.peak;
    CPeakHoldEnvelopes::Channel holdA = *a.hold;
    CPeakHoldEnvelopes::Channel holdB = *b.hold;
    double xa[kChunk];
    double xb[kChunk];
    for (int start = 0; start < count; start += kChunk)
    {
        // The last chunk may be short: 150 samples run as 64, 64 and 22.
        const int n = std::min(kChunk, count - start);
        const std::ptrdiff_t offset = start;
        // Rectify stands left of the || because it also fills xa; an already set flag would
        // otherwise skip it and leave stale samples.
        peakA.clipped = Rectify(a.samples + offset * a.increment, a.increment, xa, n) || peakA.clipped;
        peakB.clipped = Rectify(b.samples + offset * b.increment, b.increment, xb, n) || peakB.clipped;
        for (int s = 0; s < n; ++s)
        {
            peaks.Follow(peakA, xa[s]);
            peaks.Follow(peakB, xb[s]);
            // The hold takes the envelope just updated for this sample, so it must come after
            // Follow.
            holds.Step(holdA, peakA.envelope);
            holds.Step(holdB, peakB.envelope);
        }
    }
    *a.peak = peakA;
    *b.peak = peakB;
    *a.hold = holdA;
    *b.hold = holdB;
}
} // namespace Orvik::Audio::DSP::Filters
