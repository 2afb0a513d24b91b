#include "system/CCancellableThreadInvoker.h"

#include "system/CMessageLoopThread.h"
#include "system/tests/ThreadTestDoubles.h"
#include "testsupport/CQueueThreadInvoker.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace Orvik::System
{
namespace
{
using Testing::CCountingCommand;
using TestSupport::CQueueThreadInvoker;

TEST(CancellableInvoker, PostsRunOnceThroughTheTarget)
{
    CQueueThreadInvoker target;
    CCancellableThreadInvoker invoker(&target);
    CCountingCommand command;
    EXPECT_TRUE(invoker.InvokeAsync(&command, false));
    EXPECT_EQ(command.Runs(), 0);
    target.Drain();
    EXPECT_EQ(command.Runs(), 1);
    invoker.FlushPending();
    EXPECT_EQ(command.Runs(), 1) << "nothing pending after its run";
    CCountingCommand sync;
    EXPECT_TRUE(invoker.InvokeSync(&sync, false));
    EXPECT_EQ(sync.Runs(), 1);
}

TEST(CancellableInvoker, FlushPendingRunsEachOnceAndLaterArrivalsDoNothing)
{
    CQueueThreadInvoker target;
    std::atomic<bool> deleted{false};
    auto* owned = new CCountingCommand(&deleted);
    CCountingCommand kept;
    {
        CCancellableThreadInvoker invoker(&target);
        invoker.InvokeAsync(owned, true);
        invoker.InvokeAsync(&kept, false);
        invoker.SetEnabled(false);
        EXPECT_FALSE(invoker.InvokeAsync(&kept, false)) << "not accepting";
        invoker.FlushPending();
        EXPECT_EQ(owned->Runs(), 1);
        EXPECT_EQ(kept.Runs(), 1);
        EXPECT_FALSE(deleted.load()) << "the posted wrapper still holds it";
    }
    EXPECT_EQ(target.Drain(), 2);
    EXPECT_EQ(kept.Runs(), 1);
    EXPECT_TRUE(deleted.load());
}

TEST(CancellableInvoker, DestroyingItWithPostsPendingCancelsThem)
{
    CQueueThreadInvoker target;
    CCountingCommand command;
    {
        CCancellableThreadInvoker invoker(&target);
        invoker.InvokeAsync(&command, false);
    }
    target.Drain();
    EXPECT_EQ(command.Runs(), 0);
}

TEST(CancellableInvoker, ARefusedPostIsDroppedAndDeleted)
{
    CQueueThreadInvoker target;
    target.SetRefusing(true);
    CCancellableThreadInvoker invoker(&target);
    std::atomic<bool> deleted{false};
    EXPECT_FALSE(invoker.InvokeAsync(new CCountingCommand(&deleted), true));
    EXPECT_TRUE(deleted.load());
    CCountingCommand kept;
    EXPECT_FALSE(invoker.InvokeAsync(&kept, false));
    invoker.FlushPending();
    EXPECT_EQ(kept.Runs(), 0);
}

TEST(CancellableInvoker, WorkersMayPostWhileTheTargetFlushes)
{
    CMessageLoopThread target;
    auto invoker = std::make_unique<CCancellableThreadInvoker>(&target);
    CCountingCommand command;
    std::atomic<bool> done{false};
    std::thread worker(
        [&]
        {
            for (int i = 0; i < 2000; ++i)
            {
                invoker->InvokeAsync(&command, false);
            }
            done = true;
        });
    Testing::CFunctionCommand flush([&] { invoker->FlushPending(); });
    while (!done.load())
    {
        target.InvokeSync(&flush, false);
    }
    worker.join();
    Testing::CFunctionCommand teardown(
        [&]
        {
            invoker->SetEnabled(false);
            invoker->FlushPending();
            invoker.reset();
        });
    target.InvokeSync(&teardown, false);
    EXPECT_EQ(command.Runs(), 2000) << "each post ran once, by its wrapper or by a flush";
    CCountingCommand fence;
    target.InvokeSync(&fence, false);
    EXPECT_EQ(command.Runs(), 2000) << "late arrivals do nothing";
}
} // namespace
} // namespace Orvik::System
