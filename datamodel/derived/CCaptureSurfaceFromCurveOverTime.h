#pragma once

#include "datamodel/TIConstCaptureObject.h"
#include "datamodel/TIConstCaptureObjectWrapper.h"
#include "datamodel/objects/CSurfaceInfo.h"
#include "datamodel/objects/IConstCurveInfo.h"

#include "foundation/core/CEventProvider.h"
#include "foundation/core/TCommand.h"
#include "math/CSweptCurvesFunction.h"
#include "system/CPreciseCPUWatch.h"
#include "system/IRefreshTime.h"
#include "system/ITimerProvider.h"
#include "system/platform/CMonotonicClock.h"

namespace Orvik::DataModel::Objects
{
// A read-only surface that records the recent past of a curve: sampled on a
// timer (every 100 ms at first) over a history of 10 s at first, it gives at
// (t, y) what the curve gave at y t seconds ago (t from -length to 0), and a
// constant at the curve's default where nothing was recorded. Every sample
// fires the value-changed event. Changing the period or the length empties
// the history; detaching the input keeps it.
//
// One thread: the timer provider's, which (borrowed) must outlive it. The
// input is borrowed and must be detached before it goes.
class CCaptureSurfaceFromCurveOverTime
    : public virtual TIConstCaptureObjectWrapper<const Math::IBinaryFunction&, IConstSurfaceInfo>,
      public virtual Core::IRefreshTime
{
public:
    using Curve = TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo>;
    // Each sample keeps a clone of the curve, so the history holds at most
    // this many samples whatever its length and period: a longer history is
    // sampled more sparsely in effect, the oldest samples making room.
    static constexpr unsigned kMaxCurves = 1024;

    explicit CCaptureSurfaceFromCurveOverTime(
        System::ITimerProvider& timers, Curve* curve = nullptr,
        const System::IPreciseClock& clock = System::CMonotonicClock::GetInstance());
    CCaptureSurfaceFromCurveOverTime(const CCaptureSurfaceFromCurveOverTime&) = delete;
    CCaptureSurfaceFromCurveOverTime& operator=(const CCaptureSurfaceFromCurveOverTime&) = delete;
    ~CCaptureSurfaceFromCurveOverTime() override;

    // Attaches the input (not null).
    void SetCurve(Curve* curve);
    // Detaches the input: where nothing was recorded the surface gives 0.
    void Disconnect() override;
    void SetHistoryLength(int milliseconds);
    // The timer gets the period as given; the history counts with at least 1 ms.
    void SetRefreshTime(int milliseconds) override;
    int GetRefreshTime() override { return static_cast<int>(m_period); }
    void SetPaused(bool paused) { m_running = !paused; }
    bool IsPaused() const { return !m_running; }

    // The history; the same object for the whole life of the capture.
    const Math::IBinaryFunction& GetValue() const override { return m_history; }
    Core::IEventProvider& GetValueChangedEvent() override { return m_valueChanged; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_beginCapture; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_endCapture; }
    bool IsCaptured() const override { return false; }
    const IConstSurfaceInfo& GetInfo() const override { return m_info; }
    // A copy of the description's name.
    char* GetValueAsText() const override;
    CSurfaceInfo& GetWritableInfo() { return m_info; }

private:
    static unsigned CurveCapacity(double seconds, double period);
    void OnSample();
    void Initialise();

    Curve* m_curve;
    System::ITimerProvider& m_timers;
    Core::ICommand* m_timerCommand;
    Core::CEventProvider m_valueChanged;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    Math::CSweptCurvesFunction m_history;
    CSurfaceInfo m_info;
    double m_period;
    bool m_running;
    System::CPreciseCPUWatch m_watch;
    Core::TCommand<CCaptureSurfaceFromCurveOverTime> m_initListener;
};
} // namespace Orvik::DataModel::Objects
