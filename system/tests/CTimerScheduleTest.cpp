/*
 * Exercises the schedule behind a timer loop on a clock that moves only when told to, so each
 * remainder is exact. CollectDue lists the timers whose interval has passed and returns how long
 * the loop may wait in milliseconds, with 0 for due now and -1 for no timers. RunNextDue then runs
 * one listed timer per call and returns false when the list is empty, so a loop has to collect
 * before it runs.
 */
#include "system/CTimerSchedule.h"

#include "system/tests/ThreadTestDoubles.h"
#include "testsupport/CManualClock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Orvik::System
{
namespace
{
using Testing::CCountingCommand;
using Testing::CFunctionCommand;
using TestSupport::CManualClock;

TEST(TimerScheduling, WithoutTimersTheLoopWaitsForever)
{
    CManualClock clock;
    CTimerSchedule schedule(clock);
    EXPECT_EQ(schedule.CollectDue(), -1);
    EXPECT_FALSE(schedule.RunNextDue());
}

TEST(TimerScheduling, TheWaitIsTheNextRemainderRoundedToNearestMillisecond)
{
    struct
    {
        std::int64_t elapsedMicroseconds;
        int timeout;
    } const cases[] = {
        {0, 10},    // both timers fresh: the 10 ms one is next
        {7600, 2},  // 2.4 ms left
        {7400, 3},  // 2.6 ms left
        {9600, 0},  // less than half a millisecond left
        {12000, 0}, // overdue: due now
    };
    for (const auto& entry : cases)
    {
        // Each row gets a fresh clock and schedule, so elapsed time does not add up across rows.
        // After 7600 microseconds the timers have 2400 and 17400 left; the smaller one decides and
        // rounds to 2.
        CManualClock clock;
        CTimerSchedule schedule(clock);
        CCountingCommand fast;
        CCountingCommand slow;
        schedule.Start(10, &fast);
        schedule.Start(25, &slow);
        clock.Advance(entry.elapsedMicroseconds);
        EXPECT_EQ(schedule.CollectDue(), entry.timeout) << entry.elapsedMicroseconds;
    }
}

TEST(TimerScheduling, IntervalsBelowOneMillisecondCountAsOne)
{
    for (const int intervalMs : {0, -5})
    {
        CManualClock clock;
        CTimerSchedule schedule(clock);
        CCountingCommand command;
        schedule.Start(intervalMs, &command);
        EXPECT_EQ(schedule.CollectDue(), 1) << intervalMs;
        // No time has passed yet, so even an interval raised from 0 or -5 to 1 ms is not due.
        EXPECT_FALSE(schedule.RunNextDue());
        clock.Advance(1000);
        EXPECT_EQ(schedule.CollectDue(), 0);
        EXPECT_TRUE(schedule.RunNextDue());
        // The clock has not moved since the run, so a full 1 ms is left. Were it 0, a loop would
        // spin on this timer without pause.
        EXPECT_EQ(schedule.CollectDue(), 1) << "not due again at once after its run";
    }
}

TEST(TimerScheduling, EachTimerFiresOneIntervalAfterItsPreviousRunStarted)
{
    CManualClock clock;
    CTimerSchedule schedule(clock);
    CCountingCommand fast;
    CCountingCommand slow;
    schedule.Start(10, &fast);
    schedule.Start(25, &slow);
    for (int millisecond = 1; millisecond <= 100; ++millisecond)
    {
        clock.Advance(1000);
        schedule.CollectDue();
        // Stepping 1 ms at a time means that no run is late: the fast timer runs at 10, 20 and so
        // on up to 100, the slow one at 25, 50, 75 and 100.
        while (schedule.RunNextDue())
        {
        }
    }
    EXPECT_EQ(fast.Runs(), 10);
    EXPECT_EQ(slow.Runs(), 4);
}

TEST(TimerScheduling, ADueTimerIsListedOnceAndWaitsItsWholeIntervalAfterItsRun)
{
    CManualClock clock;
    CTimerSchedule schedule(clock);
    CCountingCommand command;
    schedule.Start(10, &command);
    clock.Advance(10000);
    EXPECT_EQ(schedule.CollectDue(), 0);
    // The timer is still waiting to run, so collecting again must not list it a second time.
    EXPECT_EQ(schedule.CollectDue(), 0);
    EXPECT_TRUE(schedule.RunNextDue());
    EXPECT_FALSE(schedule.RunNextDue()) << "found due twice, listed once";
    EXPECT_EQ(schedule.CollectDue(), 10);
}

TEST(TimerScheduling, StartingACommandAgainChangesItsIntervalInPlace)
{
    CManualClock clock;
    CTimerSchedule schedule(clock);
    CCountingCommand command;
    schedule.Start(10, &command);
    clock.Advance(10000);
    EXPECT_EQ(schedule.CollectDue(), 0);
    // The restart counts from now: the 10 ms already passed are dropped, so 40 remain and not 30.
    schedule.Start(40, &command);
    EXPECT_FALSE(schedule.RunNextDue()) << "the restart takes it off the due list";
    EXPECT_EQ(schedule.CollectDue(), 40);
    schedule.Stop(&command);
    EXPECT_EQ(schedule.CollectDue(), -1) << "one timer, not two";
}

TEST(TimerScheduling, AStoppedTimerNeverRunsAndMayStopItselfWhileRunning)
{
    CManualClock clock;
    CTimerSchedule schedule(clock);
    CCountingCommand stopped;
    int selfRuns = 0;
    // The lambda needs the address of the command that holds it, which exists only after
    // construction, so it goes through a pointer filled in below.
    CFunctionCommand* self = nullptr;
    CFunctionCommand selfStopping(
        [&]
        {
            ++selfRuns;
            schedule.Stop(self);
        });
    self = &selfStopping;
    schedule.Start(10, &stopped);
    schedule.Start(10, &selfStopping);
    clock.Advance(10000);
    schedule.CollectDue();
    // The timer is already on the due list, so stopping has to remove it there as well as from the
    // schedule, or the loop below would still run it.
    schedule.Stop(&stopped);
    while (schedule.RunNextDue())
    {
    }
    clock.Advance(10000);
    // Neither timer is left: one was stopped before its turn, the other during its own run.
    EXPECT_EQ(schedule.CollectDue(), -1);
    EXPECT_FALSE(schedule.RunNextDue());
    EXPECT_EQ(stopped.Runs(), 0);
    EXPECT_EQ(selfRuns, 1);
}
} // namespace
} // namespace Orvik::System
