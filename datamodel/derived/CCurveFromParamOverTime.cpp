/*
 * Records a parameter's recent values as a curve: each timer tick runs OnSample, which adds one
 * timed point to m_history and notifies listeners. Refresh period and history length together give
 * the history's capacity, so each of the two setters recomputes it from what the other has stored.
 * A listener on the input's description reruns Initialise, which keeps the curve's y axis in step
 * with the parameter.
 */
#include "datamodel/derived/CCurveFromParamOverTime.h"

#include "datamodel/derived/OverTimeSampling.h"
#include "datamodel/objects/CParamInfo.h"

#include "foundation/core/TextUtilities.h"

namespace Orvik::DataModel::Objects
{
CCurveFromParamOverTime::CCurveFromParamOverTime(System::ITimerProvider& timers, Param* param,
                                                 const System::IPreciseClock& clock)
    : m_param(nullptr), m_timers(timers), m_timerCommand(nullptr), m_info("", ""), m_period(50.0),
      m_running(true), m_watch(clock), m_initListener(this, &CCurveFromParamOverTime::Initialise)
{
    if (param != nullptr)
    {
        SetParam(param);
    }
    SetRefreshTime(50);
    SetHistoryLength(10000);
    m_watch.Start();
}

CCurveFromParamOverTime::~CCurveFromParamOverTime()
{
    Disconnect();
    m_timers.StopTimer(m_timerCommand, true);
}

void CCurveFromParamOverTime::SetParam(Param* param)
{
    Disconnect();
    if (param == nullptr)
    {
        return;
    }
    m_param = param;
    Initialise();
    m_param->GetInfo().GetEventProvider().Connect(&m_initListener);
}

void CCurveFromParamOverTime::Disconnect()
{
    if (m_param != nullptr)
    {
        m_param->GetInfo().GetEventProvider().RemoveAllOf(&m_initListener);
        m_param = nullptr;
    }
    m_history.SetConstantValue(0.0);
}

void CCurveFromParamOverTime::SetHistoryLength(int milliseconds)
{
    const double seconds = HistorySeconds(milliseconds);
    m_history.SetDuration(seconds);
    // With 10000 ms and a 50 ms period this asks for 200 points.
    m_history.SetCapacity(HistoryPoints(seconds, m_period));
    m_info.SetXInfo(CParamInfo(kParamTypeReal, -milliseconds * 0.001, 0.0, 0.0, "time", "s"));
}

void CCurveFromParamOverTime::SetRefreshTime(int milliseconds)
{
    // Zero and negative periods count as 1 here, since HistoryPoints divides by m_period.
    m_period = milliseconds > 1 ? milliseconds : 1;
    if (m_timerCommand != nullptr)
    {
        m_timers.StopTimer(m_timerCommand, true);
    }
    m_timerCommand = new Core::TCommand<CCurveFromParamOverTime>(this, &CCurveFromParamOverTime::OnSample);
    m_timers.StartTimer(milliseconds, m_timerCommand);
    m_history.SetCapacity(HistoryPoints(m_history.GetDuration(), m_period));
}

char* CCurveFromParamOverTime::GetValueAsText() const
{
    return CoreUtilities::DuplicateString(m_info.GetName());
}

void CCurveFromParamOverTime::OnSample()
{
    // The timer runs on while paused or detached, so such ticks are dropped here.
    if (!m_running || m_param == nullptr)
    {
        return;
    }
    m_history.AddPoint(SampleTime(m_watch), m_param->GetValue());
    m_valueChanged.Notify();
}

// Reads m_param unchecked: it runs only from SetParam, after the assignment, and from a listener
// that Disconnect removes before it clears the pointer.
void CCurveFromParamOverTime::Initialise()
{
    m_info.SetYInfo(m_param->GetInfo());
    m_history.SetConstantValue(m_param->GetInfo().GetDefaultValue());
}
} // namespace Orvik::DataModel::Objects
