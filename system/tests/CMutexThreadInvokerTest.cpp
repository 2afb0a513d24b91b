/*
 * Checks an invoker that runs each command on the calling thread before the call returns, and that
 * makes callers on different threads take turns.
 */
#include "system/CMutexThreadInvoker.h"

#include "system/ThreadFunctions.h"
#include "system/tests/ThreadTestDoubles.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace Orvik::System
{
namespace
{
using Testing::CCountingCommand;
using Testing::CFunctionCommand;

TEST(MutexInvoker, RunsAtOnceOnTheCallingThreadAndDeletesWhenAsked)
{
    CMutexThreadInvoker invoker;
    std::atomic<bool> deleted{false};
    auto* command = new CCountingCommand(&deleted);
    unsigned ranOn = 0;
    CFunctionCommand probe([&] { ranOn = CurrentThreadId(); });
    EXPECT_TRUE(invoker.InvokeAsync(&probe, false));
    EXPECT_EQ(ranOn, CurrentThreadId());
    EXPECT_TRUE(invoker.IsCurrentThread());
    // The first call must leave the command alive, since the second runs it again and deletes it.
    EXPECT_TRUE(invoker.InvokeSync(command, false));
    EXPECT_TRUE(invoker.InvokeAsync(command, true));
    EXPECT_TRUE(deleted.load());
}

TEST(MutexInvoker, SerialisesCommandsFromSeveralThreadsAndAllowsReentry)
{
    CMutexThreadInvoker invoker;
    // A plain int on purpose: if commands overlapped, the 4 times 1000 increments could lose
    // counts and miss 4000.
    int counter = 0;
    CFunctionCommand increment(
        [&]
        {
            CFunctionCommand inner([&] { ++counter; });
            // This thread is already running a command of the invoker here, so a lock that its
            // holder cannot take again would deadlock.
            invoker.InvokeSync(&inner, false);
        });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 1000; ++i)
                {
                    invoker.InvokeAsync(&increment, false);
                }
            });
    }
    for (auto& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(counter, 4000);
}
} // namespace
} // namespace Orvik::System
