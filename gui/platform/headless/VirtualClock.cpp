/*
 * Advances simulated time before notifying, so the new time is already set.
 */
#include "gui/platform/headless/VirtualClock.h"

#include "gui/platform/core/Backend.h"

namespace wl::headless
{
void VirtualClock::Advance(std::uint64_t milliseconds)
{
    m_now += milliseconds;
    NotifyClockChanged();
}
} // namespace wl::headless
