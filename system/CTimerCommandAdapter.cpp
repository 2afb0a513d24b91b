/*
 * Turns requests into a flag that a periodic timer checks, so five calls of Execute between two
 * ticks give one run.
 */
#include "system/CTimerCommandAdapter.h"

#include "foundation/core/TCommand.h"

namespace Orvik::System
{
CTimerCommandAdapter::CTimerCommandAdapter(ITimerProvider* provider, Core::ICommand* command, bool owned)
    : m_provider(provider), m_command(command, owned)
{
    StartTimer(m_refreshTime);
}

CTimerCommandAdapter::~CTimerCommandAdapter()
{
    m_provider->StopTimer(m_timerCommand, true);
}

void CTimerCommandAdapter::Execute()
{
    m_requested = true;
}

void CTimerCommandAdapter::Tick()
{
    // Read and cleared in one step before the run, so a request made while the command runs is
    // kept for the next tick.
    if (m_requested.exchange(false))
    {
        m_command->Execute();
    }
}

void CTimerCommandAdapter::SetRefreshTime(int milliseconds)
{
    // Must come before StartTimer, which overwrites the pointer that identifies the old timer. A
    // pending request survives the restart.
    m_provider->StopTimer(m_timerCommand, true);
    StartTimer(milliseconds);
    m_refreshTime = milliseconds;
}

int CTimerCommandAdapter::GetRefreshTime()
{
    return m_refreshTime;
}

void CTimerCommandAdapter::StartTimer(int milliseconds)
{
    m_timerCommand = new Core::TCommand<CTimerCommandAdapter>(this, &CTimerCommandAdapter::Tick);
    m_provider->StartTimer(milliseconds, m_timerCommand);
}
} // namespace Orvik::System
