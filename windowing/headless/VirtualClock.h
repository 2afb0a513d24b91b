#pragma once

#include <atomic>
#include <cstdint>

namespace wl::headless
{
// The layer clock of headless tests: it moves only when a test advances it.
class VirtualClock
{
public:
    static constexpr std::uint64_t kStart = 1000;

    std::uint64_t Now() const { return m_now.load(); }
    // Moves time forward and lets every waiting thread check its deadlines.
    void Advance(std::uint64_t milliseconds);
    void Reset() { m_now = kStart; }

private:
    std::atomic<std::uint64_t> m_now{kStart};
};
} // namespace wl::headless
