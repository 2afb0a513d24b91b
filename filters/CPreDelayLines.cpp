#include "filters/CPreDelayLines.h"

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

void CPreDelayLines::SetDelay(double samples)
{
    delayInt = static_cast<int>(samples);
    delayFrac = samples - delayInt;
}
} // namespace Orvik::Audio::DSP::Filters
