#include "hosting/CHostedLatency.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

namespace Orvik::Audio::PluginHost
{
int CHostedLatency::Bound(std::int64_t reported, double sampleRate, int channels) const
{
    const double rate = sampleRate > 0.0 && std::isfinite(sampleRate) ? sampleRate : kDefaultRate;
    const std::int64_t sampleBytes = std::int64_t(sizeof(float)) * std::max(channels, 1);
    // The longest delay whose rounded ring still fits: rings of a power of two
    // of samples hold a delay of their whole size.
    const auto ringSamples = std::bit_floor(static_cast<std::uint64_t>(kMaxBypassBytes / sampleBytes));
    const auto bound = static_cast<std::int64_t>(
        std::min({kMaxSeconds * rate, ringSamples >= 2 ? double(ringSamples) : 0.0, double(INT_MAX)}));
    if (reported > bound)
    {
        m_used.store(static_cast<int>(bound), std::memory_order_relaxed);
        m_cut.store(reported, std::memory_order_relaxed);
        return static_cast<int>(bound);
    }
    return static_cast<int>(std::max<std::int64_t>(reported, 0));
}
} // namespace Orvik::Audio::PluginHost
