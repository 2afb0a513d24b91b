/*
 * Drives the batching serializer against a target queue that the test drains by hand, so posting a
 * flush and running it become separate, countable steps. Without a timer, a command that enters an
 * empty queue posts one flush to the target, and later commands ride along with it. With a timer
 * and a positive refresh time, the ticks run the queue and nothing is posted. Commands wait until
 * Start, or until Flush runs them on the caller.
 */
#include "system/CThreadInvokerSerializer.h"

#include "system/tests/ThreadTestDoubles.h"
#include "testsupport/CManualTimerProvider.h"
#include "testsupport/CQueueThreadInvoker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Orvik::System
{
namespace
{
using Testing::CCountingCommand;
using Testing::CFunctionCommand;
using TestSupport::CManualTimerProvider;
using TestSupport::CQueueThreadInvoker;

TEST(InvokerBatching, OneFlushPerBatchRunsTheCommandsInOrder)
{
    CQueueThreadInvoker target;
    CThreadInvokerSerializer serializer(&target, nullptr, 0);
    serializer.Start();
    std::string order;
    for (const char* letter : {"a", "b", "c"})
    {
        EXPECT_TRUE(
            serializer.InvokeAsync(new CFunctionCommand([&order, letter] { order += letter; }), true));
    }
    // Only "a" found the queue empty and posted; "b" and "c" joined the batch already waiting, so
    // draining that one post appends all three letters.
    EXPECT_EQ(target.Posts(), 1);
    EXPECT_EQ(target.Drain(), 1);
    EXPECT_EQ(order, "abc");
    serializer.InvokeAsync(new CFunctionCommand([&] { order += "d"; }), true);
    EXPECT_EQ(target.Posts(), 2) << "an empty queue posts again";
    target.Drain();
    EXPECT_EQ(order, "abcd");
    serializer.Stop();
}

TEST(InvokerBatching, SyncCallsOvertakeQueuedCommands)
{
    CQueueThreadInvoker target;
    CThreadInvokerSerializer serializer(&target, nullptr, 0);
    serializer.Start();
    std::string order;
    serializer.InvokeAsync(new CFunctionCommand([&] { order += "queued"; }), true);
    CFunctionCommand sync([&] { order += "sync,"; });
    // The command lives on the stack, so false keeps ownership with the test. It runs before the
    // call returns, while the queued one still waits for the drain.
    EXPECT_TRUE(serializer.InvokeSync(&sync, false));
    target.Drain();
    EXPECT_EQ(order, "sync,queued");
    EXPECT_TRUE(serializer.IsCurrentThread());
    serializer.Stop();
}

TEST(InvokerBatching, NothingRunsUntilStartAndClearDiscards)
{
    CQueueThreadInvoker target;
    CThreadInvokerSerializer serializer(&target, nullptr, 0);
    CCountingCommand command;
    serializer.InvokeAsync(&command, false);
    target.Drain();
    EXPECT_EQ(command.Runs(), 0) << "not flushing yet";
    // The command is already waiting, so Start has to post for it: a later command posts only when
    // it finds the queue empty, which would leave this one stranded.
    serializer.Start();
    target.Drain();
    EXPECT_EQ(command.Runs(), 1) << "Start posts the pending batch";
    serializer.Stop();
    std::atomic<bool> deleted{false};
    // A stopped serializer still takes commands in and holds them. Clear must delete the ones it
    // owns, which the flag set by the command's destruction shows.
    serializer.InvokeAsync(new CCountingCommand(&deleted), true);
    serializer.Clear();
    EXPECT_TRUE(deleted.load());
}

TEST(InvokerBatching, FlushRunsOnTheCallerAndRefusesNewCommandsMeanwhile)
{
    CQueueThreadInvoker target;
    CThreadInvokerSerializer serializer(&target, nullptr, 0);
    serializer.Start();
    // With posts refused, no flush can arrive through the target, so whatever runs below was run
    // by the explicit Flush.
    target.SetRefusing(true);
    CCountingCommand refused;
    std::atomic<bool> offeredAccepted{true};
    // This command offers another one from inside the flush. The flag starts out true, so only a
    // real refusal turns it false.
    serializer.InvokeAsync(
        new CFunctionCommand([&] { offeredAccepted = serializer.InvokeAsync(&refused, false); }), true);
    CCountingCommand queued;
    serializer.InvokeAsync(&queued, false);
    serializer.Flush();
    EXPECT_EQ(queued.Runs(), 1);
    EXPECT_FALSE(offeredAccepted.load());
    EXPECT_EQ(refused.Runs(), 0);
    // The target still refuses posts here, so true means that the command was queued, not that a
    // flush is on its way.
    EXPECT_TRUE(serializer.InvokeAsync(&queued, false)) << "accepting again after the flush";
    // The borrowed command is declared after the serializer and is destroyed before it, so the
    // queue must let go of the pointer first.
    serializer.Clear();
    serializer.Stop();
}

TEST(InvokerBatching, PeriodicFlushingRunsOnTheTimer)
{
    CQueueThreadInvoker target;
    CManualTimerProvider timer;
    CThreadInvokerSerializer serializer(&target, &timer, 30);
    serializer.Start();
    EXPECT_EQ(timer.IntervalOf(&serializer), 30);
    CCountingCommand command;
    serializer.InvokeAsync(&command, false);
    EXPECT_EQ(target.Posts(), 0);
    timer.Tick();
    EXPECT_EQ(command.Runs(), 1);
    // The change takes effect on a running serializer: the timer reports 60 at once, without
    // another Start.
    serializer.SetRefreshTime(60);
    EXPECT_EQ(timer.IntervalOf(&serializer), 60);
    EXPECT_EQ(serializer.GetRefreshTime(), 60);
    serializer.Stop();
    EXPECT_EQ(timer.TimerCount(), 0u);
}

TEST(InvokerBatching, SwitchingPeriodicFlushingOffWhileStartedStopsTheTimer)
{
    CQueueThreadInvoker target;
    CManualTimerProvider timer;
    {
        // The inner scope destroys the serializer before the last Tick, which must then find no
        // registration left to call.
        CThreadInvokerSerializer serializer(&target, &timer, 30);
        serializer.Start();
        serializer.SetRefreshTime(0);
        EXPECT_EQ(timer.TimerCount(), 0u);
        EXPECT_EQ(serializer.GetRefreshTime(), 0);
        CCountingCommand command;
        serializer.InvokeAsync(&command, false);
        EXPECT_EQ(target.Drain(), 1) << "without the timer the first command posts a flush";
        EXPECT_EQ(command.Runs(), 1);
        serializer.SetRefreshTime(20);
        EXPECT_EQ(timer.IntervalOf(&serializer), 20);
        serializer.SetRefreshTime(0);
        serializer.Stop();
    }
    EXPECT_EQ(timer.TimerCount(), 0u);
    timer.Tick();
}

TEST(InvokerBatching, AFlushPostedBeforeTheSerializerWentDoesNothing)
{
    CQueueThreadInvoker target;
    std::atomic<bool> deleted{false};
    {
        CThreadInvokerSerializer serializer(&target, nullptr, 0);
        serializer.Start();
        serializer.InvokeAsync(new CCountingCommand(&deleted), true);
        // The flush stays in the target's queue after this. Drain still counts it as 1, but it
        // must not touch the serializer or the command, both gone by then.
        serializer.Stop();
    }
    EXPECT_TRUE(deleted.load());
    EXPECT_EQ(target.Drain(), 1);
}
} // namespace
} // namespace Orvik::System
