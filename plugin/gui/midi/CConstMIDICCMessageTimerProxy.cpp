/*
 * Moves message notifications from the source's thread to the timer's. Source listeners set atomic
 * flags, and OnTimer takes each flag and fires the matching event, received before changed.
 */
#include "plugin/gui/midi/CConstMIDICCMessageTimerProxy.h"

namespace Orvik::Audio::Plugin
{
CConstMIDICCMessageTimerProxy::CConstMIDICCMessageTimerProxy(IConstMIDICCMessage& source,
                                                             System::ITimerProvider& timers)
    : m_source(source), m_timers(timers),
      m_receivedListener(new Command(this, &CConstMIDICCMessageTimerProxy::OnSourceReceived)),
      m_changedListener(new Command(this, &CConstMIDICCMessageTimerProxy::OnSourceChanged)),
      m_timerCommand(new Command(this, &CConstMIDICCMessageTimerProxy::OnTimer))
{
    m_source.GetReceivedEvent().AddListener(m_receivedListener);
    m_source.GetChangedEvent().AddListener(m_changedListener);
    m_timers.StartTimer(m_refreshTime, m_timerCommand);
}

CConstMIDICCMessageTimerProxy::~CConstMIDICCMessageTimerProxy()
{
    // Listeners and timer are detached before the members go, as their commands point to this
    // object.
    m_source.GetReceivedEvent().RemoveListener(m_receivedListener, true);
    m_source.GetChangedEvent().RemoveListener(m_changedListener, true);
    m_timers.StopTimer(m_timerCommand, true);
}

void CConstMIDICCMessageTimerProxy::SetRefreshTime(int milliseconds)
{
    m_refreshTime = milliseconds;
    m_timers.StopTimer(m_timerCommand, true);
    // A new command is made because the old one was given up with StopTimer.
    m_timerCommand = new Command(this, &CConstMIDICCMessageTimerProxy::OnTimer);
    m_timers.StartTimer(m_refreshTime, m_timerCommand);
}

void CConstMIDICCMessageTimerProxy::OnTimer()
{
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    // The flag is cleared before notifying, so a message that arrives during the listeners is kept
    // for the next tick.
    if (m_receivedPending.exchange(false, std::memory_order_acq_rel))
    {
        m_received.Notify();
        // A listener may have destroyed the proxy; reading m_changedPending would then touch freed
        // members.
        if (alive.Destroyed())
        {
            return;
        }
    }
    if (m_changedPending.exchange(false, std::memory_order_acq_rel))
    {
        m_changed.Notify();
    }
}
} // namespace Orvik::Audio::Plugin
