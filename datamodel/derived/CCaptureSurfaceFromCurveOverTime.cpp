/*
 * Samples a curve on a timer into a history that is read as a surface. Each tick runs OnSample,
 * which adds the curve's present function under the watch's time and then notifies. The capacity
 * depends on both the period and the length, so either setter works it out anew. While a curve is
 * attached, a listener on its description runs Initialise again.
 */
#include "datamodel/derived/CCaptureSurfaceFromCurveOverTime.h"

#include "datamodel/derived/OverTimeSampling.h"
#include "datamodel/objects/CParamInfo.h"

#include "foundation/core/TextUtilities.h"
#include "math/CConstantFunction.h"

#include <algorithm>

namespace Orvik::DataModel::Objects
{
CCaptureSurfaceFromCurveOverTime::CCaptureSurfaceFromCurveOverTime(System::ITimerProvider& timers,
                                                                   Curve* curve,
                                                                   const System::IPreciseClock& clock)
    : m_curve(nullptr), m_timers(timers), m_timerCommand(nullptr), m_info("", ""), m_period(100.0),
      m_running(true), m_watch(clock), m_initListener(this, &CCaptureSurfaceFromCurveOverTime::Initialise)
{
    if (curve != nullptr)
    {
        SetCurve(curve);
    }
    SetRefreshTime(100);
    SetHistoryLength(10000);
    m_watch.Start();
}

CCaptureSurfaceFromCurveOverTime::~CCaptureSurfaceFromCurveOverTime()
{
    Disconnect();
    m_timers.StopTimer(m_timerCommand, true);
}

void CCaptureSurfaceFromCurveOverTime::SetCurve(Curve* curve)
{
    // Also keeps the listener from being connected twice when the same curve is set again.
    Disconnect();
    if (curve == nullptr)
    {
        return;
    }
    m_curve = curve;
    Initialise();
    m_curve->GetInfo().GetEventProvider().Connect(&m_initListener);
}

void CCaptureSurfaceFromCurveOverTime::Disconnect()
{
    if (m_curve == nullptr)
    {
        return;
    }
    // Needs the pointer that the next line clears. A second call returns early and fires nothing.
    m_curve->GetInfo().GetEventProvider().RemoveAllOf(&m_initListener);
    m_curve = nullptr;
    m_history.SetDefaultFunction(Math::CConstantFunction(0.0));
    m_valueChanged.Notify();
}

unsigned CCaptureSurfaceFromCurveOverTime::CurveCapacity(double seconds, double period)
{
    return std::min(HistoryPoints(seconds, period), kMaxCurves);
}

void CCaptureSurfaceFromCurveOverTime::SetHistoryLength(int milliseconds)
{
    const double seconds = HistorySeconds(milliseconds);
    m_history.SetDuration(seconds);
    m_history.SetCapacity(CurveCapacity(seconds, m_period));
    // The time axis ends at now: 10000 ms gives -10 s to 0 s.
    m_info.SetXInfo(CParamInfo(kParamTypeReal, -milliseconds * 0.001, 0.0, 0.0, "time", "s"));
    m_valueChanged.Notify();
}

void CCaptureSurfaceFromCurveOverTime::SetRefreshTime(int milliseconds)
{
    m_period = milliseconds > 1 ? milliseconds : 1;
    // The running timer is stopped before its command is replaced, so one timer at most samples
    // the curve; the command is null only on the constructor's call.
    if (m_timerCommand != nullptr)
    {
        m_timers.StopTimer(m_timerCommand, true);
    }
    m_timerCommand = new Core::TCommand<CCaptureSurfaceFromCurveOverTime>(
        this, &CCaptureSurfaceFromCurveOverTime::OnSample);
    m_timers.StartTimer(milliseconds, m_timerCommand);
    m_history.SetCapacity(CurveCapacity(m_history.GetDuration(), m_period));
}

char* CCaptureSurfaceFromCurveOverTime::GetValueAsText() const
{
    return CoreUtilities::DuplicateString(m_info.GetName());
}

void CCaptureSurfaceFromCurveOverTime::OnSample()
{
    // Pausing or detaching leaves the timer running and merely skips the sample.
    if (!m_running || m_curve == nullptr)
    {
        return;
    }
    m_history.AddCurve(SampleTime(m_watch), m_curve->GetValue());
    m_valueChanged.Notify();
}

void CCaptureSurfaceFromCurveOverTime::Initialise()
{
    // Needs an attached curve, which holds because the listener is connected only while there is
    // one.
    const IConstCurveInfo& info = m_curve->GetInfo();
    m_history.SetDefaultFunction(Math::CConstantFunction(info.GetYInfo().GetDefaultValue()));
    // The surface's X is time, so the curve's axes move up by one: its X becomes Y and its Y
    // becomes Z.
    m_info.SetYInfo(info.GetXInfo());
    m_info.SetZInfo(info.GetYInfo());
}
} // namespace Orvik::DataModel::Objects
