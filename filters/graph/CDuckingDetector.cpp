#include "filters/graph/CDuckingDetector.h"

#include "filters/FlushDenormalState.h"

#include <algorithm>
#include <cmath>

namespace PluginsFilters
{
void CDuckingDetector::SetChannels(int n)
{
    channels.resize(static_cast<std::size_t>(std::max(n, 0)));
    channels.shrink_to_fit();
}

void CDuckingDetector::Reset()
{
    std::fill(channels.begin(), channels.end(), ChannelState());
    gain = 1.0;
}

void CDuckingDetector::Process(const double* x)
{
    double loudest = 0.0;
    for (std::size_t c = 0; c < channels.size(); ++c)
    {
        ChannelState& state = channels[c];
        const double a = std::fabs(x[c]);
        if (a > state.envelope)
        {
            state.hold = 0;
            state.envelope = (state.envelope - a) * attackCoef + a;
        }
        else if (state.hold < holdSamples)
        {
            ++state.hold;
        }
        else
        {
            state.envelope = (state.envelope - a) * releaseCoef + a;
        }
        state.envelope = Orvik::Audio::DSP::Filters::FlushDenormalState(state.envelope);
        loudest = std::max(loudest, state.envelope);
    }
    // Any base to the power 0 is 1: a ratio of 0 % needs no power.
    gain = loudest > threshold && exponent != 0.0 ? std::pow(loudest / threshold, exponent) : 1.0;
}
} // namespace PluginsFilters
