#pragma once

#include "datamodel/TIConstCaptureObject.h"
#include "datamodel/TIConstCaptureObjectWrapper.h"
#include "datamodel/objects/CCurveInfo.h"

#include "foundation/core/CEventProvider.h"
#include "foundation/core/TCommand.h"
#include "math/CSweptValues.h"
#include "system/CPreciseCPUWatch.h"
#include "system/IRefreshTime.h"
#include "system/ITimerProvider.h"
#include "system/platform/CMonotonicClock.h"

namespace Orvik::DataModel::Objects
{
// A read-only curve that records the recent past of a parameter: sampled on
// a timer (every 50 ms at first) over a history of 10 s at first, it gives at
// t (seconds, -length to 0) the parameter's value t seconds ago, and the
// parameter's default where nothing was recorded. Every sample fires the
// value-changed event. Changing the period or the length empties the
// history; detaching the input keeps it.
//
// One thread: the timer provider's, which (borrowed) must outlive it. The
// input is borrowed and must be detached before it goes.
class CCurveFromParamOverTime
    : public virtual TIConstCaptureObjectWrapper<const Math::IFunction&, IConstCurveInfo>,
      public virtual Core::IRefreshTime
{
public:
    using Param = TIConstCaptureObject<double, IConstParamInfo>;

    explicit CCurveFromParamOverTime(
        System::ITimerProvider& timers, Param* param = nullptr,
        const System::IPreciseClock& clock = System::CMonotonicClock::GetInstance());
    CCurveFromParamOverTime(const CCurveFromParamOverTime&) = delete;
    CCurveFromParamOverTime& operator=(const CCurveFromParamOverTime&) = delete;
    ~CCurveFromParamOverTime() override;

    // Attaches the input (not null).
    void SetParam(Param* param);
    void Disconnect() override;
    void SetHistoryLength(int milliseconds);
    // The timer gets the period as given; the history counts with at least 1 ms.
    void SetRefreshTime(int milliseconds) override;
    int GetRefreshTime() override { return static_cast<int>(m_period); }
    void SetPaused(bool paused) { m_running = !paused; }
    bool IsPaused() const { return !m_running; }

    // The history; the same object for the whole life of the capture.
    const Math::IFunction& GetValue() const override { return m_history; }
    Core::IEventProvider& GetValueChangedEvent() override { return m_valueChanged; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_beginCapture; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_endCapture; }
    bool IsCaptured() const override { return false; }
    const IConstCurveInfo& GetInfo() const override { return m_info; }
    // A copy of the description's name.
    char* GetValueAsText() const override;
    CCurveInfo& GetWritableInfo() { return m_info; }

private:
    void OnSample();
    void Initialise();

    Param* m_param;
    System::ITimerProvider& m_timers;
    Core::ICommand* m_timerCommand;
    Core::CEventProvider m_valueChanged;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    Math::CSweptValues m_history;
    CCurveInfo m_info;
    double m_period;
    bool m_running;
    System::CPreciseCPUWatch m_watch;
    Core::TCommand<CCurveFromParamOverTime> m_initListener;
};
} // namespace Orvik::DataModel::Objects
