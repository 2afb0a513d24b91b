/*
 * Runs the per-channel envelope followers for one instant and turns the loudest envelope into a
 * single gain shared by all channels.
 */
#include "filters/graph/CDuckingDetector.h"

#include <algorithm>

namespace PluginsFilters
{
// A negative count gives no channels; Process then reads nothing from x.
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
        Follow(channels[c], x[c]);
        loudest = std::max(loudest, channels[c].envelope);
    }
    gain = GainFor(loudest);
}
} // namespace PluginsFilters
