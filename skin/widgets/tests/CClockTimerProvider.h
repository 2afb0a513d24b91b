/*
 * Stands in for real timers in tests: time moves only when Advance is called, and the commands run
 * inside that call. Timers are kept by command, so starting a command again replaces its period
 * and next due time.
 */
#pragma once

#include "foundation/core/ICommand.h"
#include "system/ITimerProvider.h"

#include <cstdint>
#include <map>

namespace Orvik::DataModel::GUIWidgets::Testing
{
// Periodic timers on a virtual clock: Advance runs every timer whose period
// ends on the way, in time order. A timer stopped while another runs is not
// run afterwards.
class CClockTimerProvider : public System::ITimerProvider
{
public:
    bool StartTimer(int intervalMs, Core::ICommand* command) override
    {
        // A period of zero must be refused: its due time would never move on and Advance would not
        // end.
        if (command == nullptr || intervalMs <= 0)
            return false;
        m_timers[command] = {intervalMs, m_now + intervalMs};
        ++starts;
        return true;
    }
    void StopTimer(Core::ICommand* command, bool deleteCommand) override
    {
        m_timers.erase(command);
        if (deleteCommand)
            delete command;
    }

    void Advance(std::int64_t milliseconds)
    {
        const std::int64_t end = m_now + milliseconds;
        for (;;)
        {
            // The search starts afresh after each run, because a command may start or stop timers.
            // With periods of 30 and 50, Advance(100) from 0 runs them at 30, 50, 60, 90 and 100.
            auto next = m_timers.end();
            for (auto timer = m_timers.begin(); timer != m_timers.end(); ++timer)
                if (timer->second.due <= end &&
                    (next == m_timers.end() || timer->second.due < next->second.due))
                    next = timer;
            if (next == m_timers.end())
                break;
            m_now = next->second.due;
            // Moved on before Execute, since the command may stop its own timer and so erase this
            // entry.
            next->second.due += next->second.period;
            next->first->Execute();
        }
        m_now = end;
    }
    std::int64_t Now() const { return m_now; }
    int starts = 0;

private:
    struct CTimer
    {
        int period;
        std::int64_t due;
    };
    std::map<Core::ICommand*, CTimer> m_timers;
    std::int64_t m_now = 0;
};
} // namespace Orvik::DataModel::GUIWidgets::Testing
