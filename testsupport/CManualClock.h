#pragma once

#include "system/IPreciseClock.h"

#include <atomic>
#include <cstdint>

namespace Orvik::TestSupport
{
// A clock that moves only when the test says so: Advance moves it at once,
// and with a step set every reading moves it on by that step afterwards (a
// stopwatch reads the clock twice at construction to measure the cost of a
// reading; the step models that cost). Any thread may read and move it.
class CManualClock : public System::IPreciseClock
{
public:
    // Ticks per second; microseconds by default.
    explicit CManualClock(std::int64_t frequency = 1000000) : m_frequency(frequency) {}

    std::int64_t GetTicks() const override { return m_now.fetch_add(m_step.load()); }
    std::int64_t GetFrequency() const override { return m_frequency; }

    void Advance(std::int64_t ticks) { m_now.fetch_add(ticks); }
    void SetStep(std::int64_t ticks) { m_step.store(ticks); }

private:
    const std::int64_t m_frequency;
    mutable std::atomic<std::int64_t> m_now{1000};
    std::atomic<std::int64_t> m_step{0};
};
} // namespace Orvik::TestSupport
