#pragma once

#include <atomic>
#include <cstdint>

namespace Orvik::Audio::PluginHost
{
// The latency of a hosted plug-in, bounded where it enters from the plug-in:
// a negative one counts as 0, and one beyond the bound is taken as the bound,
// which is kMaxSeconds at the rate and no more than the bypass lines of all
// the processor's channels can hold in kMaxBypassBytes (a larger one would
// size bypass lines of gigabytes). Each line is counted at the size its ring
// is allocated with, the delay rounded up to a power of two. The last one cut
// is kept for a log line.
// Safe on any thread.
class CHostedLatency
{
public:
    static constexpr double kMaxSeconds = 10.0;
    static constexpr std::int64_t kMaxBypassBytes = std::int64_t(256) << 20;
    // The rate the bound is computed at while none is known.
    static constexpr double kDefaultRate = 44100.0;

    // The reported latency within the bound at the rate, for bypass lines of
    // the channels (fewer than 1 count as 1).
    int Bound(std::int64_t reported, double sampleRate, int channels) const;
    // The reported latency cut since the previous call, or -1.
    std::int64_t TakeCut() { return m_cut.exchange(-1, std::memory_order_relaxed); }
    // The latency used instead of the last one cut.
    int GetLastUsed() const { return m_used.load(std::memory_order_relaxed); }

private:
    mutable std::atomic<std::int64_t> m_cut{-1};
    mutable std::atomic<int> m_used{0};
};
} // namespace Orvik::Audio::PluginHost
