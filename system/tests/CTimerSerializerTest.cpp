/*
 * Checks how many client timers share one timer of a provider, which the test ticks by hand.
 * Requests are rounded up to tens, and the shared period is the greatest common divisor of the
 * registered intervals; each tick adds that period to what a client has accumulated and runs those
 * that have reached their interval. Starting or stopping a client can change the period and so
 * restart the shared timer. The enabled state is separate from whether a shared timer is running,
 * since that also takes a client.
 */
#include "system/CTimerSerializer.h"

#include "system/tests/ThreadTestDoubles.h"
#include "testsupport/CManualTimerProvider.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace Orvik::System
{
namespace
{
using Testing::CCountingCommand;
using Testing::CFunctionCommand;
using TestSupport::CManualTimerProvider;
using CCall = CManualTimerProvider::CCall;

TEST(TimerMultiplexing, RequestsRoundUpToMultiplesOfTenMilliseconds)
{
    struct
    {
        int request;
        int interval;
    } const cases[] = {{0, 10}, {1, 10}, {5, 10}, {10, 10}, {11, 20}, {55, 60}, {101, 110}};
    for (const auto& entry : cases)
    {
        CManualTimerProvider provider;
        CTimerSerializer serializer(&provider, true);
        CCountingCommand client;
        EXPECT_TRUE(serializer.StartTimer(entry.request, &client));
        // With one client the shared period is simply its rounded interval: 11 becomes 20 and 101
        // becomes 110.
        EXPECT_EQ(provider.IntervalOf(&serializer), entry.interval) << entry.request;
        serializer.SetEnabled(false);
    }
}

TEST(TimerMultiplexing, TicksAtTheGreatestCommonDivisorAndRunsEachClientAtItsInterval)
{
    CManualTimerProvider provider;
    CTimerSerializer serializer(&provider, true);
    CCountingCommand every50;
    CCountingCommand every100;
    serializer.StartTimer(50, &every50);
    serializer.StartTimer(100, &every100);
    EXPECT_EQ(provider.IntervalOf(&serializer), 50);
    // Four ticks of 50 ms make 200 ms, enough for four runs at 50 and two at 100.
    for (int tick = 0; tick < 4; ++tick)
    {
        provider.Tick();
    }
    EXPECT_EQ(every50.Runs(), 4);
    EXPECT_EQ(every100.Runs(), 2);

    int notifications = 0;
    CFunctionCommand listener([&] { ++notifications; });
    serializer.GetEnableChangedEvent().Connect(&listener);
    // Drops the entries from the first two starts, so that the log shows only what adding the
    // third client causes.
    provider.Log().clear();
    CCountingCommand every30;
    serializer.StartTimer(30, &every30);
    // The divisor of 50, 100 and 30 is 10, so the running timer is too coarse and must be
    // restarted.
    EXPECT_EQ(provider.IntervalOf(&serializer), 10);
    EXPECT_EQ(provider.Log(), (std::vector<CCall>{{false, 0}, {true, 10}})) << "restarted";
    // Listeners hear twice about this one restart, although nobody called SetEnabled.
    EXPECT_EQ(notifications, 2);
    for (int tick = 0; tick < 5; ++tick)
    {
        provider.Tick();
    }
    // Five ticks now add only 50 ms: one more run at 50, none at 100, which has half its interval,
    // and one at 30 with 20 ms carried over.
    EXPECT_EQ(every50.Runs(), 5) << "accumulated time is kept";
    EXPECT_EQ(every100.Runs(), 2);
    EXPECT_EQ(every30.Runs(), 1);
    serializer.GetEnableChangedEvent().RemoveAllOf(&listener);
    serializer.SetEnabled(false);
}

TEST(TimerMultiplexing, StoppingTheLastClientStopsTheUnderlyingTimer)
{
    CManualTimerProvider provider;
    CTimerSerializer serializer(&provider, true);
    CCountingCommand first;
    CCountingCommand second;
    serializer.StartTimer(20, &first);
    serializer.StartTimer(30, &second);
    EXPECT_EQ(provider.IntervalOf(&serializer), 10);
    serializer.StopTimer(&first, false);
    // With the 20 ms client gone, the period grows from 10 to the 30 that is left.
    EXPECT_EQ(provider.IntervalOf(&serializer), 30);
    serializer.StopTimer(&second, false);
    EXPECT_EQ(provider.TimerCount(), 0u);
    // Losing the last client stops the shared timer but not the enabled state, so the next
    // StartTimer works without enabling again.
    EXPECT_TRUE(serializer.IsEnabled());
    serializer.StartTimer(40, &first);
    // Had the old 30 been kept, the divisor with 40 would have come out as 10.
    EXPECT_EQ(provider.IntervalOf(&serializer), 40) << "period was back to none";
    serializer.SetEnabled(false);
    EXPECT_EQ(provider.TimerCount(), 0u);
    serializer.StartTimer(50, &second);
    EXPECT_EQ(provider.TimerCount(), 0u) << "disabled: no underlying timer";
    serializer.SetEnabled(true);
    // Both clients survived the disabled phase, including the one added during it: the divisor of
    // 40 and 50 is 10.
    EXPECT_EQ(provider.IntervalOf(&serializer), 10);
    serializer.SetEnabled(false);
}

TEST(TimerMultiplexing, EnablingWithoutClientsStopsAndStillNotifies)
{
    CManualTimerProvider provider;
    CTimerSerializer serializer(&provider, false);
    int notifications = 0;
    CFunctionCommand listener([&] { ++notifications; });
    serializer.GetEnableChangedEvent().Connect(&listener);
    serializer.SetEnabled(true);
    serializer.SetEnabled(true);
    // With no clients there is nothing to tick, so the provider sees a stop and no start. The
    // second SetEnabled changes nothing and adds neither a log entry nor a notification.
    EXPECT_EQ(provider.Log(), (std::vector<CCall>{{false, 0}}));
    EXPECT_EQ(notifications, 1);
    serializer.GetEnableChangedEvent().RemoveAllOf(&listener);
}

TEST(TimerMultiplexing, StopTimerDeletesTheCommandAndAClientMayStopItselfDuringATick)
{
    CManualTimerProvider provider;
    CTimerSerializer serializer(&provider, true);
    std::atomic<bool> deleted{false};
    // The command was never registered, yet ownership passes with the call, so it must be deleted
    // all the same.
    serializer.StopTimer(new CCountingCommand(&deleted), true);
    EXPECT_TRUE(deleted.load());

    CCountingCommand next;
    int selfRuns = 0;
    CFunctionCommand* self = nullptr;
    CFunctionCommand selfStopping(
        [&]
        {
            ++selfRuns;
            // Removes the client whose command is running and the one due right after it, while
            // the tick is still going through the clients.
            serializer.StopTimer(self, false);
            serializer.StopTimer(&next, false);
        });
    self = &selfStopping;
    CCountingCommand after;
    serializer.StartTimer(10, &selfStopping);
    serializer.StartTimer(10, &next);
    serializer.StartTimer(10, &after);
    provider.Tick();
    provider.Tick();
    EXPECT_EQ(selfRuns, 1);
    // The second client was due in the same tick but was stopped before its turn, so it must be
    // skipped. The third must be neither skipped nor run twice, hence 2 runs in 2 ticks.
    EXPECT_EQ(next.Runs(), 0);
    EXPECT_EQ(after.Runs(), 2);
    serializer.ResetCounters();
    serializer.SetEnabled(false);
}

// The period follows the intervals still registered, with a client
// registered twice and several clients of one interval.
TEST(TimerMultiplexing, ThePeriodFollowsTheIntervalsLeft)
{
    CManualTimerProvider provider;
    CTimerSerializer serializer(&provider, true);
    CCountingCommand a;
    CCountingCommand b;
    CCountingCommand c;
    serializer.StartTimer(30, &a);
    serializer.StartTimer(50, &b);
    serializer.StartTimer(50, &c);
    // The same command is now registered twice, at 30 and at 40, and one StopTimer call takes away
    // only one of the two.
    serializer.StartTimer(40, &a);
    struct
    {
        CCountingCommand* stopped;
        int period;
    } const steps[] = {{&a, 10}, {&b, 10}, {&a, 50}, {&a, 50}, {&c, -1}};
    EXPECT_EQ(provider.IntervalOf(&serializer), 10);
    for (const auto& step : steps)
    {
        serializer.StopTimer(step.stopped, false);
        if (step.period == -1)
        {
            EXPECT_EQ(provider.TimerCount(), 0u);
        }
        else
        {
            EXPECT_EQ(provider.IntervalOf(&serializer), step.period);
        }
    }
    serializer.StartTimer(20, &b);
    // A forgotten 50 would have pulled this down to 10, so 20 shows that no old interval lingers.
    EXPECT_EQ(provider.IntervalOf(&serializer), 20);
    serializer.SetEnabled(false);
}

// Starting and stopping n clients (stopped from the last, with intervals
// of two kinds) looks at a number of clients that grows with n, not n^2.
TEST(TimerMultiplexing, ManyClientsStartAndStopAtAConstantCostEach)
{
    std::vector<std::size_t> visits;
    for (const int clients : {4096, 16384})
    {
        CManualTimerProvider provider;
        CTimerSerializer serializer(&provider, true);
        std::vector<std::unique_ptr<CCountingCommand>> commands;
        for (int i = 0; i < clients; ++i)
        {
            // Each command has its own allocation, so the pointers given to the serializer stay
            // valid when the vector grows.
            commands.push_back(std::make_unique<CCountingCommand>());
            // The first client has interval 10 and is the last to be stopped, so the period stays
            // 10 throughout and the alternating 20s never change it.
            serializer.StartTimer(i % 2 == 0 ? 10 : 20, commands.back().get());
        }
        // Going from the last to the first is the worst order for a search that begins at the
        // front, so such a search would show up in the visits.
        for (int i = clients - 1; i >= 0; --i)
        {
            serializer.StopTimer(commands[static_cast<std::size_t>(i)].get(), false);
        }
        EXPECT_EQ(provider.TimerCount(), 0u);
        visits.push_back(serializer.GetVisits());
    }
    // Four times the clients may cost up to 4.5 times the visits; quadratic work would need about
    // 16 times as many.
    EXPECT_LE(visits[1], 4 * visits[0] + visits[0] / 2) << visits[0] << " then " << visits[1];
    // The ratio alone would accept a large constant, so this also limits the cost to 16 visits per
    // client.
    EXPECT_LE(visits[1], std::size_t{16} * 16384);
}

TEST(TimerMultiplexing, MovingToAnotherProviderKeepsTheEnabledState)
{
    CManualTimerProvider first;
    CManualTimerProvider second;
    CTimerSerializer serializer(&first, true);
    CCountingCommand client;
    serializer.StartTimer(20, &client);
    // The registered client moves along without starting again: the old provider loses its timer
    // and the new one gets it at the same 20 ms.
    serializer.SetTimerProvider(&second);
    EXPECT_EQ(first.TimerCount(), 0u);
    EXPECT_EQ(second.IntervalOf(&serializer), 20);
    EXPECT_TRUE(serializer.IsEnabled());
    serializer.SetEnabled(false);
}
} // namespace
} // namespace Orvik::System
