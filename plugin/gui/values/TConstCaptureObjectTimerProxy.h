#pragma once

#include "datamodel/CaptureTraits.h"
#include "datamodel/TIConstCaptureObject.h"
#include "datamodel/core/TValue.h"
#include "datamodel/proxies/TIConstCaptureObjectTimerProxy.h"

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/ILock.h"
#include "foundation/core/TCommand.h"
#include "system/CCriticalSection.h"
#include "system/ITimerProvider.h"

#include <atomic>

namespace Orvik::DataModel
{
// A read-only curve, string, surface or custom-property capture for the GUI
// that stands for a capture changed on other threads (the plug-in's inputs
// and outputs). The listeners it puts on the source only set flags; each
// tick of the timer (50 ms by default) announces, in this order, the begin of
// a source gesture, the value change and the end of the gesture, so ten
// changes between two ticks make one notification. The value is copied from
// the source on the first read after a change and served from that copy
// until the next one. A paused proxy keeps its copy and announces nothing;
// the change pending then is announced at the first tick after resuming.
// Construction, ticks, reads and destruction run on the timer's thread; the
// source and the timer provider outlive the proxy. A source that is also a
// Core::ILock is copied under that lock.
template <class IConstInfo>
class TConstCaptureObjectTimerProxy
    : public virtual TIConstCaptureObjectTimerProxy<
          TIConstCaptureObject<typename TCaptureTraits<IConstInfo>::Value, IConstInfo>>
{
public:
    using Value = typename TCaptureTraits<IConstInfo>::Value;
    using IConstCaptureObject = TIConstCaptureObject<Value, IConstInfo>;
    static constexpr int kDefaultRefreshTimeMs = 50;

    TConstCaptureObjectTimerProxy(IConstCaptureObject* source, System::ITimerProvider* timers)
        : m_source(source), m_sourceLock(dynamic_cast<Core::ILock*>(source)), m_timers(timers)
    {
        m_beginListener = new Command(this, &TConstCaptureObjectTimerProxy::OnSourceBeginCapture);
        m_source->GetBeginCaptureEvent().AddListener(m_beginListener);
        m_endListener = new Command(this, &TConstCaptureObjectTimerProxy::OnSourceEndCapture);
        m_source->GetEndCaptureEvent().AddListener(m_endListener);
        m_valueListener = new Command(this, &TConstCaptureObjectTimerProxy::OnSourceValueChanged);
        m_source->GetValueChangedEvent().AddListener(m_valueListener);
        m_reportedCaptured = m_source->IsCaptured();
        m_sourceCaptured.store(m_reportedCaptured);
        m_timerCommand = new Command(this, &TConstCaptureObjectTimerProxy::OnTimer);
        m_timers->StartTimer(m_refreshTime, m_timerCommand);
    }
    TConstCaptureObjectTimerProxy(const TConstCaptureObjectTimerProxy&) = delete;
    TConstCaptureObjectTimerProxy& operator=(const TConstCaptureObjectTimerProxy&) = delete;

    ~TConstCaptureObjectTimerProxy() override
    {
        m_source->GetBeginCaptureEvent().RemoveListener(m_beginListener, true);
        m_source->GetEndCaptureEvent().RemoveListener(m_endListener, true);
        m_source->GetValueChangedEvent().RemoveListener(m_valueListener, true);
        m_timers->StopTimer(m_timerCommand, true);
    }

    Core::IEventProvider& GetValueChangedEvent() override { return m_valueChanged; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_beginCapture; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_endCapture; }
    bool IsCaptured() const override { return m_reportedCaptured; }

    Value GetValue() const override
    {
        if (!m_cacheFilled)
        {
            // A source that other threads repoint (a plug-in output) is
            // copied under its lock.
            if (m_sourceLock != nullptr)
            {
                m_sourceLock->Lock();
            }
            m_cache.SetValue(m_source->GetValue());
            if (m_sourceLock != nullptr)
            {
                m_sourceLock->Unlock();
            }
            m_cacheFilled = true;
        }
        return m_cache.GetValue();
    }

    const IConstInfo& GetInfo() const override { return m_source->GetInfo(); }
    char* GetValueAsText() const override { return m_source->GetValueAsText(); }

    // A listener that destroys the proxy ends the refresh; the lock lets go
    // of itself as it goes.
    void UpdateProxyValue() override
    {
        const Core::CDestroyGuard::Scope alive(m_destroyGuard);
        m_lock.Lock();
        if (m_updateEnabled)
        {
            const bool wasCaptured = m_reportedCaptured;
            m_reportedCaptured = m_sourceCaptured.load();
            if (m_reportedCaptured && !wasCaptured)
            {
                m_beginCapture.Notify();
                if (alive.Destroyed())
                {
                    return;
                }
            }
            if (m_dirty.exchange(false))
            {
                m_cacheFilled = false;
                m_valueChanged.Notify();
                if (alive.Destroyed())
                {
                    return;
                }
            }
            if (!m_reportedCaptured && wasCaptured)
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

    void SetUpdateEnabled(bool enabled) override
    {
        m_lock.Lock();
        m_updateEnabled = enabled;
        m_lock.Unlock();
    }

    void SetRefreshTime(int milliseconds) override
    {
        m_timers->StopTimer(m_timerCommand, true);
        m_timerCommand = new Command(this, &TConstCaptureObjectTimerProxy::OnTimer);
        m_timers->StartTimer(milliseconds, m_timerCommand);
        m_refreshTime = milliseconds;
    }
    int GetRefreshTime() override { return m_refreshTime; }

    // A paused proxy keeps its timer, but its ticks do nothing.
    void SetPaused(bool paused) { m_running = !paused; }
    bool IsPaused() const { return !m_running; }

protected:
    IConstCaptureObject* GetSource() const { return m_source; }

    // After a write of the proxy's own: the copy is taken anew and the
    // listeners hear of it at once, not at the next tick.
    void RefreshAfterWrite()
    {
        m_dirty.store(false);
        m_cacheFilled = false;
        m_valueChanged.Notify();
    }

    // The gesture state a write of the proxy's own announced; returns the
    // previous one.
    bool ExchangeReportedCaptured(bool captured)
    {
        const bool previous = m_reportedCaptured;
        m_reportedCaptured = captured;
        return previous;
    }

    Core::CEventProvider& BeginCaptureEvent() { return m_beginCapture; }
    Core::CEventProvider& EndCaptureEvent() { return m_endCapture; }

private:
    using Command = Core::TCommand<TConstCaptureObjectTimerProxy>;
    using Holder = Core::TValue<Value, Core::CEventProvider, typename TCaptureTraits<IConstInfo>::Equals>;

    void OnTimer()
    {
        if (m_running)
        {
            UpdateProxyValue();
        }
    }
    void OnSourceBeginCapture() { m_sourceCaptured.store(true); }
    void OnSourceEndCapture() { m_sourceCaptured.store(false); }
    void OnSourceValueChanged() { m_dirty.store(true); }

    Core::CDestroyGuard m_destroyGuard;
    Core::CEventProvider m_valueChanged;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    std::atomic<bool> m_dirty{false};
    bool m_reportedCaptured = false;
    std::atomic<bool> m_sourceCaptured{false};
    mutable Holder m_cache;
    mutable bool m_cacheFilled = false;
    IConstCaptureObject* const m_source;
    Core::ILock* const m_sourceLock;
    System::ITimerProvider* const m_timers;
    Core::ICommand* m_timerCommand = nullptr;
    Core::ICommand* m_valueListener = nullptr;
    Core::ICommand* m_beginListener = nullptr;
    Core::ICommand* m_endListener = nullptr;
    bool m_running = true;
    int m_refreshTime = kDefaultRefreshTimeMs;
    System::CCriticalSection m_lock;
    bool m_updateEnabled = true;
};
} // namespace Orvik::DataModel
