/*
 * Joins a private message loop, which measures the time, with a synchronizing timer that brings
 * the ticks to the target. Timer calls go to the latter, while enabling and disabling act on the
 * loop's thread alone.
 */
#include "system/CThreadedTimer.h"

namespace Orvik::System
{
CThreadedTimer::CThreadedTimer(IThreadInvoker* target, bool enabled)
    : m_synchronizingTimer(&m_loop, target), m_enabled(enabled)
{
    if (enabled)
    {
        m_loop.Start(-1.0f);
    }
}

CThreadedTimer::~CThreadedTimer()
{
    // Stopped before the members go, since the synchronizing timer is destroyed ahead of the loop
    // that drives it.
    m_loop.Stop();
}

bool CThreadedTimer::StartTimer(int intervalMs, Core::ICommand* command)
{
    return m_synchronizingTimer.StartTimer(intervalMs, command);
}

void CThreadedTimer::StopTimer(Core::ICommand* command, bool deleteCommand)
{
    m_synchronizingTimer.StopTimer(command, deleteCommand);
}

bool CThreadedTimer::IsEnabled() const
{
    return m_enabled;
}

Core::IEventProvider& CThreadedTimer::GetEnableChangedEvent()
{
    return m_enableChanged;
}

void CThreadedTimer::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
    {
        return;
    }
    // Set before the event fires, so listeners that ask IsEnabled see the new state.
    m_enabled = enabled;
    if (!enabled)
    {
        m_loop.Stop();
    }
    else if (!m_loop.IsThreadRunning())
    {
        m_loop.Start(-1.0f);
    }
    m_enableChanged.Notify();
}
} // namespace Orvik::System
