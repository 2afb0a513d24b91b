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
    const bool pending = m_valueChangedMark.load();
    m_writableSource->SetValue(value);
    // Absorbs the source's event for this write; a later change marks again.
    m_valueChangedMark.store(false);
    m_cachedValue = m_source->GetValue();
    if (Differs(previous, m_cachedValue) || pending)
    {
        m_valueChanged.Notify();
    }
}

void CCaptureParamTimerProxy::SetValueFromText(const char* text)
{
    m_writableSource->SetValueFromText(text);
    OnTimer();
}

void CCaptureParamTimerProxy::BeginCapture()
{
    const bool wasCaptured = m_publishedCaptured;
    m_publishedCaptured = true;
    m_writableSource->BeginCapture();
    if (!wasCaptured)
    {
        m_beginCapture.Notify();
    }
}

void CCaptureParamTimerProxy::EndCapture()
{
    const bool wasCaptured = m_publishedCaptured;
    m_publishedCaptured = false;
    m_writableSource->EndCapture();
    if (wasCaptured)
    {
        m_endCapture.Notify();
    }
}
} // namespace Orvik::DataModel::Objects
