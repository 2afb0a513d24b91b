#pragma once

#include "foundation/core/ICommand.h"
#include "system/CPreciseCPUWatch.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace Orvik::System
{
// The periodic commands of a message loop: one entry per command with its
// interval and a stopwatch started when its command last began, and the list
// of entries found due and not yet run. The loop thread alternates
// CollectDue, which moves due entries to the due list and tells how long to
// sleep, with RunNextDue; any thread may start and stop timers.
//
// An entry's next run is due one interval after the start of its previous
// run; time lost while other work runs is not made up. A stopped entry is
// never run after Stop returns: Stop waits for a run of its command on
// another thread to end, and a command may stop its own timer (the entry then
// goes when the run ends) or restart it with a new interval. A command may
// also destroy the schedule (with the message loop that holds it): the run
// then ends without touching the schedule again.
class CTimerSchedule
{
public:
    explicit CTimerSchedule(const IPreciseClock& clock);
    CTimerSchedule(const CTimerSchedule&) = delete;
    CTimerSchedule& operator=(const CTimerSchedule&) = delete;
    ~CTimerSchedule();

    // Adds a timer for the command, or gives its existing timer the new
    // interval, measured from now, and takes it off the due list. Intervals
    // below 1 ms count as 1 ms, so that no timer is due all the time.
    void Start(int intervalMs, Core::ICommand* command);
    // Removes the command's timer; the command is not deleted.
    void Stop(Core::ICommand* command);
    // Removes every timer.
    void Clear();

    // Runs the command of the first due entry, if any; true when one ran.
    // The schedule may be gone when it returns true.
    bool RunNextDue();
    // Appends the entries whose interval has elapsed to the due list and
    // returns the milliseconds until the next entry is due, rounded to
    // nearest: 0 when one is due now (or in less than half a millisecond),
    // -1 when there are no timers.
    int CollectDue();

private:
    struct CEntry
    {
        explicit CEntry(const IPreciseClock& clock) : watch(clock) {}

        CPreciseCPUWatch watch;
        std::int64_t interval = 0;
        Core::ICommand* command = nullptr;
        // While its command runs, and on which thread.
        bool running = false;
        unsigned runner = 0;
        // Stopped by its own command: deleted when the run ends.
        bool stopped = false;
    };

    // Deletes an entry taken out of the table, once no run of it is going on;
    // a run on the calling thread deletes it when it ends.
    void Discard(std::unique_lock<std::mutex>& lock, CEntry* entry);
    void RemoveFromDueList(CEntry* entry);

    const IPreciseClock& m_clock;
    std::unordered_map<Core::ICommand*, CEntry*> m_table;
    std::deque<CEntry*> m_due;
    std::mutex m_mutex;
    // Signalled when a run ends.
    std::condition_variable m_runEnded;
    // While a command runs: set by the destructor, so that the run leaves the
    // schedule alone afterwards.
    std::atomic<bool>* m_destroyedDuringRun = nullptr;
};
} // namespace Orvik::System
