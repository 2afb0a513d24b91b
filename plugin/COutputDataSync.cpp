#include "plugin/COutputDataSync.h"

namespace Orvik::Audio::DSP
{
void COutputDataSync::SetRefreshRate(double rate)
{
    m_refreshRate = rate;
    m_interval = IntervalFor(m_sampleRate);
}

void COutputDataSync::SetSampleRate(double rate)
{
    m_sampleRate = rate;
    m_interval = IntervalFor(rate);
    m_elapsed = m_interval;
}

int COutputDataSync::IntervalFor(double sampleRate) const
{
    return m_refreshRate != 0.0 ? static_cast<int>(sampleRate / m_refreshRate) : 0;
}
} // namespace Orvik::Audio::DSP
