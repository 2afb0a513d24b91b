/*
 * Checks that a command posted through CCancellableThreadInvoker runs at most once, whether its
 * queued wrapper or FlushPending gets to it first, and that an owned command is deleted at the
 * right time and on the right thread. The first tests use a queue drained by hand, which makes
 * each order of events repeatable. The last two add real threads: one holds a post open during
 * shutdown, the other lets posts and flushes race. Shutdown follows one order where it is
 * complete: disable, flush, destroy.
 */
#include "system/CCancellableThreadInvoker.h"

#include "system/CEvent.h"
#include "system/CMessageLoopThread.h"
#include "system/ThreadFunctions.h"
#include "system/tests/ThreadTestDoubles.h"
#include "testsupport/CQueueThreadInvoker.h"

#include <gtest/gtest.h>

#include <atomic>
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
    // The post is only queued so far; nothing runs until the target is drained.
    EXPECT_EQ(command.Runs(), 0);
    target.Drain();
    EXPECT_EQ(command.Runs(), 1);
    invoker.FlushPending();
    EXPECT_EQ(command.Runs(), 1) << "nothing pending after its run";
    CCountingCommand sync;
    // Needs no Drain: the command has run by the time the call returns.
    EXPECT_TRUE(invoker.InvokeSync(&sync, false));
    EXPECT_EQ(sync.Runs(), 1);
}

TEST(CancellableInvoker, FlushPendingRunsEachOnceAndLaterArrivalsDoNothing)
{
    CQueueThreadInvoker target;
    // Outlives the command, whose own counter can't be read once it has been deleted.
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
        // Reading the owned command after its run is valid only because its queued wrapper has not
        // been drained yet.
        EXPECT_EQ(owned->Runs(), 1);
        EXPECT_EQ(kept.Runs(), 1);
        EXPECT_FALSE(deleted.load()) << "the posted wrapper still holds it";
    }
    // Both wrappers still arrive although their commands have run and the invoker is gone. The
    // post refused while disabled was never queued, so the count is 2 and not 3.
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
    // The wrapper outlives the invoker here, so it must notice the cancellation without touching
    // the destroyed object.
    target.Drain();
    EXPECT_EQ(command.Runs(), 0);
}

TEST(CancellableInvoker, ARefusedPostNeverRuns)
{
    CQueueThreadInvoker target;
    target.SetRefusing(true);
    std::atomic<bool> deleted{false};
    auto* owned = new CCountingCommand(&deleted);
    CCountingCommand kept;
    {
        CCancellableThreadInvoker invoker(&target);
        // A refusal does not delete the owned command at once: it stays alive until FlushPending
        // drops it from the pending list.
        EXPECT_FALSE(invoker.InvokeAsync(owned, true));
        EXPECT_FALSE(invoker.InvokeAsync(&kept, false));
        EXPECT_FALSE(deleted.load());
        invoker.FlushPending();
        EXPECT_EQ(kept.Runs(), 0);
        EXPECT_TRUE(deleted.load()) << "deleted unrun when the pending list lets it go";
    }
    EXPECT_EQ(kept.Runs(), 0);
}

// Holds each post inside InvokeAsync until released, so that the target's
// thread can shut the invoker down while the posting thread is still in the
// call. The post is queued, or refused (and deleted) before the hold.
class CHoldingInvoker : public IThreadInvoker
{
public:
    bool InvokeSync(Core::ICommand* command, bool deleteAfter) override
    {
        return queue.InvokeSync(command, deleteAfter);
    }
    bool InvokeAsync(Core::ICommand* command, bool deleteAfter) override
    {
        // Must come before entered is set, so that a thread woken by entered finds the post
        // already queued or refused.
        const bool accepted = queue.InvokeAsync(command, deleteAfter);
        entered.Set();
        release.Wait(-1);
        return accepted;
    }
    // True on whichever thread asks, the posting thread included.
    bool IsCurrentThread() override { return true; }

    CQueueThreadInvoker queue;
    CEvent entered{false};
    CEvent release{false};
};

// Counts its runs and records the thread it is deleted on.
class CDeletionThreadCommand : public Core::ICommand
{
public:
    // Both results live outside the command, because the test reads them after it has been
    // deleted.
    CDeletionThreadCommand(std::atomic<int>& runs, std::atomic<unsigned>& deletedOn)
        : m_runs(runs), m_deletedOn(deletedOn)
    {
    }
    ~CDeletionThreadCommand() override { m_deletedOn = CurrentThreadId(); }
    void Execute() override { ++m_runs; }

private:
    std::atomic<int>& m_runs;
    std::atomic<unsigned>& m_deletedOn;
};

TEST(CancellableInvoker, TheShutdownMayRunWhileAPostIsUnderWay)
{
    // Covers a post that is queued and one that is refused; in both the poster is still inside
    // InvokeAsync during the shutdown.
    for (const bool accepting : {true, false})
    {
        CHoldingInvoker target;
        target.queue.SetRefusing(!accepting);
        auto invoker = std::make_unique<CCancellableThreadInvoker>(&target);
        // The poster uses this plain pointer because the unique_ptr is reset on the test's thread
        // while the call is still under way.
        CCancellableThreadInvoker* const posting = invoker.get();
        std::atomic<int> commandRuns{0};
        std::atomic<unsigned> deletedOn{0};
        auto* const command = new CDeletionThreadCommand(commandRuns, deletedOn);
        // Starts at -1 to tell a call that never finished from a refusal, which gives 0.
        std::atomic<int> result{-1};
        std::thread poster([&] { result = posting->InvokeAsync(command, true) ? 1 : 0; });
        target.entered.Wait(-1);
        // This is the target's thread: it runs what arrived, then shuts down.
        const int runs = target.queue.Drain();
        invoker->SetEnabled(false);
        invoker->FlushPending();
        // Destroys the invoker while the poster is still inside its InvokeAsync, so that call must
        // not use the invoker's members once the target returns.
        invoker.reset();
        // Only now may the poster go on; releasing it earlier would let the call finish before the
        // shutdown and test nothing.
        target.release.Set();
        poster.join();
        EXPECT_EQ(result.load(), accepting ? 1 : 0);
        EXPECT_EQ(runs, accepting ? 1 : 0);
        EXPECT_EQ(commandRuns.load(), accepting ? 1 : 0);
        // Holds for the refused post too: the poster must not be the last to let go of the
        // command, or the deletion would happen on its thread.
        EXPECT_EQ(deletedOn.load(), CurrentThreadId()) << "deleted on the target's thread";
    }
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
                // The same command is posted 2000 times and not owned, so its run count adds up
                // over all posts.
                invoker->InvokeAsync(&command, false);
            }
            done = true;
        });
    // Sent through InvokeSync so that the flush runs on the target's thread, as the wrappers do,
    // while the worker keeps posting.
    Testing::CFunctionCommand flush([&] { invoker->FlushPending(); });
    while (!done.load())
    {
        target.InvokeSync(&flush, false);
    }
    // The worker uses the invoker directly, so it must be finished before the teardown destroys
    // it.
    worker.join();
    // Runs on the target's thread, so no wrapper can be running there while the invoker goes away.
    // The flush runs what is still pending, which brings the count to 2000 before the reset.
    Testing::CFunctionCommand teardown(
        [&]
        {
            invoker->SetEnabled(false);
            invoker->FlushPending();
            invoker.reset();
        });
    target.InvokeSync(&teardown, false);
    EXPECT_EQ(command.Runs(), 2000) << "each post ran once, by its wrapper or by a flush";
    // Sent after all the posts, to give wrappers still queued at the teardown their turn before
    // the count is read again.
    CCountingCommand fence;
    target.InvokeSync(&fence, false);
    EXPECT_EQ(command.Runs(), 2000) << "late arrivals do nothing";
}
} // namespace
} // namespace Orvik::System
