/*
 * Passes writes and capture gestures to the source and brings the proxy's cached state and events
 * into line in the same call. Listeners called during a source call may delete the proxy, so each
 * method checks a destroy guard before it touches a member again.
 */
#include "datamodel/proxies/CCaptureParamTimerProxy.h"

namespace Orvik::DataModel::Objects
{
CCaptureParamTimerProxy::CCaptureParamTimerProxy(ICaptureParam* source, System::ITimerProvider* timers)
    : CConstCaptureParamTimerProxy(source, timers), m_writableSource(source)
{
}

void CCaptureParamTimerProxy::SetValue(double value)
{
    const double previous = m_cachedValue;
    // Read before the write, because the source's event for the write may set the same mark and
    // hide whether an earlier change was still waiting.
    const bool pending = m_valueChangedMark.load();
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    m_writableSource->SetValue(value);
    if (alive.Destroyed())
    {
        return;
    }
    // Absorbs the source's event for this write; a later change marks again.
    m_valueChangedMark.store(false);
    // If the cache holds 1.0 and the source limits a write of 2.0 to 1.0, the cache stays equal
    // and listeners hear nothing unless a change was pending.
    m_cachedValue = m_source->GetValue();
    if (Differs(previous, m_cachedValue) || pending)
    {
        m_valueChanged.Notify();
    }
}

void CCaptureParamTimerProxy::SetValueFromText(const char* text)
{
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    m_writableSource->SetValueFromText(text);
    if (!alive.Destroyed())
    {
        OnTimer();
    }
}

void CCaptureParamTimerProxy::BeginCapture()
{
    const bool wasCaptured = m_publishedCaptured;
    // Set before the source call, so a nested BeginCapture from a listener finds the capture
    // published and leaves the notification to the outer call.
    m_publishedCaptured = true;
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    m_writableSource->BeginCapture();
    if (!wasCaptured && !alive.Destroyed())
    {
        m_beginCapture.Notify();
    }
}

void CCaptureParamTimerProxy::EndCapture()
{
    const bool wasCaptured = m_publishedCaptured;
    m_publishedCaptured = false;
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    m_writableSource->EndCapture();
    if (wasCaptured && !alive.Destroyed())
    {
        m_endCapture.Notify();
    }
}
} // namespace Orvik::DataModel::Objects
