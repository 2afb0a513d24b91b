#pragma once

#include "dsp/TCircularBuffer.h"

#include <emmintrin.h>

#include <algorithm>
#include <vector>

namespace Orvik::Audio::DSP::Filters
{
// Per-channel delay lines that share one fractional delay of delayInt +
// delayFrac samples, read with linear interpolation between two samples.
class CPreDelayLines
{
public:
    // count lines (extra ones destroyed), each sized for size samples
    // (rounded up to a power of two); contents undefined until Clear.
    void Prepare(int count, int size);
    // Silent history, write positions 0.
    void Clear();
    // Sets the delay from a sample count: whole part and remainder.
    void SetDelay(double samples);

    int GetLineCount() const { return static_cast<int>(m_lines.size()); }
    int GetLineSize() const { return m_lines.empty() ? 0 : m_lines.front().ring.size; }

    // Writes x into line i and returns (1 - f) x[n - D] + f x[n - D - 1].
    double Process(int i, double x)
    {
        Line& line = m_lines[static_cast<std::size_t>(i)];
        Core::TCircularBuffer<double>& ring = line.ring;
        ring.position = (ring.position + 1) & ring.mask;
        ring.data[ring.position] = x;
        const double c = ring.data[(ring.position - delayInt) & ring.mask];
        const double output = (line.last - c) * delayFrac + c;
        line.last = c;
        return output;
    }

    // Records count contiguous stream samples into line i as Process does,
    // without reading the line: what a delay of 0 needs.
    void Record(int i, const float* samples, int count);

    // Process over count samples of line i, in place.
    void ProcessSamples(int i, double* samples, int count)
    {
        Line& line = m_lines[static_cast<std::size_t>(i)];
        double* data = line.ring.data;
        const int mask = line.ring.mask;
        const int delay = delayInt;
        const double fraction = delayFrac;
        int position = line.ring.position;
        double last = line.last;
        if (delay + count <= mask + 1)
        {
            // No write of this run lands on a sample that an earlier read of
            // it needs: all writes first, then the reads in one pass over at
            // most two contiguous stretches of the ring.
            Write(line.ring, samples, count);
            if (delay == 0)
            {
                // The reads are the samples just written: taken from the
                // input itself, each before its place is overwritten, not
                // read back from the ring right after the writes.
                ReadUndelayed(samples, count, fraction, last);
                line.last = last;
                return;
            }
            int read = (position + 1 - delay) & mask;
            for (int k = 0; k < count;)
            {
                const int stretch = std::min(count - k, mask + 1 - read);
                const double* c = data + read;
                double* out = samples + k;
                out[0] = (last - c[0]) * fraction + c[0];
                int j = 1;
                const __m128d f = _mm_set1_pd(fraction);
                for (; j + 2 <= stretch; j += 2)
                {
                    const __m128d now = _mm_loadu_pd(c + j);
                    _mm_storeu_pd(out + j,
                                  _mm_add_pd(_mm_mul_pd(_mm_sub_pd(_mm_loadu_pd(c + j - 1), now), f), now));
                }
                for (; j < stretch; ++j)
                {
                    out[j] = (c[j - 1] - c[j]) * fraction + c[j];
                }
                last = c[stretch - 1];
                k += stretch;
                read = 0;
            }
            line.last = last;
            return;
        }
        for (int k = 0; k < count; ++k)
        {
            position = (position + 1) & mask;
            data[position] = samples[k];
            const double c = data[(position - delay) & mask];
            samples[k] = (last - c) * fraction + c;
            last = c;
        }
        line.ring.position = position;
        line.last = last;
    }

    int delayInt = 0;
    double delayFrac = 0.0;

private:
    // In place: samples[k] becomes (x[k - 1] - x[k]) * fraction + x[k] with
    // x[-1] = last; last ends as the last x.
    static void ReadUndelayed(double* samples, int count, double fraction, double& last)
    {
        const __m128d f = _mm_set1_pd(fraction);
        // The two samples before the next pair; only the upper one is read.
        __m128d before = _mm_set_pd(last, 0.0);
        int k = 0;
        for (; k + 2 <= count; k += 2)
        {
            const __m128d now = _mm_loadu_pd(samples + k);
            const __m128d previous = _mm_shuffle_pd(before, now, 1);
            _mm_storeu_pd(samples + k, _mm_add_pd(_mm_mul_pd(_mm_sub_pd(previous, now), f), now));
            before = now;
        }
        last = _mm_cvtsd_f64(_mm_unpackhi_pd(before, before));
        for (; k < count; ++k)
        {
            const double c = samples[k];
            samples[k] = (last - c) * fraction + c;
            last = c;
        }
    }

    // Writes count samples after the ring's position, which ends on the last.
    static void Write(Core::TCircularBuffer<double>& ring, const double* samples, int count)
    {
        const int start = (ring.position + 1) & ring.mask;
        const int first = std::min(count, ring.mask + 1 - start);
        std::copy_n(samples, first, ring.data + start);
        std::copy_n(samples + first, count - first, ring.data);
        ring.position = (ring.position + count) & ring.mask;
    }

    struct Line
    {
        Core::TCircularBuffer<double> ring;
        // The sample read at the previous instant.
        double last = 0.0;
    };

    std::vector<Line> m_lines;
};
} // namespace Orvik::Audio::DSP::Filters
