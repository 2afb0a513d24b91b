/*
 * Sizes and clears the delay rings, splits the delay into its two parts, and records input in bulk
 * so that a later Process call finds the same state as after single writes.
 */
#include "filters/CPreDelayLines.h"

#include <emmintrin.h>

namespace Orvik::Audio::DSP::Filters
{
void CPreDelayLines::Prepare(int count, int size)
{
    m_lines.resize(static_cast<std::size_t>(std::max(count, 0)));
    m_lines.shrink_to_fit();
    for (Line& line : m_lines)
    {
        line.ring.SetCount(size);
    }
}

void CPreDelayLines::Clear()
{
    for (Line& line : m_lines)
    {
        line.ring.Clear();
        line.last = 0.0;
    }
}

void CPreDelayLines::Record(int i, const float* samples, int count)
{
    if (count <= 0)
    {
        return;
    }
    Line& line = m_lines[static_cast<std::size_t>(i)];
    Core::TCircularBuffer<double>& ring = line.ring;
    int done = 0;
    while (done < count)
    {
        const int start = (ring.position + 1) & ring.mask;
        // A stretch ends where the ring does: with 8 places, start 6 and 5 samples, it writes 2,
        // then 3 from place 0.
        const int stretch = std::min(count - done, ring.mask + 1 - start);
        double* data = ring.data + start;
        const float* x = samples + done;
        int k = 0;
        for (; k + 4 <= stretch; k += 4)
        {
            const __m128 four = _mm_loadu_ps(x + k);
            _mm_storeu_pd(data + k, _mm_cvtps_pd(four));
            _mm_storeu_pd(data + k + 2, _mm_cvtps_pd(_mm_movehl_ps(four, four)));
        }
        for (; k < stretch; ++k)
        {
            data[k] = x[k];
        }
        ring.position = (ring.position + stretch) & ring.mask;
        done += stretch;
    }
    // At a delay of 0 the sample last read is the newest one, which the next interpolation needs.
    line.last = samples[count - 1];
}

void CPreDelayLines::SetDelay(double samples)
{
    // 12.75 gives 12 and 0.75; the cast rounds down because delays are not negative.
    delayInt = static_cast<int>(samples);
    delayFrac = samples - delayInt;
}
} // namespace Orvik::Audio::DSP::Filters
