/*
 * Turns a 0..1 priority into a level and applies it to the calling thread through the Linux
 * scheduling calls. A level below time critical is used directly as an index into the nice table,
 * so the table and the enum must keep the same order.
 */
#include "system/platform/ThreadPriority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace Orvik::System
{
namespace
{
// Nice values of the levels below time critical, idle first.
constexpr int kNiceValues[] = {19, 10, 5, 0, -5, -10};

void SetNiceValue(int nice)
{
    // Linux applies PRIO_PROCESS with a thread id to that one thread, not to the whole process.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice);
}
} // namespace

EThreadPriorityLevel ThreadPriorityLevel(float priority)
{
    // Negated because a comparison with NaN is false, which sends NaN into this branch too.
    if (!(priority >= 0.0f))
    {
        return EThreadPriorityLevel::Default;
    }
    const float clamped = priority > 1.0f ? 1.0f : priority;
    // Only 1 and above reach TimeCritical: 0.5 gives 3 (Normal), 0.99 gives 5 (Highest), 1.0 gives
    // 6.
    return static_cast<EThreadPriorityLevel>(static_cast<int>(clamped * 6.0f));
}

void ApplyThreadPriority(EThreadPriorityLevel level)
{
    if (level == EThreadPriorityLevel::Default)
    {
        return;
    }
    if (level == EThreadPriorityLevel::TimeCritical)
    {
        const int low = sched_get_priority_min(SCHED_FIFO);
        const int high = sched_get_priority_max(SCHED_FIFO);
        sched_param parameters{};
        // Three quarters up the range: for 1 to 99 this is 1 + 98 * 3 / 4 = 74.
        parameters.sched_priority = low + (high - low) * 3 / 4;
        if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameters) == 0)
        {
            return;
        }
        SetNiceValue(kNiceValues[static_cast<int>(EThreadPriorityLevel::Highest)]);
        return;
    }
    SetNiceValue(kNiceValues[static_cast<int>(level)]);
}
} // namespace Orvik::System
