#pragma once

#include "system/IPreciseClock.h"

#include <cstdint>

namespace Orvik::System
{
// A stopwatch over a high-resolution clock (the monotonic clock by default).
// Elapsed ticks = (now while running, else the stop count) - start - overhead,
// never negative; the overhead is the cost of one clock reading, measured at
// construction as the difference of two consecutive readings. A new watch is
// stopped and reads 0.
class CPreciseCPUWatch
{
public:
    CPreciseCPUWatch();
    explicit CPreciseCPUWatch(const IPreciseClock& clock);
    virtual ~CPreciseCPUWatch() = default;

    // Runs from now.
    void Start();
    // Keeps the time elapsed until now; a stopped watch stays as it is.
    void Stop();
    // Stopped, reading 0.
    void Reset();

    bool IsRunning() const { return m_running; }
    std::int64_t GetElapsedTicks() const;
    double GetElapsedMilliseconds() const;
    std::int64_t GetStartCount() const { return m_start; }
    std::int64_t GetStopCount() const { return m_stop; }
    std::int64_t GetFrequency() const { return m_frequency; }
    std::int64_t GetOverhead() const { return m_overhead; }

private:
    const IPreciseClock& m_clock;
    std::int64_t m_start;
    std::int64_t m_stop;
    bool m_running;
    std::int64_t m_frequency;
    std::int64_t m_overhead;
};
} // namespace Orvik::System
