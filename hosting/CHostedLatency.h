#pragma once

#include <atomic>
#include <cstdint>

namespace Orvik::Audio::PluginHost
{
// The latency of a hosted plug-in, bounded where it enters from the plug-in:
// a negative one counts as 0, one beyond kMaxSeconds at the rate is taken as
// that bound (a larger one would size bypass lines of gigabytes), and the
// last one cut is kept for a log line. Safe on any thread.
class CHostedLatency
{
public:
    static constexpr double kMaxSeconds = 10.0;
    // The rate the bound is computed at while none is known.
    static constexpr double kDefaultRate = 44100.0;

    // The reported latency within the bound at the rate.
    int Bound(std::int64_t reported, double sampleRate) const;
    // The reported latency cut since the previous call, or -1.
    std::int64_t TakeCut() { return m_cut.exchange(-1, std::memory_order_relaxed); }

private:
    mutable std::atomic<std::int64_t> m_cut{-1};
};
} // namespace Orvik::Audio::PluginHost
