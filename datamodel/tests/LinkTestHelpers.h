#pragma once

#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/tests/NotificationCounter.h"

#include "testsupport/CManualClock.h"
#include "testsupport/CManualTimerProvider.h"

namespace Orvik::DataModel::Testing
{
// A parameter capture with a range and a value, counting its writes (set
// events), real changes and gesture begins and ends.
class CCountedParam
{
public:
    CCountedParam(double min, double max, double value)
        : m_written(m_capture.GetSetEvent()), m_changed(m_capture.GetValueChangedEvent()),
          m_begun(m_capture.GetBeginCaptureEvent()), m_ended(m_capture.GetEndCaptureEvent())
    {
        m_capture.GetWritableInfo().SetMax(max);
        m_capture.GetWritableInfo().SetMin(min);
        m_capture.SetValue(value);
        Reset();
    }

    Objects::CCaptureParam& operator*() { return m_capture; }
    Objects::CCaptureParam* operator->() { return &m_capture; }
    Objects::CCaptureParam* get() { return &m_capture; }

    int Writes() const { return m_written.count; }
    int Changes() const { return m_changed.count; }
    int Begins() const { return m_begun.count; }
    int Ends() const { return m_ended.count; }
    void Reset() { m_written.count = m_changed.count = m_begun.count = m_ended.count = 0; }

private:
    Objects::CCaptureParam m_capture;
    NotificationCounter m_written;
    NotificationCounter m_changed;
    NotificationCounter m_begun;
    NotificationCounter m_ended;
};

// A clock in microseconds and hand-ticked timers for time-driven captures.
struct CManualTime
{
    // Moves the clock by the milliseconds, then ticks once.
    void TickAfter(int ms)
    {
        clock.Advance(ms * 1000);
        timers.Tick();
    }

    TestSupport::CManualClock clock;
    TestSupport::CManualTimerProvider timers;
};
} // namespace Orvik::DataModel::Testing
