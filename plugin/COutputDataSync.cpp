/*
 * Turns the sample rate and the refresh rate into the number of samples between output
 * publications, recomputed when either rate is set.
 */
#include "plugin/COutputDataSync.h"

#include <limits>

namespace Orvik::Audio::DSP
{
void COutputDataSync::SetRefreshRate(double rate)
{
    m_refreshRate.store(rate);
    m_interval.store(IntervalFor(m_sampleRate.load()));
}

void COutputDataSync::SetSampleRate(double rate)
{
    m_sampleRate.store(rate);
    const int interval = IntervalFor(rate);
    m_interval.store(interval);
    // Counting from a full interval makes the next check due; 48000 samples at 50 refreshes give
    // an interval of 960.
    m_elapsed.store(interval);
}

int COutputDataSync::IntervalFor(double sampleRate) const
{
    const double refreshRate = m_refreshRate.load();
    if (refreshRate == 0.0)
    {
        return 0;
    }
    // A rate too small for the counter waits as long as it can.
    const double interval = sampleRate / refreshRate;
    return interval < static_cast<double>(std::numeric_limits<int>::max()) ? static_cast<int>(interval)
                                                                           : std::numeric_limits<int>::max();
}
} // namespace Orvik::Audio::DSP
