#pragma once

#include "dsp/TCircularBuffer.h"

#include <vector>

namespace Orvik::Audio::DSP::Filters
{
// The per-channel rings of a feed-forward comb y = a0 x[n] + a1 x[n - D - f],
// the delayed tap read with linear interpolation; one gain pair and one
// delay for every channel.
class CCombDelayLines
{
public:
    // count rings (extra ones dropped), each of at least size samples rounded
    // up to a power of two; contents undefined until Clear.
    void Prepare(int count, int size);
    // Silent history, write positions 0.
    void Clear();
    // Sets the delay from a sample count: whole part and remainder.
    void SetDelay(double samples);

    int GetLineCount() const { return static_cast<int>(m_lines.size()); }
    int GetLineSize() const { return m_lines.empty() ? 0 : m_lines.front().size; }

    // Writes x into ring i and returns the combed sample.
    double Process(int i, double x)
    {
        Core::TCircularBuffer<double>& ring = m_lines[static_cast<std::size_t>(i)];
        ring.position = (ring.position + 1) & ring.mask;
        ring.data[ring.position] = x;
        const double d0 = ring.data[(ring.position - delayInt) & ring.mask];
        const double d1 = ring.data[(ring.position - delayInt - 1) & ring.mask];
        return ((d1 - d0) * delayFrac + d0) * delayedGain + directGain * x;
    }

    double directGain = 1.0;
    double delayedGain = 0.0;
    double delayFrac = 0.0;
    int delayInt = 0;

private:
    // None until prepared.
    std::vector<Core::TCircularBuffer<double>> m_lines;
};
} // namespace Orvik::Audio::DSP::Filters
