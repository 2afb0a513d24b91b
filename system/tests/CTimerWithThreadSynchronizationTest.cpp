/*
 * Checks the timer that ticks on one provider but runs its clients on another thread, represented
 * here by a queue drained by hand. A tick posts a command to the target, and the client runs only
 * when that command is executed. While a post is outstanding, further ticks are dropped so that a
 * busy target is not flooded, but after 16 dropped ticks the next one posts again. Posts that
 * outlive their client or the timer itself must turn into nothing.
 */
#include "system/CTimerWithThreadSynchronization.h"

#include "system/tests/ThreadTestDoubles.h"
#include "testsupport/CManualTimerProvider.h"
#include "testsupport/CQueueThreadInvoker.h"

#include <gtest/gtest.h>

#include <memory>

namespace Orvik::System
{
namespace
{
using Testing::CCountingCommand;
using TestSupport::CManualTimerProvider;
using TestSupport::CQueueThreadInvoker;

TEST(TimerThreadSynchronization, EachTickPostsOneCommandThatRunsTheClientOnTheTarget)
{
    CManualTimerProvider provider;
    CQueueThreadInvoker target;
    CTimerWithThreadSynchronization timer(&provider, &target);
    CCountingCommand client;
    EXPECT_FALSE(timer.StartTimer(10, nullptr));
    EXPECT_TRUE(timer.StartTimer(10, &client));
    // Starting the same client again replaces its timer instead of adding one, so the tick below
    // leads to a single post.
    EXPECT_TRUE(timer.StartTimer(20, &client));
    EXPECT_EQ(provider.TimerCount(), 1u) << "one adapter per client";
    provider.Tick();
    // The tick has only posted so far; the client must not run on the ticking side.
    EXPECT_EQ(client.Runs(), 0);
    EXPECT_EQ(target.Drain(), 1);
    EXPECT_EQ(client.Runs(), 1);
    provider.Tick();
    EXPECT_EQ(target.Drain(), 1);
    EXPECT_EQ(client.Runs(), 2);
    timer.StopTimer(&client, false);
    EXPECT_EQ(provider.TimerCount(), 0u);
}

TEST(TimerThreadSynchronization, ABusyTargetDropsSixteenTicksAndThe17thPostsAgain)
{
    CManualTimerProvider provider;
    CQueueThreadInvoker target;
    CTimerWithThreadSynchronization timer(&provider, &target);
    CCountingCommand client;
    timer.StartTimer(10, &client);
    provider.Tick();
    EXPECT_EQ(target.Posts(), 1);
    // The first tick's post is never drained here, so each of these ticks finds it pending and is
    // dropped.
    for (int tick = 0; tick < 16; ++tick)
    {
        provider.Tick();
    }
    EXPECT_EQ(target.Posts(), 1) << "16 ticks dropped";
    provider.Tick();
    EXPECT_EQ(target.Posts(), 2) << "the 17th posts although one is pending";
    // The forced post began a new count, so another 16 ticks are dropped and the total stays at 2.
    for (int tick = 0; tick < 16; ++tick)
    {
        provider.Tick();
    }
    EXPECT_EQ(target.Posts(), 2);
    EXPECT_EQ(target.Drain(), 2);
    // Both posts run the client; the second is not treated as a duplicate of the first.
    EXPECT_EQ(client.Runs(), 2);
    provider.Tick();
    EXPECT_EQ(target.Posts(), 3) << "ready again after the posted tick ran";
    timer.StopTimer(&client, false);
}

TEST(TimerThreadSynchronization, ARefusedPostIsRetriedAtThe17thTick)
{
    CManualTimerProvider provider;
    CQueueThreadInvoker target;
    CTimerWithThreadSynchronization timer(&provider, &target);
    CCountingCommand client;
    timer.StartTimer(10, &client);
    target.SetRefusing(true);
    provider.Tick();
    // The failed post still counts as pending, so although the target accepts again from here on,
    // the next 16 ticks are dropped and only the 17th gets through.
    target.SetRefusing(false);
    for (int tick = 0; tick < 16; ++tick)
    {
        provider.Tick();
    }
    EXPECT_EQ(target.Queued(), 0u);
    provider.Tick();
    EXPECT_EQ(target.Queued(), 1u);
    timer.StopTimer(&client, false);
}

TEST(TimerThreadSynchronization, TicksPostedBeforeAStopDoNothing)
{
    CManualTimerProvider provider;
    CQueueThreadInvoker target;
    CTimerWithThreadSynchronization timer(&provider, &target);
    std::atomic<bool> deleted{false};
    auto* client = new CCountingCommand(&deleted);
    timer.StartTimer(10, client);
    provider.Tick();
    // The client is deleted here while its tick is still queued.
    timer.StopTimer(client, true);
    EXPECT_TRUE(deleted.load());
    // The stale command is still in the queue and counts as 1, but it must not reach the deleted
    // client.
    EXPECT_EQ(target.Drain(), 1);
}

TEST(TimerThreadSynchronization, TicksQueuedWhenTheTimerIsDestroyedDoNothing)
{
    CManualTimerProvider provider;
    CQueueThreadInvoker target;
    CCountingCommand client;
    auto timer = std::make_unique<CTimerWithThreadSynchronization>(&provider, &target);
    timer->StartTimer(10, &client);
    provider.Tick();
    // Held by pointer so that the timer can go before the queue, the provider and the client, with
    // one tick still waiting.
    timer.reset();
    EXPECT_EQ(provider.TimerCount(), 0u) << "its timers are stopped";
    EXPECT_EQ(target.Drain(), 1);
    // The client is still alive here, so a count of 0 shows that the late tick was really dropped.
    EXPECT_EQ(client.Runs(), 0);
}
} // namespace
} // namespace Orvik::System
