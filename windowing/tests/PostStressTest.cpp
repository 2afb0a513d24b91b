/*
 * Stresses posting to a window from other threads, once with the owner pumping and once without.
 * The first test counts and orders what arrives from eight competing threads; the second fills the
 * ring until a post is refused. Both bracket the posting with BeginServicing and EndServicing.
 */
#include "windowing/core/ErrorCodes.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/PostRing.h"
#include "windowing/core/Servicing.h"
#include "windowing/tests/LayerTestFixture.h"

#include <atomic>
#include <thread>
#include <vector>

namespace wl::testing
{
namespace
{
using PostStress = LayerTest;

TEST_F(PostStress, EightPostersLoseNothingAndKeepTheirOrderWhileTheOwnerPumps)
{
    constexpr int kPosters = 8;
    constexpr int kPerPoster = 3000;
    const HWND window = Create("W");
    // The sequence number expected next from each poster. Order is checked within a poster only,
    // as the posters interleave freely. The handler runs on the pumping thread, so these locals
    // need no atomics.
    std::vector<LPARAM> next(kPosters, 0);
    bool inOrder = true;
    int received = 0;
    TestWindows::SetHandler(
        [&](HWND, UINT message, WPARAM poster, LPARAM sequence) -> std::optional<LRESULT>
        {
            if (message != WM_USER)
            {
                return std::nullopt;
            }
            // Once false, this stays false: sequence 5 from a poster whose next is 4 fails the
            // test for good.
            inOrder = inOrder && sequence == next[poster];
            next[poster] = sequence + 1;
            ++received;
            return 0;
        });
    BeginServicing();
    std::atomic<int> unexpectedErrors{0};
    std::vector<std::thread> posters;
    for (int poster = 0; poster < kPosters; ++poster)
    {
        posters.emplace_back(
            [&, poster]
            {
                // One poster is marked realtime, so both kinds of thread compete for the same
                // window.
                if (poster == 0)
                {
                    MarkRealtimeThread();
                }
                for (int sequence = 0; sequence < kPerPoster;)
                {
                    if (PostMessage(window, WM_USER, static_cast<WPARAM>(poster), sequence))
                    {
                        ++sequence;
                        continue;
                    }
                    // A full ring refuses at once; the poster decides to retry.
                    if (GetLastError() != ERROR_NOT_ENOUGH_QUOTA)
                    {
                        ++unexpectedErrors;
                        return;
                    }
                    // The sequence is not advanced after a refusal, so the same number is tried
                    // again and no gap appears.
                    std::this_thread::yield();
                }
            });
    }
    MSG message;
    // The count is tested before GetMessage, which would otherwise block for ever after message
    // 24000.
    while (received < kPosters * kPerPoster && unexpectedErrors == 0 && GetMessage(&message, nullptr, 0, 0))
    {
        DispatchMessage(&message);
    }
    for (std::thread& poster : posters)
    {
        // The threads use locals of this test by reference, so they must end before it does.
        poster.join();
    }
    EXPECT_EQ(unexpectedErrors.load(), 0);
    EXPECT_EQ(received, kPosters * kPerPoster);
    EXPECT_TRUE(inOrder);
    EndServicing();
}

TEST_F(PostStress, WithTheOwnerNotPumpingARealtimePosterIsRefusedOnceTheRingIsFull)
{
    const HWND window = Create("W");
    BeginServicing();
    std::size_t accepted = 0;
    DWORD error = 0;
    std::thread(
        [&]
        {
            MarkRealtimeThread();
            while (PostMessage(window, WM_USER, 0, 0))
            {
                ++accepted;
            }
            // The last error is kept per thread, so it has to be read here and not after the join.
            error = GetLastError();
        })
        .join();
    EXPECT_EQ(accepted, detail::PostRing::kCapacity);
    EXPECT_EQ(error, ERROR_NOT_ENOUGH_QUOTA);
    headless::Pump();
    // Exactly the accepted messages arrive; the refused one leaves no trace.
    EXPECT_EQ(spy.Count("W", WM_USER), static_cast<int>(detail::PostRing::kCapacity));
    EndServicing();
}
} // namespace
} // namespace wl::testing
