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
    if (Testing::kUnderThreadSanitizer)
    {
        GTEST_SKIP() << "real-time measurement under ThreadSanitizer";
    }
    CMessageLoopThread target;
    CThreadedTimer timer(&target, true);
    std::atomic<int> ticks{0};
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
    target.InvokeSync(&start, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    CFunctionCommand stop([&] { timer.StopTimer(&tick, false); });
    target.InvokeSync(&stop, false);
    EXPECT_GE(ticks.load(), 3);
    EXPECT_LE(ticks.load(), 11);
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
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.IsEnabled());
    while (target.Queued() == 0)
    {
        std::this_thread::yield();
    }
    timer.SetEnabled(false);
    EXPECT_EQ(notifications, 2);
    const std::size_t queued = target.Queued();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(target.Queued(), queued);
    target.Drain();
    EXPECT_GE(client.Runs(), 1);
    timer.StopTimer(&client, false);
    timer.GetEnableChangedEvent().RemoveAllOf(&listener);
}

TEST(ThreadedTimer, DestroyedWithTicksQueuedTheyDoNothing)
{
    CQueueThreadInvoker target;
    CCountingCommand client;
    {
        CThreadedTimer timer(&target, true);
        timer.StartTimer(1, &client);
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
