/*
 * Advances the time before notifying, so that woken waiters see the new value.
 */
#include "windowing/headless/VirtualClock.h"

#include "windowing/core/Backend.h"

namespace wl::headless
{
void VirtualClock::Advance(std::uint64_t milliseconds)
{
    m_now += milliseconds;
    NotifyClockChanged();
}
} // namespace wl::headless
