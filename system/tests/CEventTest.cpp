/*
 * Checks two kinds of event that differ in what a successful wait does. The manual-reset one stays
 * set and lets every wait through until Reset, while the auto-reset one is cleared by the wait it
 * releases. In both, Wait takes milliseconds, with 0 to poll and -1 to wait without limit, and
 * returns whether the event was set.
 */
#include "system/CEvent.h"

#include "system/CWaitableEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace Orvik::System
{
namespace
{
TEST(ManualResetEvent, StaysSetForEveryWaitUntilReset)
{
    CEvent event(false);
    EXPECT_FALSE(event.Wait(0));
    EXPECT_TRUE(event.Set());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(event.Wait(0));
        EXPECT_TRUE(event.Wait(-1));
    }
    EXPECT_TRUE(event.Reset());
    EXPECT_FALSE(event.Wait(0));
    EXPECT_TRUE(CEvent(true).Wait(0));
}

TEST(ManualResetEvent, TimedWaitOnAClearEventReturnsFalseAfterTheTimeout)
{
    CEvent event(false);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(event.Wait(5));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5));
}

TEST(ManualResetEvent, SetWakesEveryWaiter)
{
    CEvent event(false);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
    {
        waiters.emplace_back(
            [&]
            {
                if (event.Wait(-1))
                {
                    ++woken;
                }
            });
    }
    // Some threads may not have reached their wait yet; they still pass, because the event stays
    // set.
    event.Set();
    for (auto& waiter : waiters)
    {
        waiter.join();
    }
    EXPECT_EQ(woken.load(), 3);
}

TEST(AutoResetEvent, EachSetIsConsumedByOneWait)
{
    CWaitableEvent event(false);
    event.Set();
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0)) << "two sets before a wait count as one";
    EXPECT_TRUE(CWaitableEvent(true).Wait(0));
}

TEST(AutoResetEvent, SetReleasesOneOfSeveralWaiters)
{
    CWaitableEvent event(false);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i)
    {
        waiters.emplace_back(
            [&]
            {
                if (event.Wait(-1))
                {
                    ++woken;
                }
            });
    }
    event.Set();
    while (woken.load() < 1)
    {
        std::this_thread::yield();
    }
    // Gives a second waiter, wrongly released by the same set, time to show up in the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(woken.load(), 1);
    event.Set();
    for (auto& waiter : waiters)
    {
        waiter.join();
    }
    EXPECT_EQ(woken.load(), 2);
    // Both sets were used up by the two waiters, so nothing is left to poll.
    EXPECT_FALSE(event.Wait(0));
}
} // namespace
} // namespace Orvik::System
