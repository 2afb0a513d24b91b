/*
 * Checks TIMER elements against a manual timer provider that logs each start and stop with its
 * period and fires only when a test calls Tick, so nothing depends on real time. The tests follow
 * a timer from the document through its elapsed event and its enabled and refresh_time_ms
 * companions to the provider's log. One test drives CAppEngineTimer directly to watch its
 * destruction.
 */
#include "skin/model/tests/RuntimeElementsTestSupport.h"

#include "skin/model/CAppEngineTimer.h"

#include "foundation/core/TCommand.h"

namespace Orvik::AppEngine::Testing
{
namespace
{
using Call = TestSupport::CManualTimerProvider::CCall;
using TimerElementTest = RuntimeElementsTest;

TEST_F(TimerElementTest, EnabledTimerStartsAtZeroThenAtItsPeriod)
{
    ASSERT_TRUE(LoadModel("<TIMER id='t' refresh_time_ms='40'/>"));
    // The timer first starts with period 0, then is stopped and started again with the 40 ms of
    // the document.
    EXPECT_EQ(timers.Log(), (std::vector<Call>{{true, 0}, {false, 0}, {true, 40}}));
    EXPECT_NE(Find<Core::IEventProvider>("t.elapsed"), nullptr);
    // Only the event and the companions get names; the timer itself is not in the dictionary.
    EXPECT_FALSE(Exists("t"));
}

TEST_F(TimerElementTest, CompanionsStartAndRetimeTheTimer)
{
    ASSERT_TRUE(LoadModel("<TIMER id='t' enabled='false' refresh_time_ms='10'/>"
                          "<REQUIRED_OBJECTS object_ids='t.enabled;t.refresh_time_ms'/>"));
    EXPECT_EQ(timers.TimerCount(), 0U);
    Param("t.refresh_time_ms")->SetValue(25);
    // Changing the period of a disabled timer only stores it; no provider timer appears until
    // enabled is set.
    EXPECT_EQ(timers.TimerCount(), 0U);
    Param("t.enabled")->SetValue(1);
    ASSERT_EQ(timers.TimerCount(), 1U);
    timers.Log().clear();
    // 25 is already the period, so the running timer is not restarted. Changing it to 50 needs a
    // stop and a new start.
    Param("t.refresh_time_ms")->SetValue(25);
    EXPECT_TRUE(timers.Log().empty());
    Param("t.refresh_time_ms")->SetValue(50);
    EXPECT_EQ(timers.Log(), (std::vector<Call>{{false, 0}, {true, 50}}));
}

TEST_F(TimerElementTest, RefusedElapsedEventFailsAndStartsNoTimer)
{
    EXPECT_FALSE(LoadModel("<TIMER id='t'/><TIMER id='t' refresh_time_ms='5'/>"));
    EXPECT_EQ(Count("'t.elapsed' : this object identifier already exists, use another identifier."), 1);
    // This is the first timer, which keeps running; the refused second one never reached the
    // provider.
    EXPECT_EQ(timers.TimerCount(), 1U);
    EXPECT_FALSE(LoadModel("<TIMER/>"));
    EXPECT_EQ(Count("Cannot create timer, id field is empty."), 1);
}

TEST_F(TimerElementTest, DestroyingARunningTimerStopsItSilently)
{
    int changes = 0;
    struct CCounter : Core::ICommand
    {
        explicit CCounter(int& count) : count(count) {}
        void Execute() override { ++count; }
        int& count;
    } counter(changes);
    {
        CAppEngineTimer timer(&timers);
        timer.GetEnableChangedEvent().Connect(&counter);
        timer.SetEnabled(true);
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(timers.TimerCount(), 1U);
    }
    // The destructor stops the provider's timer but raises no second change event.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(timers.TimerCount(), 0U);
}

TEST_F(TimerElementTest, TicksFireTheElapsedEvent)
{
    ASSERT_TRUE(LoadModel("<TIMER id='t'/><ACTION id='a' type='Script' script='tick();'/>"
                          "<ACTION_TRIGGER event_id='t.elapsed' action_id='a'/>"));
    // Each tick passes through the elapsed event and the trigger to the script action, so two
    // ticks give two runs.
    timers.Tick();
    timers.Tick();
    EXPECT_EQ(ScriptRuns(), 2);
}
} // namespace
} // namespace Orvik::AppEngine::Testing
