#include "hosting/CHostedLatency.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Orvik::Audio::PluginHost
{
int CHostedLatency::Bound(std::int64_t reported, double sampleRate, int channels) const
{
    const double rate = sampleRate > 0.0 && std::isfinite(sampleRate) ? sampleRate : kDefaultRate;
    const std::int64_t lineBytes = std::int64_t(sizeof(float)) * std::max(channels, 1);
    const auto bound = static_cast<std::int64_t>(
        std::min({kMaxSeconds * rate, double(kMaxBypassBytes / lineBytes), double(INT_MAX)}));
    if (reported > bound)
    {
        m_used.store(static_cast<int>(bound), std::memory_order_relaxed);
        m_cut.store(reported, std::memory_order_relaxed);
        return static_cast<int>(bound);
    }
    return static_cast<int>(std::max<std::int64_t>(reported, 0));
}
} // namespace Orvik::Audio::PluginHost
