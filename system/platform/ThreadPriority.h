#pragma once

namespace Orvik::System
{
// The seven levels of the 0..1 priority scale, from idle to time critical.
enum class EThreadPriorityLevel
{
    Default = -1, // keep the priority the thread was created with
    Idle = 0,
    Lowest,
    BelowNormal,
    Normal,
    AboveNormal,
    Highest,
    TimeCritical
};

// Clamps a priority to [0, 1], scales it by 6 and truncates it to a level;
// a negative value (or NaN) keeps the default.
EThreadPriorityLevel ThreadPriorityLevel(float priority);

// Applies a level to the calling thread: time critical asks for SCHED_FIFO,
// the other levels for a nice value of the thread. A request that the system
// refuses leaves the thread as it was (time critical falls back to the nice
// value of the highest level first).
void ApplyThreadPriority(EThreadPriorityLevel level);
} // namespace Orvik::System
