/*
 * Folds the clock's seconds and nanoseconds into one 64-bit count: 2 s and 5 ns give 2000000005.
 */
#include "system/platform/CMonotonicClock.h"

#include <time.h>

namespace Orvik::System
{
std::int64_t CMonotonicClock::GetTicks() const
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

const CMonotonicClock& CMonotonicClock::GetInstance()
{
    static const CMonotonicClock instance;
    return instance;
}
} // namespace Orvik::System
