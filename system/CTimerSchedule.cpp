/*
 * Holds timers in a table by command and passes due ones through a queue to the loop thread.
 * CollectDue moves entries from waiting to due, and RunNextDue takes one off and runs it with the
 * mutex released, so the command may itself call Start or Stop. Entries in the due list are also
 * in the table, so removing a timer must clear both.
 */
#include "system/CTimerSchedule.h"

#include "system/ThreadFunctions.h"

#include <algorithm>
#include <vector>

namespace Orvik::System
{
CTimerSchedule::CTimerSchedule(const IPreciseClock& clock) : m_clock(clock) {}

CTimerSchedule::~CTimerSchedule()
{
    Clear();
    std::lock_guard lock(m_mutex);
    // Set only when a command of this schedule is destroying it; Clear has waited for a run on
    // another thread, which resets the pointer.
    if (m_destroyedDuringRun != nullptr)
    {
        m_destroyedDuringRun->store(true);
    }
}

void CTimerSchedule::Start(int intervalMs, Core::ICommand* command)
{
    // Milliseconds become clock ticks: at 1,000,000 ticks per second, 20 ms gives 20,000, and 0
    // counts as 1 ms and gives 1,000.
    const std::int64_t interval = m_clock.GetFrequency() * std::max(intervalMs, 1) / 1000;
    std::lock_guard lock(m_mutex);
    const auto found = m_table.find(command);
    if (found != m_table.end())
    {
        found->second->interval = interval;
        found->second->watch.Start();
        RemoveFromDueList(found->second);
        return;
    }
    auto* entry = new CEntry(m_clock);
    entry->watch.Start();
    entry->interval = interval;
    entry->command = command;
    m_table.emplace(command, entry);
}

void CTimerSchedule::Stop(Core::ICommand* command)
{
    std::unique_lock lock(m_mutex);
    const auto found = m_table.find(command);
    if (found == m_table.end())
    {
        return;
    }
    CEntry* const entry = found->second;
    // Taken out before Discard, which may release the mutex while it waits; other threads must not
    // find the entry then.
    m_table.erase(found);
    RemoveFromDueList(entry);
    Discard(lock, entry);
}

void CTimerSchedule::Clear()
{
    std::unique_lock lock(m_mutex);
    // Copied first, because waiting in Discard lets other threads change the table, which would
    // upset a loop over it.
    std::vector<CEntry*> entries;
    for (const auto& item : m_table)
    {
        entries.push_back(item.second);
    }
    m_table.clear();
    m_due.clear();
    for (CEntry* entry : entries)
    {
        Discard(lock, entry);
    }
}

bool CTimerSchedule::RunNextDue()
{
    CEntry* entry = nullptr;
    // Lives on this stack, so it can still be read after the command has destroyed the schedule.
    std::atomic<bool> destroyed{false};
    {
        std::lock_guard lock(m_mutex);
        if (m_due.empty())
        {
            return false;
        }
        entry = m_due.front();
        m_due.pop_front();
        entry->running = true;
        entry->runner = CurrentThreadId();
        entry->watch.Start();
        m_destroyedDuringRun = &destroyed;
    }
    entry->command->Execute();
    if (destroyed.load())
    {
        // The destructor left the running entry to this run.
        delete entry;
        return true;
    }
    bool stopped = false;
    {
        std::lock_guard lock(m_mutex);
        m_destroyedDuringRun = nullptr;
        entry->running = false;
        // Copied under the lock, since a waiting Stop may delete the entry once the lock is
        // released.
        stopped = entry->stopped;
        // Under the lock: a waiting Stop may delete the entry, and with Clear
        // in a destructor the whole schedule, as soon as it is released.
        m_runEnded.notify_all();
    }
    if (stopped)
    {
        delete entry;
    }
    return true;
}

int CTimerSchedule::CollectDue()
{
    CPreciseCPUWatch walk(m_clock);
    walk.Start();
    std::int64_t earliest = -1;
    {
        std::lock_guard lock(m_mutex);
        bool first = true;
        for (const auto& item : m_table)
        {
            CEntry* const entry = item.second;
            std::int64_t remaining = entry->interval - entry->watch.GetElapsedTicks();
            if (remaining <= 0)
            {
                // A reset watch reads 0, so an entry already waiting in the due list is not
                // appended a second time.
                entry->watch.Reset();
                m_due.push_back(entry);
                remaining = 0;
            }
            // Counts from the start of the walk, so entries looked at at different moments compare
            // fairly. With 20,000 ticks remaining, seen 100 ticks into the walk, the candidate is
            // 20,100; if the walk ends at 300, the wait is 19,800 ticks, or 20 ms after rounding
            // at 1,000,000 ticks per second.
            const std::int64_t candidate = remaining + walk.GetElapsedTicks();
            earliest = first ? candidate : std::min(earliest, candidate);
            first = false;
            if (earliest < 1)
            {
                earliest = 0;
            }
        }
        // Entries left from an earlier call had their watches reset and look a full interval away,
        // so the list itself must force a wait of 0.
        if (!m_due.empty())
        {
            earliest = 0;
        }
    }
    if (earliest == -1)
    {
        return -1;
    }
    const std::int64_t wait = std::max<std::int64_t>(earliest - walk.GetElapsedTicks(), 0);
    const int milliseconds = static_cast<int>(
        static_cast<double>(wait * 1000) / static_cast<double>(m_clock.GetFrequency()) + 0.5);
    return milliseconds < 1 ? 0 : milliseconds;
}

void CTimerSchedule::Discard(std::unique_lock<std::mutex>& lock, CEntry* entry)
{
    if (entry->running)
    {
        // Waiting here would deadlock, as the run can only end after this call returns.
        if (entry->runner == CurrentThreadId())
        {
            entry->stopped = true;
            return;
        }
        // Releases the mutex while waiting, which RunNextDue needs to mark the run as ended.
        m_runEnded.wait(lock, [entry] { return !entry->running; });
    }
    delete entry;
}

// Called with the mutex held; an entry that is not due is simply not found.
void CTimerSchedule::RemoveFromDueList(CEntry* entry)
{
    const auto found = std::find(m_due.begin(), m_due.end(), entry);
    if (found != m_due.end())
    {
        m_due.erase(found);
    }
}
} // namespace Orvik::System
