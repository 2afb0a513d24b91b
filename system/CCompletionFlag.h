#pragma once

#include <atomic>
#include <cstdint>

namespace Orvik::System
{
// An automatic-reset flag that takes no lock: each Set is consumed by one
// Wait. Set is an atomic exchange, followed by a futex wake only when a
// waiter sleeps; Wait polls for a short while, then sleeps on a futex.
// Waits and the waits that had to sleep are counted process-wide.
class CCompletionFlag
{
public:
    CCompletionFlag() = default;
    CCompletionFlag(const CCompletionFlag&) = delete;
    CCompletionFlag& operator=(const CCompletionFlag&) = delete;

    void Set();
    // Returns once the flag is set, clearing it.
    void Wait();

    // Counts since the process started, on every thread.
    static std::uint64_t GetWaitCount();
    static std::uint64_t GetSleepCount();

    // Polls before a wait sleeps (some microseconds): a run that is about to
    // end costs no sleep.
    static constexpr int kSpinPolls = 256;

private:
    bool TryConsume();

    // 0 clear, 1 set, 2 clear with a waiter asleep or about to sleep.
    std::atomic<std::uint32_t> m_state{0};
};
} // namespace Orvik::System
