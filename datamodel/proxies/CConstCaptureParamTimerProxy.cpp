/*
 * Mirrors a source parameter by sampling it on a timer. The constructor hooks three listeners to
 * the source, which only store atomic flags, and starts the timer whose ticks reach
 * UpdateProxyValue through OnTimer. That method compares the flags with the state last published,
 * refreshes the cache and fires the proxy's own events, all under the lock that SetUpdateEnabled
 * also takes.
 */
#include "datamodel/proxies/CConstCaptureParamTimerProxy.h"

#include "datamodel/objects/ValueEquals.h"

namespace Orvik::DataModel::Objects
{
// The first value is read through the parameter because m_cachedValue is declared, and so
// initialised, before m_source.
CConstCaptureParamTimerProxy::CConstCaptureParamTimerProxy(IConstCaptureParam* source,
                                                           System::ITimerProvider* timers)
    : m_cachedValue(source->GetValue()), m_publishedCaptured(false), m_source(source),
      m_sourceCaptured(false), m_timers(timers)
{
    m_beginListener = new Command(this, &CConstCaptureParamTimerProxy::OnSourceBeginCapture);
    m_source->GetBeginCaptureEvent().AddListener(m_beginListener);
    m_endListener = new Command(this, &CConstCaptureParamTimerProxy::OnSourceEndCapture);
    m_source->GetEndCaptureEvent().AddListener(m_endListener);
    m_valueListener = new Command(this, &CConstCaptureParamTimerProxy::OnSourceValueChanged);
    m_source->GetValueChangedEvent().AddListener(m_valueListener);
    m_timerCommand = new Command(this, &CConstCaptureParamTimerProxy::OnTimer);
    m_timers->StartTimer(m_refreshTime, m_timerCommand);
    // Both states start from the source, so a proxy built in mid-gesture reports captured at once
    // and announces no begin for it.
    m_publishedCaptured = m_source->IsCaptured();
    m_sourceCaptured.store(m_publishedCaptured);
}

CConstCaptureParamTimerProxy::~CConstCaptureParamTimerProxy()
{
    m_source->GetBeginCaptureEvent().RemoveListener(m_beginListener, true);
    m_source->GetEndCaptureEvent().RemoveListener(m_endListener, true);
    m_source->GetValueChangedEvent().RemoveListener(m_valueListener, true);
    m_timers->StopTimer(m_timerCommand, true);
}

// Pausing stops only the ticks: a direct UpdateProxyValue call still refreshes, whereas
// SetUpdateEnabled(false) blocks both.
void CConstCaptureParamTimerProxy::OnTimer()
{
    if (m_active)
    {
        UpdateProxyValue();
    }
}

// A listener that destroys the proxy ends the refresh; the lock lets go of
// itself as it goes.
void CConstCaptureParamTimerProxy::UpdateProxyValue()
{
    // The scope lives on the stack, so it can still be asked after a listener deleted the proxy;
    // this must happen after each Notify, before a member is touched.
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    m_lock.Lock();
    if (m_updateEnabled)
    {
        const bool wasCaptured = m_publishedCaptured;
        m_publishedCaptured = m_sourceCaptured.load();
        if (m_publishedCaptured && !wasCaptured)
        {
            m_beginCapture.Notify();
            if (alive.Destroyed())
            {
                return;
            }
        }
        // The exchange stands first so that the mark is cleared with polling on as well, and
        // before the read, so that a later change marks the next tick.
        if (m_valueChangedMark.exchange(false) || m_pollEveryTick)
        {
            const double read = m_source->GetValue();
            const bool changed = Differs(m_cachedValue, read);
            m_cachedValue = read;
            // Without polling, a marked change notifies even if the value came back: 0.5 to 0.7 to
            // 0.5 between two ticks gives one event with 0.5 cached.
            if (changed || !m_pollEveryTick)
            {
                m_valueChanged.Notify();
                if (alive.Destroyed())
                {
                    return;
                }
            }
        }
        if (!m_publishedCaptured && wasCaptured)
        {
            m_endCapture.Notify();
            if (alive.Destroyed())
            {
                return;
            }
        }
    }
    m_lock.Unlock();
}

void CConstCaptureParamTimerProxy::SetUpdateEnabled(bool enabled)
{
    m_lock.Lock();
    m_updateEnabled = enabled;
    m_lock.Unlock();
}

void CConstCaptureParamTimerProxy::SetRefreshTime(int milliseconds)
{
    m_timers->StopTimer(m_timerCommand, true);
    m_timerCommand = new Command(this, &CConstCaptureParamTimerProxy::OnTimer);
    m_timers->StartTimer(milliseconds, m_timerCommand);
    m_refreshTime = milliseconds;
}

// A NaN read is no change; a held NaN differs from every number.
bool CConstCaptureParamTimerProxy::Differs(double cached, double read)
{
    return !ParamFloatEquals()(cached, read);
}
} // namespace Orvik::DataModel::Objects
