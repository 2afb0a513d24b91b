/*
 * Wraps commands in a guard, posts them, and checks that they do nothing once the guard has been
 * revoked or destroyed. A queue drained by hand gives the tests a fixed order, and a real loop
 * thread adds the overlap of running and revoking. Revoking does not take wrappers out of the
 * queue: they are still drained and deleted, but skip the command inside.
 */
#include "system/CPostedWorkGuard.h"

#include "foundation/core/TCommand.h"
#include "system/CEvent.h"
#include "system/CMessageLoopThread.h"
#include "system/tests/ThreadTestDoubles.h"
#include "testsupport/CQueueThreadInvoker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace Orvik::System
{
namespace
{
using Testing::CCountingCommand;
using Testing::CFunctionCommand;
using TestSupport::CQueueThreadInvoker;

// An object that posts work about itself, as the guard's users do.
class CPoster
{
public:
    explicit CPoster(IThreadInvoker& invoker) : m_invoker(invoker) {}

    void Post()
    {
        // The two flags settle two deletions: the inner one hands the command to its wrapper, the
        // outer one hands the wrapper to the invoker.
        m_invoker.InvokeAsync(m_posted.Wrap(new Core::TCommand<CPoster>(this, &CPoster::OnPosted), true),
                              true);
    }
    int Runs() const { return m_runs; }

private:
    void OnPosted() { ++m_runs; }

    IThreadInvoker& m_invoker;
    int m_runs = 0;
    // Declared last and so destroyed first, which ends posted work while the other members still
    // exist.
    CPostedWorkGuard m_posted;
};

TEST(PostedWorkGuard, PostsRunWhileTheOwnerLives)
{
    CQueueThreadInvoker invoker;
    CPoster poster(invoker);
    poster.Post();
    poster.Post();
    EXPECT_EQ(invoker.Drain(), 2);
    EXPECT_EQ(poster.Runs(), 2);
}

TEST(PostedWorkGuard, PostsQueuedWhenTheOwnerIsDestroyedDoNothing)
{
    CQueueThreadInvoker invoker;
    auto poster = std::make_unique<CPoster>(invoker);
    poster->Post();
    poster->Post();
    poster.reset();
    // Both wrappers are still counted although the poster is gone; calling OnPosted from them
    // would touch freed memory.
    EXPECT_EQ(invoker.Drain(), 2);
}

TEST(PostedWorkGuard, RevokeDropsEarlierPostsOnlyAndDeletesWhatTheyOwn)
{
    CQueueThreadInvoker invoker;
    CPostedWorkGuard guard;
    std::atomic<bool> deleted{false};
    auto* dropped = new CCountingCommand(&deleted);
    invoker.InvokeAsync(guard.Wrap(dropped, true), true);
    guard.Revoke();
    CCountingCommand later;
    invoker.InvokeAsync(guard.Wrap(&later, false), true);
    // Two wrappers are drained, but only the one made after Revoke runs its command.
    EXPECT_EQ(invoker.Drain(), 2);
    EXPECT_TRUE(deleted.load());
    EXPECT_EQ(later.Runs(), 1);
}

TEST(PostedWorkGuard, RevokeWaitsForARunningCommandAndMayBeCalledFromIt)
{
    CMessageLoopThread loop;
    auto guard = std::make_unique<CPostedWorkGuard>();
    CEvent entered(false);
    std::atomic<bool> finished{false};
    loop.InvokeAsync(guard->Wrap(new CFunctionCommand(
                                     [&]
                                     {
                                         entered.Set();
                                         std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                         finished = true;
                                     }),
                                 true),
                     true);
    entered.Wait(-1);
    // Destroying the guard has to block until the 20 ms command has ended; otherwise finished
    // could still be false below.
    guard.reset();
    EXPECT_TRUE(finished.load());

    CPostedWorkGuard own;
    std::atomic<int> runs{0};
    CFunctionCommand revoking(
        [&]
        {
            ++runs;
            // Called from the guarded command itself, where waiting for the run to end would never
            // finish.
            own.Revoke();
        });
    loop.InvokeSync(own.Wrap(&revoking, false), true);
    loop.InvokeSync(own.Wrap(&revoking, false), true);
    EXPECT_EQ(runs.load(), 2) << "each wrap after a revoke runs";
}

// Each round destroys the poster at an arbitrary point among its ten posts: some may have run, one
// may be running, the rest are queued.
TEST(PostedWorkGuard, OwnerDestroyedOnAnotherThreadWhileTheLoopPumps)
{
    CMessageLoopThread loop;
    for (int round = 0; round < 20; ++round)
    {
        auto poster = std::make_unique<CPoster>(loop);
        for (int i = 0; i < 10; ++i)
        {
            poster->Post();
        }
        poster.reset();
    }
    // Queued behind the leftover wrappers, so its return shows that the loop got through them.
    CCountingCommand fence;
    EXPECT_TRUE(loop.InvokeSync(&fence, false));
}
} // namespace
} // namespace Orvik::System
