#pragma once

#include "foundation/core/ICommand.h"
#include "foundation/core/TOwnership.h"
#include "system/IRefreshTime.h"
#include "system/ITimerProvider.h"

#include <atomic>

namespace Orvik::System
{
// Runs a command at most once per refresh period however often it is
// requested: Execute only marks it requested (from any thread), and the next
// tick of a timer on the provider runs it once. The refresh time is 50 ms at
// construction.
class CTimerCommandAdapter : public virtual Core::ICommand, public virtual Core::IRefreshTime
{
public:
    // With owned true the adapter deletes the command when it dies.
    CTimerCommandAdapter(ITimerProvider* provider, Core::ICommand* command, bool owned);
    CTimerCommandAdapter(const CTimerCommandAdapter&) = delete;
    CTimerCommandAdapter& operator=(const CTimerCommandAdapter&) = delete;
    ~CTimerCommandAdapter() override;

    void Execute() override;
    // Runs the command when it was requested since the last tick.
    virtual void Tick();

    // Restarts the timer with the new time, also when it is unchanged.
    void SetRefreshTime(int milliseconds) override;
    int GetRefreshTime() override;

private:
    void StartTimer(int milliseconds);

    std::atomic<bool> m_requested{false};
    ITimerProvider* m_provider;
    Core::TOwnership<Core::ICommand> m_command;
    // The timer's identity at the provider, deleted when its timer stops.
    Core::ICommand* m_timerCommand = nullptr;
    int m_refreshTime = 50;
};
} // namespace Orvik::System
