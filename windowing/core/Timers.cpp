/*
 * Keeps each thread's timers as plain records with a due time; no message is queued when one
 * expires. NextTimerMessage builds WM_TIMER on demand from the most overdue record, and
 * NextTimerDue gives the earliest due time. The lists are used without locking, so these functions
 * have to run on the thread that owns the timers.
 */
#include "windowing/core/Timers.h"

#include "windowing/core/ErrorCodes.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/Messages.h"
#include "windowing/core/QueueInternals.h"
#include "windowing/core/ThreadContext.h"

#include <algorithm>
#include <limits>

namespace wl
{
namespace
{
constexpr UINT kMinimumInterval = 10;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC procedure)
{
    if (procedure != nullptr || (hwnd != nullptr && detail::OwnWindow(hwnd) == nullptr))
    {
        if (procedure != nullptr)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
        }
        return 0;
    }
    detail::ThreadContext& thread = detail::CurrentThread();
    if (hwnd == nullptr)
    {
        // Thread timers get ids of their own.
        static thread_local UINT_PTR nextThreadTimer = 0x7000;
        // The caller's id is discarded here, so only the returned one can later stop the timer.
        id = ++nextThreadTimer;
    }
    const std::uint64_t interval = std::max(elapseMs, kMinimumInterval);
    const std::uint64_t due = detail::Now() + interval;
    auto& timers = thread.timers;
    const auto found =
        std::find_if(timers.begin(), timers.end(),
                     [&](const detail::TimerRecord& timer) { return timer.hwnd == hwnd && timer.id == id; });
    if (found != timers.end())
    {
        found->interval = interval;
        found->due = due;
    }
    else
    {
        timers.push_back(detail::TimerRecord{hwnd, id, interval, due});
    }
    // An id of 0 is stored as 0 but reported as 1, since 0 means failure; KillTimer still needs 0
    // for it.
    return id != 0 ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    auto& timers = detail::CurrentThread().timers;
    const auto found =
        std::find_if(timers.begin(), timers.end(),
                     [&](const detail::TimerRecord& timer) { return timer.hwnd == hwnd && timer.id == id; });
    if (found == timers.end())
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Erasing the record also cancels an expiration not yet delivered, as that exists only as a
    // passed due time.
    timers.erase(found);
    return 1;
}
} // namespace wl

namespace wl::detail
{
void PurgeTimers(ThreadContext& thread, HWND hwnd)
{
    auto& timers = thread.timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const TimerRecord& timer) { return timer.hwnd == hwnd; }),
                 timers.end());
}

bool NextTimerMessage(ThreadContext& thread, MSG& message, HWND filter, bool remove)
{
    const std::uint64_t now = Now();
    TimerRecord* next = nullptr;
    for (TimerRecord& timer : thread.timers)
    {
        // The strict comparison lets the record nearer the front win when due times are equal.
        if (timer.due <= now && (next == nullptr || timer.due < next->due) &&
            PassesWindowFilter(timer.hwnd, filter))
        {
            next = &timer;
        }
    }
    if (next == nullptr)
    {
        return false;
    }
    message = MSG{next->hwnd, WM_TIMER, static_cast<WPARAM>(next->id), 0, static_cast<DWORD>(now), POINT{}};
    // Without removal the due time stays, so the next look can find the same timer. On removal,
    // due 100, interval 10 and now 135 give one message and a new due time of 145.
    if (remove)
    {
        // Overdue expirations coalesce: the next one is an interval from now.
        next->due = now + next->interval;
    }
    return true;
}

std::uint64_t NextTimerDue(ThreadContext& thread)
{
    // Stays at the maximum when there are no timers, meaning no deadline.
    std::uint64_t due = std::numeric_limits<std::uint64_t>::max();
    for (const TimerRecord& timer : thread.timers)
    {
        due = std::min(due, timer.due);
    }
    return due;
}
} // namespace wl::detail
