/*
 * Checks a proxy that listens to a source parameter but passes changes on only when a timer ticks,
 * joining a burst into one notification. The source's events leave marks; a tick reads the source,
 * updates the held value and announces begin, value and end in that order. Writes and gestures
 * made through the writable proxy skip the wait and are announced within the call. Pausing or
 * freezing holds marks back until later. With polling on, the tick compares values and so ignores
 * a change that has been undone.
 */
#include "datamodel/objects/CMTCaptureParam.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/proxies/CCaptureParamTimerProxy.h"
#include "datamodel/tests/NotificationCounter.h"
#include "datamodel/tests/ProxyTestSupport.h"
#include "datamodel/tests/QuietNaN.h"

#include "foundation/core/CEventProvider.h"
#include "foundation/coreutilities/CCallbackHelper.h"
#include "testsupport/CAllocationCounter.h"
#include "testsupport/CManualTimerProvider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Orvik::DataModel::Objects;
using Orvik::DataModel::Testing::CallCommand;
using Orvik::DataModel::Testing::NotificationCounter;
using Orvik::TestSupport::CManualTimerProvider;

// A source in [0, 10] on the hand-ticked timer provider.
struct TimerFixture
{
    // Values above 10 are clamped by the source, which the write-through test relies on.
    TimerFixture() { source.GetWritableInfo().SetMax(10.0); }
    CMTCaptureParam source;
    CManualTimerProvider timers;
};

// Records the order of the proxy's events.
class EventLog
{
public:
    // The value is read from the proxy while it notifies, so the log shows what a listener would
    // see at that moment. It is cut to a whole number, so tests compare text such as "value 5".
    explicit EventLog(Orvik::DataModel::TIConstCaptureObject<double, IConstParamInfo>& proxy)
        : m_proxy(proxy), m_begin([this] { events.push_back("begin"); }),
          m_value([this]
                  { events.push_back("value " + std::to_string(static_cast<int>(m_proxy.GetValue()))); }),
          m_end([this] { events.push_back("end"); }), m_beginHelper(proxy.GetBeginCaptureEvent(), &m_begin),
          m_valueHelper(proxy.GetValueChangedEvent(), &m_value),
          m_endHelper(proxy.GetEndCaptureEvent(), &m_end)
    {
    }

    std::vector<std::string> events;

private:
    Orvik::DataModel::TIConstCaptureObject<double, IConstParamInfo>& m_proxy;
    CallCommand m_begin;
    CallCommand m_value;
    CallCommand m_end;
    // The helpers are given the addresses of the commands above, so they must be declared after
    // them: they are then built last and destroyed first.
    Orvik::CoreUtilities::CCallbackHelper m_beginHelper;
    Orvik::CoreUtilities::CCallbackHelper m_valueHelper;
    Orvik::CoreUtilities::CCallbackHelper m_endHelper;
};

TEST(CaptureParamTimerProxy, ABurstGivesOneNotificationAtTheNextTick)
{
    TimerFixture f;
    CConstCaptureParamTimerProxy proxy(&f.source, &f.timers);
    EventLog log(proxy);
    for (int i = 1; i <= 5; ++i)
    {
        f.source.SetValue(i);
    }
    // The source is already at 5, but the proxy keeps its old value until a tick. The second tick
    // below finds no mark and adds no event.
    EXPECT_EQ(proxy.GetValue(), 0.0);
    f.timers.Tick();
    f.timers.Tick();
    EXPECT_EQ(log.events, std::vector<std::string>{"value 5"});
}

TEST(CaptureParamTimerProxy, OneTickAnnouncesBeginThenValueThenEnd)
{
    TimerFixture f;
    CConstCaptureParamTimerProxy proxy(&f.source, &f.timers);
    EventLog log(proxy);
    f.source.BeginCapture();
    f.source.SetValue(3);
    f.source.EndCapture();
    f.timers.Tick();
    // The gesture began and ended between two ticks, so the source is not captured when the tick
    // looks, and neither begin nor end is announced.
    EXPECT_EQ(log.events, std::vector<std::string>{"value 3"});

    log.events.clear();
    f.source.BeginCapture();
    f.source.SetValue(4);
    // A tick during the gesture makes the begin visible, so the matching end must follow in a
    // later tick, after the last value.
    f.timers.Tick();
    f.source.SetValue(5);
    f.source.EndCapture();
    f.timers.Tick();
    EXPECT_EQ(log.events, (std::vector<std::string>{"begin", "value 4", "value 5", "end"}));
}

TEST(CaptureParamTimerProxy, ChangesThatComeBackNotifyOnlyWithoutPolling)
{
    for (const bool poll : {false, true})
    {
        TimerFixture f;
        CConstCaptureParamTimerProxy proxy(&f.source, &f.timers);
        proxy.SetPollEveryTick(poll);
        NotificationCounter changes(proxy.GetValueChangedEvent());
        f.source.SetValue(2);
        // Back at the value the proxy still holds. A mark alone notifies, while polling compares 0
        // with 0 and stays silent.
        f.source.SetValue(0);
        f.timers.Tick();
        EXPECT_EQ(changes.count, poll ? 0 : 1) << poll;
    }
}

// A computed parameter that may hold any number, NaN included.
class CComputedParam : public Orvik::DataModel::TIConstCaptureObject<double, IConstParamInfo>
{
public:
    void Set(double value)
    {
        // No comparison is made, so setting NaN or the same number again still notifies; that
        // leaves the decision to the proxy under test.
        m_value = value;
        m_changed.Notify();
    }

    double GetValue() const override { return m_value; }
    Orvik::Core::IEventProvider& GetValueChangedEvent() override { return m_changed; }
    Orvik::Core::IEventProvider& GetBeginCaptureEvent() override { return m_begin; }
    Orvik::Core::IEventProvider& GetEndCaptureEvent() override { return m_end; }
    bool IsCaptured() const override { return false; }
    const IConstParamInfo& GetInfo() const override { return m_info; }
    char* GetValueAsText() const override { return nullptr; }

private:
    // Starts as NaN, so the first number set is a change away from NaN.
    double m_value = kNaN;
    Orvik::Core::CEventProvider m_changed;
    Orvik::Core::CEventProvider m_begin;
    Orvik::Core::CEventProvider m_end;
    CParamInfo m_info;
};

TEST(CaptureParamTimerProxy, AHeldNaNDiffersFromEveryNumberButANaNReadIsNoChange)
{
    for (const bool poll : {false, true})
    {
        CManualTimerProvider timers;
        CComputedParam source;
        CConstCaptureParamTimerProxy proxy(&source, &timers);
        proxy.SetPollEveryTick(poll);
        NotificationCounter changes(proxy.GetValueChangedEvent());
        source.Set(1.0);
        timers.Tick();
        EXPECT_EQ(changes.count, 1) << poll;
        EXPECT_EQ(proxy.GetValue(), 1.0);
        source.Set(kNaN);
        timers.Tick();
        // With polling, a NaN read is not counted as a change; a plain inequality would report one
        // on every tick, as NaN differs from itself. Without polling, the mark is enough to
        // notify.
        EXPECT_EQ(changes.count, poll ? 1 : 2) << poll;
        EXPECT_TRUE(std::isnan(proxy.GetValue()));
        // The NaN was taken over without a notification when polling, yet the return to 1 must
        // still be announced, so a number always counts as different from a held NaN.
        source.Set(1.0);
        timers.Tick();
        EXPECT_EQ(changes.count, poll ? 2 : 3) << poll;
    }
}

TEST(CaptureParamTimerProxy, WritesGoThroughAndReadBackWhatTheSourceKept)
{
    TimerFixture f;
    CCaptureParamTimerProxy proxy(&f.source, &f.timers);
    EventLog log(proxy);
    // Writing the value already held announces nothing.
    proxy.SetValue(0.0);
    EXPECT_TRUE(log.events.empty());

    proxy.SetValue(25.0);
    EXPECT_EQ(f.source.GetValue(), 10.0);
    EXPECT_EQ(proxy.GetValue(), 10.0);
    // 30 is clamped to 10 again, which the proxy already holds. Neither this write nor the tick
    // adds a second event.
    proxy.SetValue(30.0);
    f.timers.Tick();
    EXPECT_EQ(log.events, std::vector<std::string>{"value 10"});

    proxy.SetValueFromText("7");
    EXPECT_EQ(proxy.GetValue(), 7.0);
    // Text goes through the source as well and is announced within the call, before any tick.
    EXPECT_EQ(log.events.back(), "value 7");
}

TEST(CaptureParamTimerProxy, GesturesThroughTheProxyPassOnceWithinTheCall)
{
    TimerFixture f;
    CCaptureParamTimerProxy proxy(&f.source, &f.timers);
    EventLog log(proxy);
    proxy.BeginCapture();
    EXPECT_TRUE(f.source.IsCaptured());
    proxy.SetValue(2);
    proxy.EndCapture();
    // The source raised its own events during these calls; the tick must not announce them a
    // second time.
    f.timers.Tick();
    EXPECT_EQ(log.events, (std::vector<std::string>{"begin", "value 2", "end"}));
}

TEST(CaptureParamTimerProxy, PausedOrFrozenProxiesKeepMarksForLater)
{
    TimerFixture f;
    CCaptureParamTimerProxy proxy(&f.source, &f.timers);
    NotificationCounter changes(proxy.GetValueChangedEvent());
    proxy.SetPaused(true);
    f.source.SetValue(3);
    f.timers.Tick();
    // While paused, neither a tick nor a write from text updates the held value or notifies.
    proxy.SetValueFromText("4");
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(proxy.GetValue(), 0.0);
    // A direct SetValue still takes effect and notifies while the proxy is paused.
    proxy.SetValue(5);
    EXPECT_EQ(changes.count, 1);
    proxy.SetPaused(false);

    proxy.SetUpdateEnabled(false);
    // With updates off the tick leaves the proxy at 5, but the mark for 6 survives and the first
    // tick after switching back on delivers it.
    f.source.SetValue(6);
    f.timers.Tick();
    EXPECT_EQ(proxy.GetValue(), 5.0);
    proxy.SetUpdateEnabled(true);
    f.timers.Tick();
    EXPECT_EQ(proxy.GetValue(), 6.0);
    EXPECT_EQ(changes.count, 2);
}

TEST(CaptureParamTimerProxy, RefreshTimeRestartsTheTimerEveryTime)
{
    TimerFixture f;
    {
        CConstCaptureParamTimerProxy proxy(&f.source, &f.timers);
        EXPECT_EQ(proxy.GetRefreshTime(), 50);
        // The interval is unchanged, yet the timer is stopped and started again.
        proxy.SetRefreshTime(50);
        proxy.SetRefreshTime(20);
        EXPECT_EQ(proxy.GetRefreshTime(), 20);
        EXPECT_EQ(f.timers.TimerCount(), 1u);
    }
    using Call = CManualTimerProvider::CCall;
    // Each entry holds start or stop and the interval, with 0 for a stop. The last stop comes from
    // the proxy's destructor, which is why the proxy lives in an inner scope.
    EXPECT_EQ(f.timers.Log(),
              (std::vector<Call>{{true, 50}, {false, 0}, {true, 50}, {false, 0}, {true, 20}, {false, 0}}));
    EXPECT_EQ(f.timers.TimerCount(), 0u);
}

TEST(CaptureParamTimerProxy, TicksAllocateNothing)
{
    TimerFixture f;
    CConstCaptureParamTimerProxy proxy(&f.source, &f.timers);
    NotificationCounter changes(proxy.GetValueChangedEvent());
    // OnTimer is called directly to keep the provider's own allocations out of the count. This
    // call is idle; the next one delivers a value to a listener.
    EXPECT_EQ(Orvik::TestSupport::CAllocationCounter::CountDuring([&] { proxy.OnTimer(); }), 0u);
    f.source.SetValue(1);
    EXPECT_EQ(Orvik::TestSupport::CAllocationCounter::CountDuring([&] { proxy.OnTimer(); }), 0u);
    EXPECT_EQ(changes.count, 1);
}

TEST(CaptureParamTimerProxy, FollowsASourceWrittenOnAnotherThread)
{
    TimerFixture f;
    CConstCaptureParamTimerProxy proxy(&f.source, &f.timers);
    std::thread audio(
        [&]
        {
            for (int i = 0; i <= 1000; ++i)
            {
                // The last pass has i = 1000, and 1000 % 10 is 0, so the source ends at 0 with its
                // gesture closed.
                f.source.SetValue(i % 10);
                f.source.BeginCapture();
                f.source.EndCapture();
            }
        });
    for (int i = 0; i < 100; ++i)
    {
        // These ticks overlap the writes, so what they read depends on timing and is not checked.
        f.timers.Tick();
    }
    // After the join nothing writes any more, so one further tick must bring the proxy to the
    // source's final state.
    audio.join();
    f.timers.Tick();
    EXPECT_EQ(proxy.GetValue(), 0.0);
    EXPECT_FALSE(proxy.IsCaptured());
}
} // namespace
