#pragma once

#include "dsp/TCircularBuffer.h"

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
    struct Line
    {
        Core::TCircularBuffer<double> ring;
        // The sample read at the previous instant.
        double last = 0.0;
    };

    std::vector<Line> m_lines;
};
} // namespace Orvik::Audio::DSP::Filters
