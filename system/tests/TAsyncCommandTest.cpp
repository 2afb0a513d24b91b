/*
 * Checks that TAsyncCommand queues a member-function call on its invoker instead of making it at
 * once, and that destroying the command turns calls still in the queue into no-ops.
 */
#include "system/TAsyncCommand.h"

#include "system/tests/ThreadTestDoubles.h"
#include "testsupport/CQueueThreadInvoker.h"

#include <gtest/gtest.h>

#include <memory>

namespace Orvik::System
{
namespace
{
using TestSupport::CQueueThreadInvoker;

class CWindowLike
{
public:
    void Close() { ++closes; }
    int closes = 0;
};

TEST(AsyncCommand, ExecuteHandsTheCallToTheInvokerForLater)
{
    CQueueThreadInvoker invoker;
    CWindowLike window;
    TAsyncCommand<CWindowLike> close(&window, &CWindowLike::Close, &invoker);
    close.Execute();
    EXPECT_EQ(window.closes, 0);
    EXPECT_EQ(invoker.Drain(), 1);
    EXPECT_EQ(window.closes, 1);
}

TEST(AsyncCommand, CallsStillQueuedWhenTheCommandGoesDoNothing)
{
    CQueueThreadInvoker invoker;
    auto window = std::make_unique<CWindowLike>();
    {
        TAsyncCommand<CWindowLike> close(window.get(), &CWindowLike::Close, &invoker);
        close.Execute();
    }
    // The window goes before the queue is drained, so a call that still reached it would use freed
    // memory. Drain counts the entry all the same.
    window.reset();
    EXPECT_EQ(invoker.Drain(), 1);
}
} // namespace
} // namespace Orvik::System
