/*
 * Sizes and clears the delay rings and splits the delay for interpolation.
 */
#include "filters/CCombDelayLines.h"

namespace Orvik::Audio::DSP::Filters
{
void CCombDelayLines::Prepare(int count, int size)
{
    // A negative count gives no rings.
    m_lines.resize(static_cast<std::size_t>(std::max(count, 0)));
    for (Core::TCircularBuffer<double>& line : m_lines)
    {
        line.SetCount(size);
    }
}

void CCombDelayLines::Clear()
{
    for (Core::TCircularBuffer<double>& line : m_lines)
    {
        line.Clear();
    }
}

void CCombDelayLines::SetDelay(double samples)
{
    // The cast truncates: 100.25 becomes 100 and 0.25.
    delayInt = static_cast<int>(samples);
    delayFrac = samples - delayInt;
}
} // namespace Orvik::Audio::DSP::Filters
