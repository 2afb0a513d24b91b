/*
 * Turns changes of the period and the enabled state into start and stop calls on the timer
 * provider; with no provider, only the stored values change and the enable event fires.
 */
#include "skin/model/CAppEngineTimer.h"

#include "system/ITimerProvider.h"

namespace Orvik::AppEngine
{
CAppEngineTimer::~CAppEngineTimer()
{
    m_enableChanged.SetEnabled(false);
    SetEnabled(false);
}

void CAppEngineTimer::SetRefreshTime(int milliseconds)
{
    if (milliseconds == m_refreshTime)
    {
        return;
    }
    m_refreshTime = milliseconds;
    if (m_running && m_provider != nullptr)
    {
        m_provider->StopTimer(this, false);
        m_provider->StartTimer(m_refreshTime, this);
    }
}

void CAppEngineTimer::SetEnabled(bool enabled)
{
    if (enabled == m_running)
    {
        return;
    }
    // Stored before the event fires, so a listener that asks IsEnabled gets the new state.
    m_running = enabled;
    if (m_provider != nullptr)
    {
        if (m_running)
        {
            m_provider->StartTimer(m_refreshTime, this);
        }
        else
        {
            m_provider->StopTimer(this, false);
        }
    }
    m_enableChanged.Notify();
}
} // namespace Orvik::AppEngine
