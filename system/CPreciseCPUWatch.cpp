/*
 * Measures elapsed clock ticks between Start and Stop, or up to now while running, less the cost
 * of reading the clock. The constructor estimates that cost from two readings in a row.
 */
#include "system/CPreciseCPUWatch.h"

#include "system/platform/CMonotonicClock.h"

namespace Orvik::System
{
CPreciseCPUWatch::CPreciseCPUWatch() : CPreciseCPUWatch(CMonotonicClock::GetInstance()) {}

CPreciseCPUWatch::CPreciseCPUWatch(const IPreciseClock& clock)
    : m_clock(clock), m_start(0), m_stop(0), m_running(false), m_frequency(clock.GetFrequency()),
      m_overhead(0)
{
    const std::int64_t first = m_clock.GetTicks();
    m_overhead = m_clock.GetTicks() - first;
    m_stop = m_overhead;
}

void CPreciseCPUWatch::Start()
{
    m_running = true;
    m_start = m_clock.GetTicks();
}

void CPreciseCPUWatch::Stop()
{
    if (!m_running)
    {
        return;
    }
    m_stop = m_clock.GetTicks();
    m_running = false;
}

void CPreciseCPUWatch::Reset()
{
    m_stop = m_clock.GetTicks();
    m_start = m_stop;
    // Placed one overhead after the start, so that the subtraction in GetElapsedTicks gives
    // exactly zero.
    m_stop = m_start + m_overhead;
    m_running = false;
}

std::int64_t CPreciseCPUWatch::GetElapsedTicks() const
{
    const std::int64_t end = m_running ? m_clock.GetTicks() : m_stop;
    // With start 100, end 150 and overhead 3 this gives 47; an interval shorter than the overhead
    // would be negative and is reported as 0.
    const std::int64_t elapsed = end - m_start - m_overhead;
    return elapsed > 0 ? elapsed : 0;
}

double CPreciseCPUWatch::GetElapsedMilliseconds() const
{
    return m_frequency > 0
               ? static_cast<double>(GetElapsedTicks()) * 1000.0 / static_cast<double>(m_frequency)
               : 0.0;
}
} // namespace Orvik::System
