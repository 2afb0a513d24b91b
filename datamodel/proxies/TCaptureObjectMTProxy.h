#pragma once

#include "datamodel/TICaptureObject.h"
#include "datamodel/proxies/TConstCaptureObjectMTProxy.h"
#include "datamodel/proxies/TICaptureObjectProxy.h"

#include "foundation/core/TCommand.h"

namespace Orvik::DataModel
{
// The writable cross-thread capture proxy: writes and gestures go through to
// the source synchronously, on the source thread.
//
// A write fires the proxy's value-changed event at once when it changes the
// cache; the source's own event for it posts nothing back, but leaves its
// notification pending for the next UpdateProxyValue. After the write the
// cache holds what the source stored, so a value the source clamps reads back
// clamped. Gestures through the proxy fire the proxy's begin and end events
// once, without an echo from the source.
template <class IConstInfo, class CInfo>
class TCaptureObjectMTProxy
    : public TConstCaptureObjectMTProxy<IConstInfo, CInfo>,
      public virtual TICaptureObjectProxy<
          TIConstCaptureObject<typename TCaptureTraits<IConstInfo>::Value, IConstInfo>,
          TICaptureObject<typename TCaptureTraits<IConstInfo>::Value, IConstInfo>>
{
public:
    using Base = TConstCaptureObjectMTProxy<IConstInfo, CInfo>;
    using Value = typename Base::Value;
    using ICaptureObject = TICaptureObject<Value, IConstInfo>;

    TCaptureObjectMTProxy(ICaptureObject* source, System::IThreadInvoker* target,
                          System::IThreadInvoker* sourceInvoker)
        : Base(source, target, sourceInvoker), m_pushValueCommand(this, &TCaptureObjectMTProxy::PushValue),
          m_pushTextCommand(this, &TCaptureObjectMTProxy::PushValueText), m_writableSource(source)
    {
    }

    // The source is written even when the value does not change the cache.
    void SetValue(Value value) override
    {
        this->RefreshValue();
        const bool changed = this->StoreValue(value);
        const Core::CDestroyGuard::Scope alive(this->DestroyGuard());
        this->SourceInvoker().InvokeSync(&m_pushValueCommand, false);
        if (changed && !alive.Destroyed())
        {
            this->NotifyValueChanged();
        }
    }

    // Fires nothing itself: the source's change reaches the proxy as any
    // other. A text the source refuses leaves the source's text to be read.
    void SetValueFromText(const char* text) override
    {
        this->StoreText(text);
        this->SourceInvoker().InvokeSync(&m_pushTextCommand, false);
    }

    void BeginCapture() override
    {
        const bool wasCaptured = this->ExchangeProxyCaptured(true);
        const Core::CDestroyGuard::Scope alive(this->DestroyGuard());
        this->SourceInvoker().InvokeSync(new CaptureCommand(m_writableSource, &Core::ICapture::BeginCapture),
                                         true);
        if (!wasCaptured && !alive.Destroyed())
        {
            this->NotifyBeginCapture();
        }
    }

    void EndCapture() override
    {
        const bool wasCaptured = this->ExchangeProxyCaptured(false);
        const Core::CDestroyGuard::Scope alive(this->DestroyGuard());
        this->SourceInvoker().InvokeSync(new CaptureCommand(m_writableSource, &Core::ICapture::EndCapture),
                                         true);
        if (wasCaptured && !alive.Destroyed())
        {
            this->NotifyEndCapture();
        }
    }

private:
    using CaptureCommand = Core::TCommand<Core::ICapture>;

    // Source thread: writes the cached value, then reads back what the source
    // kept.
    void PushValue()
    {
        this->BeginPush();
        const Core::CDestroyGuard::Scope alive(this->DestroyGuard());
        m_writableSource->SetValue(this->CachedValue());
        if (alive.Destroyed())
        {
            return;
        }
        this->EndPush();
        this->PullValue();
    }

    void PushValueText()
    {
        this->MarkTextStale();
        m_writableSource->SetValueFromText(this->CachedText());
    }

    Core::TCommand<TCaptureObjectMTProxy> m_pushValueCommand;
    Core::TCommand<TCaptureObjectMTProxy> m_pushTextCommand;
    ICaptureObject* const m_writableSource;
};
} // namespace Orvik::DataModel
