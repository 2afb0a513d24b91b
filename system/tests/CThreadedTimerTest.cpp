/*
 * Runs the timer that measures intervals on a loop of its own and hands each tick to a target
 * thread. One case uses a real message loop as the target and checks pace and thread; the others
 * use a queue drained by hand, so ticks can be seen waiting. Timing checks are lower bounds or
 * wait for a condition, so a slow machine delays these cases without failing them.
 */
#include "system/CThreadedTimer.h"

#include "system/CMessageLoopThread.h"
#include "system/tests/ThreadTestDoubles.h"
#include "testsupport/CQueueThreadInvoker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace Orvik::System
{
namespace
{
using Testing::CCountingCommand;
using Testing::CFunctionCommand;
using TestSupport::CQueueThreadInvoker;

TEST(ThreadedTimer, TicksMeasuredOnItsLoopRunOnTheTargetThread)
{
    CMessageLoopThread target;
    CThreadedTimer timer(&target, true);
    std::atomic<int> ticks{0};
    // Starts true and is only ever cleared, so a single tick on a wrong thread is remembered to
    // the end.
    std::atomic<bool> onTarget{true};
    CFunctionCommand tick(
        [&]
        {
            ++ticks;
            if (!target.IsCurrentThread())
            {
                onTarget = false;
            }
        });
    CFunctionCommand start([&] { timer.StartTimer(10, &tick); });
    const auto started = std::chrono::steady_clock::now();
    target.InvokeSync(&start, false);
    // A watchdog far above any machine's pace; a busy machine only delays
    // the ticks.
    const auto watchdog = started + std::chrono::seconds(120);
    while (ticks.load() < 3 && std::chrono::steady_clock::now() < watchdog)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto elapsed = std::chrono::steady_clock::now() - started;
    // Stopping runs on the target, the same thread that runs the ticks, so it cannot fall into the
    // middle of one.
    CFunctionCommand stop([&] { timer.StopTimer(&tick, false); });
    target.InvokeSync(&stop, false);
    EXPECT_GE(ticks.load(), 3);
    // Three ticks take at least the timer's first three periods, less a
    // margin: the ticks are measured, not run back to back.
    EXPECT_GE(elapsed, std::chrono::milliseconds(20));
    EXPECT_TRUE(onTarget.load());
}

TEST(ThreadedTimer, DisablingStopsTheTicksAndNotifies)
{
    CQueueThreadInvoker target;
    CThreadedTimer timer(&target, false);
    EXPECT_FALSE(timer.IsEnabled());
    int notifications = 0;
    CFunctionCommand listener([&] { ++notifications; });
    timer.GetEnableChangedEvent().Connect(&listener);
    CCountingCommand client;
    timer.StartTimer(1, &client);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(target.Queued(), 0u) << "no loop, no ticks";
    timer.SetEnabled(true);
    // Enabling twice counts as one change, so with the later disabling the listener hears 2
    // notifications, not 3.
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.IsEnabled());
    while (target.Queued() == 0)
    {
        std::this_thread::yield();
    }
    timer.SetEnabled(false);
    EXPECT_EQ(notifications, 2);
    // Nothing drains the queue during the sleep, so a larger count afterwards could only come from
    // a loop that is still ticking.
    const std::size_t queued = target.Queued();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(target.Queued(), queued);
    target.Drain();
    // Disabling does not take back ticks already queued; the client is still registered, so they
    // run it.
    EXPECT_GE(client.Runs(), 1);
    timer.StopTimer(&client, false);
    // The listener is declared after the timer and is destroyed first, so it has to be
    // disconnected before the scope ends.
    timer.GetEnableChangedEvent().RemoveAllOf(&listener);
}

TEST(ThreadedTimer, DestroyedWithTicksQueuedTheyDoNothing)
{
    CQueueThreadInvoker target;
    CCountingCommand client;
    {
        CThreadedTimer timer(&target, true);
        timer.StartTimer(1, &client);
        // Waiting for a queued tick makes sure that the timer is destroyed with work pending,
        // which is the case under test.
        while (target.Queued() == 0)
        {
            std::this_thread::yield();
        }
    }
    target.Drain();
    EXPECT_EQ(client.Runs(), 0);
}
} // namespace
} // namespace Orvik::System
