#include "hosting/CHostedLatency.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Orvik::Audio::PluginHost
{
int CHostedLatency::Bound(std::int64_t reported, double sampleRate) const
{
    const double rate = sampleRate > 0.0 && std::isfinite(sampleRate) ? sampleRate : kDefaultRate;
    const auto bound = static_cast<std::int64_t>(std::min(kMaxSeconds * rate, double(INT_MAX)));
    if (reported > bound)
    {
        m_cut.store(reported, std::memory_order_relaxed);
        return static_cast<int>(bound);
    }
    return static_cast<int>(std::max<std::int64_t>(reported, 0));
}
} // namespace Orvik::Audio::PluginHost
