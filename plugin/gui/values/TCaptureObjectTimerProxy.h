#pragma once

#include "plugin/gui/values/TConstCaptureObjectTimerProxy.h"

#include "datamodel/TICaptureObject.h"
#include "datamodel/proxies/TICaptureObjectTimerProxy.h"

namespace Orvik::DataModel
{
// The writable twin of TConstCaptureObjectTimerProxy: writes and gestures go
// to the source at once on the caller's thread; after a write the copy is
// taken anew and the listeners hear of it at once. A gesture the proxy began
// is announced by the proxy at once and not again by the next tick.
template <class IConstInfo>
class TCaptureObjectTimerProxy
    : public TConstCaptureObjectTimerProxy<IConstInfo>,
      public virtual TICaptureObjectTimerProxy<
          TIConstCaptureObject<typename TCaptureTraits<IConstInfo>::Value, IConstInfo>,
          TICaptureObject<typename TCaptureTraits<IConstInfo>::Value, IConstInfo>>
{
    using Base = TConstCaptureObjectTimerProxy<IConstInfo>;

public:
    using Value = typename Base::Value;
    using ICaptureObject = TICaptureObject<Value, IConstInfo>;

    TCaptureObjectTimerProxy(ICaptureObject* source, System::ITimerProvider* timers)
        : Base(source, timers), m_writableSource(source)
    {
    }

    void SetValue(Value value) override
    {
        const Core::CDestroyGuard::Scope alive(m_guard);
        m_writableSource->SetValue(value);
        if (!alive.Destroyed())
        {
            Base::RefreshAfterWrite();
        }
    }

    void SetValueFromText(const char* text) override
    {
        const Core::CDestroyGuard::Scope alive(m_guard);
        m_writableSource->SetValueFromText(text);
        if (!alive.Destroyed())
        {
            Base::RefreshAfterWrite();
        }
    }

    void BeginCapture() override
    {
        const bool wasCaptured = Base::ExchangeReportedCaptured(true);
        const Core::CDestroyGuard::Scope alive(m_guard);
        m_writableSource->BeginCapture();
        if (!wasCaptured && !alive.Destroyed())
        {
            Base::BeginCaptureEvent().Notify();
        }
    }

    void EndCapture() override
    {
        const bool wasCaptured = Base::ExchangeReportedCaptured(false);
        const Core::CDestroyGuard::Scope alive(m_guard);
        m_writableSource->EndCapture();
        if (wasCaptured && !alive.Destroyed())
        {
            Base::EndCaptureEvent().Notify();
        }
    }

private:
    Core::CDestroyGuard m_guard;
    ICaptureObject* const m_writableSource;
};
} // namespace Orvik::DataModel
