#pragma once

#include "datamodel/TIConstCaptureObject.h"
#include "datamodel/objects/IConstParamInfo.h"
#include "datamodel/proxies/TIConstCaptureObjectTimerProxy.h"

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/TCommand.h"
#include "system/CCriticalSection.h"
#include "system/ITimerProvider.h"

#include <atomic>

namespace Orvik::DataModel::Objects
{
// A parameter capture that stands for a thread-safe parameter capture and
// keeps itself current by polling on a timer (every 50 ms by default). Reads
// are served from the cache and the proxy's events fire on the timer's
// thread; the listeners it puts on the source only set flags, so the source
// may fire from any thread, the audio thread included. A tick allocates
// nothing.
//
// Each tick announces, in this order, the begin of a gesture of the source,
// the value change, and the end of the gesture. Without polling every tick the
// source is read only after its value-changed event, and one notification
// covers every change since the last tick; with polling every tick the value
// is read at each tick and only real differences notify. A NaN read from the
// source is taken without notifying; the next number notifies.
//
// Construction, destruction and every operation run on the timer provider's
// thread, which calls the source directly. The source and the timer provider
// outlive the proxy.
class CConstCaptureParamTimerProxy
    : public virtual TIConstCaptureObjectTimerProxy<TIConstCaptureObject<double, IConstParamInfo>>
{
public:
    using IConstCaptureParam = TIConstCaptureObject<double, IConstParamInfo>;

    CConstCaptureParamTimerProxy(IConstCaptureParam* source, System::ITimerProvider* timers);
    CConstCaptureParamTimerProxy(const CConstCaptureParamTimerProxy&) = delete;
    CConstCaptureParamTimerProxy& operator=(const CConstCaptureParamTimerProxy&) = delete;
    ~CConstCaptureParamTimerProxy() override;

    Core::IEventProvider& GetValueChangedEvent() override { return m_valueChanged; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_beginCapture; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_endCapture; }
    // The cached value, as of the last refresh.
    double GetValue() const override { return m_cachedValue; }
    bool IsCaptured() const override { return m_publishedCaptured; }
    // The source's own description and text, which may be ahead of the cache.
    const IConstParamInfo& GetInfo() const override { return m_source->GetInfo(); }
    char* GetValueAsText() const override { return m_source->GetValueAsText(); }

    void UpdateProxyValue() override;
    void SetUpdateEnabled(bool enabled) override;

    // Restarts the timer with the period, even an unchanged one; the value is
    // the timer provider's to judge.
    void SetRefreshTime(int milliseconds) override;
    int GetRefreshTime() override { return m_refreshTime; }

    // The timer's command: refreshes unless paused.
    virtual void OnTimer();

    // A paused proxy keeps its timer, but its ticks do nothing.
    void SetPaused(bool paused) { m_active = !paused; }
    bool IsPaused() const { return !m_active; }
    void SetPollEveryTick(bool poll) { m_pollEveryTick = poll; }

protected:
    // Whether a value read from the source counts as a change of the cache.
    static bool Differs(double cached, double read);

    // Tells a refresh or a write that a listener destroyed the proxy.
    Core::CDestroyGuard m_destroyGuard;
    double m_cachedValue;
    bool m_publishedCaptured;
    // Set by the source's value-changed event since the last refresh.
    std::atomic<bool> m_valueChangedMark{false};
    Core::CEventProvider m_valueChanged;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    IConstCaptureParam* const m_source;

private:
    using Command = Core::TCommand<CConstCaptureParamTimerProxy>;

    void OnSourceBeginCapture() { m_sourceCaptured.store(true); }
    void OnSourceEndCapture() { m_sourceCaptured.store(false); }
    void OnSourceValueChanged() { m_valueChangedMark.store(true); }

    std::atomic<bool> m_sourceCaptured;
    System::ITimerProvider* const m_timers;
    Core::ICommand* m_valueListener = nullptr;
    Core::ICommand* m_timerCommand = nullptr;
    Core::ICommand* m_beginListener = nullptr;
    Core::ICommand* m_endListener = nullptr;
    bool m_active = true;
    int m_refreshTime = 50;
    System::CCriticalSection m_lock;
    bool m_updateEnabled = true;
    bool m_pollEveryTick = false;
};
} // namespace Orvik::DataModel::Objects
