#include "system/CCompletionFlag.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace Orvik::System
{
namespace
{
// A set made before the wait is consumed by that wait; the next wait sleeps
// (counted) until the next set.
TEST(CompletionFlag, EachSetIsConsumedByOneWait)
{
    CCompletionFlag flag;
    flag.Set();
    flag.Wait();

    const std::uint64_t sleeps = CCompletionFlag::GetSleepCount();
    std::atomic<bool> returned{false};
    std::thread waiter(
        [&]
        {
            flag.Wait();
            returned.store(true);
        });
    // The waiter counts its sleep before it sleeps; a watchdog far above any
    // machine's pace ends the wait for a wait that never sleeps.
    const auto watchdog = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (CCompletionFlag::GetSleepCount() < sleeps + 1 && std::chrono::steady_clock::now() < watchdog)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GE(CCompletionFlag::GetSleepCount(), sleeps + 1);
    EXPECT_FALSE(returned.load()) << "a consumed set let a second wait through";
    flag.Set();
    waiter.join();
    EXPECT_TRUE(returned.load());
}

// Two threads hand a token back and forth, each waiting for the other's
// set, sometimes while the other is still polling and sometimes after it
// went to sleep: no set is lost and the data written before a set is seen
// after the wait.
TEST(CompletionFlag, PingPongLosesNoSet)
{
    CCompletionFlag ping;
    CCompletionFlag pong;
    int token = 0;
    constexpr int kRounds = 2000;
    std::thread partner(
        [&]
        {
            for (int round = 0; round < kRounds; ++round)
            {
                ping.Wait();
                token += 1;
                if (round % 200 == 0)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                pong.Set();
            }
        });
    int mismatches = 0;
    for (int round = 0; round < kRounds; ++round)
    {
        ping.Set();
        pong.Wait();
        mismatches += token == round + 1 ? 0 : 1;
    }
    partner.join();
    EXPECT_EQ(mismatches, 0);
}
} // namespace
} // namespace Orvik::System
