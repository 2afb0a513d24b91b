#pragma once

#include "foundation/core/ICommand.h"
#include "system/ITimerProvider.h"

#include <cstddef>
#include <map>
#include <vector>

namespace Orvik::TestSupport
{
// A timer provider ticked by hand: Tick runs every registered command once. A
// command stopped during a tick is not run afterwards in that tick. Every
// start and stop is logged. For one thread at a time.
class CManualTimerProvider : public System::ITimerProvider
{
public:
    // Refuses a null command with false.
    bool StartTimer(int intervalMs, Core::ICommand* command) override
    {
        if (command == nullptr)
        {
            return false;
        }
        m_timers[command] = intervalMs;
        m_log.push_back({true, intervalMs});
        return true;
    }

    void StopTimer(Core::ICommand* command, bool deleteCommand) override
    {
        m_timers.erase(command);
        m_log.push_back({false, 0});
        if (deleteCommand)
        {
            delete command;
        }
    }

    void Tick()
    {
        std::vector<Core::ICommand*> commands;
        for (const auto& timer : m_timers)
        {
            commands.push_back(timer.first);
        }
        for (Core::ICommand* command : commands)
        {
            if (m_timers.count(command) != 0)
            {
                command->Execute();
            }
        }
    }

    // The interval of the command's timer, 0 when it has none.
    int IntervalOf(Core::ICommand* command) const
    {
        const auto found = m_timers.find(command);
        return found == m_timers.end() ? 0 : found->second;
    }
    std::size_t TimerCount() const { return m_timers.size(); }

    struct CCall
    {
        bool start;
        int intervalMs;
        bool operator==(const CCall&) const = default;
    };
    // Every start and stop, in order.
    std::vector<CCall>& Log() { return m_log; }

private:
    std::map<Core::ICommand*, int> m_timers;
    std::vector<CCall> m_log;
};
} // namespace Orvik::TestSupport
