/*
 * Checks how messages are queued, retrieved and passed between threads. The main thread owns most
 * windows and opens them to other threads with BeginServicing, or a thread is reachable while it
 * runs its own GetMessage loop; a send from elsewhere then blocks until the window's thread
 * dispatches it, the time runs out or the window goes. Tests therefore start a sender thread, let
 * the main thread dispatch or deliberately not, and join the sender before reading its results.
 * Send time-outs use the virtual clock, while the races between threads are real.
 */
#include "windowing/core/MessageQueue.h"
#include "windowing/core/ErrorCodes.h"
#include "windowing/core/FdWatch.h"
#include "windowing/core/ModalLoop.h"
#include "windowing/core/Pump.h"
#include "windowing/core/Servicing.h"
#include "windowing/core/Timers.h"
#include "windowing/tests/LayerTestFixture.h"

#include <array>
#include <atomic>
#include <chrono>
#include <latch>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace wl::testing
{
namespace
{
using MessageQueue = LayerTest;

// Dispatches the sends waiting for this thread without touching its posted
// messages, until the predicate holds.
template <typename Predicate> void DispatchSendsUntil(Predicate predicate)
{
    MSG unused;
    while (!predicate())
    {
        // PeekMessage dispatches waiting sends before it looks at the queue, and that side effect
        // is all that is wanted. The filter admits only 0xBFFF, the last WM_APP number, which no
        // test here posts, and PM_NOREMOVE leaves whatever is found in place.
        PeekMessage(&unused, nullptr, WM_APP + 0x3FFF, WM_APP + 0x3FFF, PM_NOREMOVE);
        std::this_thread::yield();
    }
}

TEST_F(MessageQueue, RetrievalOrderIsSentPostedQuitThenTimers)
{
    const HWND window = Create("W");
    // Needed before the sender starts, since a send to a thread that is not serviced fails at
    // once.
    BeginServicing();
    PostMessage(window, WM_USER + 1, 0, 0);
    PostMessage(window, WM_USER + 2, 0, 0);
    SetTimer(window, 9, 10, nullptr);
    // Makes the 10 ms timer due before the quit is posted, so that only the order of retrieval can
    // hold it back.
    headless::AdvanceClock(10);
    PostQuitMessage(4);
    std::thread sender([&] { SendMessage(window, WM_USER + 3, 0, 0); });
    // The sender is blocked until this thread dispatches its message, so joining it first would
    // leave both waiting. The two posted messages stay in the queue, which lets the last message
    // given overtake them.
    DispatchSendsUntil([&] { return spy.Count("W", WM_USER + 3) == 1; });
    sender.join();

    MSG message;
    int retrieved = 0;
    while (GetMessage(&message, nullptr, 0, 0))
    {
        DispatchMessage(&message);
        ++retrieved;
    }
    EXPECT_EQ(retrieved, 2);
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 4u);
    EXPECT_EQ(spy.Count("W", WM_TIMER), 0) << "the timer waits behind the quit flag";
    // GetMessage has used up the quit by now, so the timer that waited behind it comes out.
    headless::Pump();
    auto sent = Expect("W", WM_USER + 3, 1);
    sent.kind = MessageKind::Sent;
    auto timer = Expect("W", WM_TIMER, 1);
    timer.wParam = 9;
    timer.kind = MessageKind::Timer;
    EXPECT_TRUE(InOrder({sent, Expect("W", WM_USER + 1, 1), Expect("W", WM_USER + 2, 1), timer}));
    EndServicing();
}

TEST_F(MessageQueue, PeekFiltersByWindowAndRangeAndLeavesTheRest)
{
    const HWND parent = Create("P");
    const HWND child = Create("C", WS_CHILD, parent);
    const HWND other = Create("O");
    PostMessage(other, WM_USER + 1, 0, 0);
    PostMessage(child, WM_USER + 2, 0, 0);
    PostMessage(nullptr, WM_USER + 3, 0, 0);
    MSG message;
    // The message for the other window is the oldest but does not match the filter; it has to be
    // skipped and kept.
    ASSERT_TRUE(PeekMessage(&message, parent, 0, 0, PM_REMOVE))
        << "a child's message passes its parent's filter";
    EXPECT_EQ(message.hwnd, child);
    // The handle -1 asks only for messages posted to the thread itself, those with a null window.
    ASSERT_TRUE(PeekMessage(&message, reinterpret_cast<HWND>(std::intptr_t{-1}), 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.message, WM_USER + 3u);
    EXPECT_FALSE(PeekMessage(&message, nullptr, WM_USER + 5, WM_USER + 9, PM_REMOVE));
    // Without a filter the oldest message left comes first, which shows that the peeks before have
    // not disturbed the order.
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER + 1u);
    // The clock has not moved since the posts, so a message's time equals the present. Both sides
    // are cut to 32 bits to be comparable.
    EXPECT_EQ(static_cast<DWORD>(GetMessageTime()), static_cast<DWORD>(headless::Now()));
}

// The main thread's send to A makes A send to B on the other thread, and B sends back to A while
// the main thread is still waiting. That only ends if a waiting sender dispatches the sends that
// reach it.
TEST_F(MessageQueue, TwoThreadsSendingToEachOtherDoNotDeadlock)
{
    const HWND a = Create("A");
    HWND b = nullptr;
    std::latch created(1);
    std::thread other(
        [&]
        {
            b = Create("B");
            created.count_down();
            MSG message;
            while (GetMessage(&message, nullptr, 0, 0))
            {
                DispatchMessage(&message);
            }
        });
    // The other thread sets b before it counts down, so b may be read only after this wait.
    created.wait();
    TestWindows::SetHandler(
        [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            if (hwnd == a && message == WM_USER)
            {
                // Each level adds one to the answer from below: A returns 40, B makes it 41 and
                // the outer call to A makes it 42, which proves that every reply went back through
                // the chain.
                return SendMessage(b, WM_USER + 1, 0, 0) + 1;
            }
            if (hwnd == b && message == WM_USER + 1)
            {
                return SendMessage(a, WM_USER + 2, 0, 0) + 1;
            }
            if (hwnd == a && message == WM_USER + 2)
            {
                return 40;
            }
            if (hwnd == b && message == WM_DESTROY)
            {
                // Runs on B's own thread, so the quit ends that thread's loop and lets the join at
                // the end return.
                PostQuitMessage(0);
            }
            return std::nullopt;
        });
    // B must be in its loop (serviced) before the first send can reach it.
    LRESULT answer = 0;
    // WM_NULL does nothing in the handler, so it can be repeated until the other thread is in
    // GetMessage.
    while (SendMessageWithStatus(b, WM_NULL, 0, 0, INFINITE, &answer) == SendStatus::NotServiced)
    {
        std::this_thread::yield();
    }
    EXPECT_EQ(SendMessage(a, WM_USER, 0, 0), 42);
    EXPECT_TRUE(InOrder({Expect("A", WM_USER, 1), Expect("B", WM_USER + 1, 1), Expect("A", WM_USER + 2, 2)}));
    PostMessage(b, WM_CLOSE, 0, 0);
    other.join();
}

TEST_F(MessageQueue, SendsAndPostsToAnUnservicedThreadFailAtOnce)
{
    HWND idle = nullptr;
    std::latch created(1);
    std::latch done(1);
    // Creates a window but never retrieves messages. The second latch keeps the thread, and so its
    // window, alive until the checks are done.
    std::thread other(
        [&]
        {
            idle = Create("Idle");
            created.count_down();
            done.wait();
        });
    created.wait();
    // Starts at 5, so that the 0 checked below must have been written by the failed call.
    LRESULT result = 5;
    // Nothing moves the virtual clock here, so a call that waited for its 5000 ms would never
    // return.
    EXPECT_EQ(SendMessageWithStatus(idle, WM_USER, 0, 0, 5000, &result), SendStatus::NotServiced);
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(PostMessage(idle, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
    done.count_down();
    other.join();
    EXPECT_EQ(spy.Count("Idle", WM_USER), 0);
}

TEST_F(MessageQueue, ASendTimesOutOnTheVirtualClockAndIsWithdrawn)
{
    const HWND window = Create("W");
    BeginServicing();
    std::atomic<bool> finished{false};
    SendStatus status = SendStatus::Delivered;
    std::uint64_t returnedAt = 0;
    // Taken before the thread starts, so the time measured covers at least the whole wait.
    const std::uint64_t start = headless::Now();
    std::thread sender(
        [&]
        {
            LRESULT result = 0;
            status = SendMessageWithStatus(window, WM_USER, 0, 0, 5000, &result);
            returnedAt = headless::Now();
            finished = true;
        });
    // The main thread does not pump: only moving the clock ends the wait.
    while (!finished)
    {
        // Moves in small steps because the deadline counts from when the sender begins to wait,
        // which may be later than the first step: a send begun at 1000 ms is due at 6000 ms.
        headless::AdvanceClock(500);
        std::this_thread::yield();
    }
    sender.join();
    EXPECT_EQ(status, SendStatus::TimedOut);
    EXPECT_GE(returnedAt - start, 5000u);
    // Would dispatch the send if it were still queued after its sender gave up.
    headless::Pump();
    EXPECT_EQ(spy.Count("W", WM_USER), 0) << "the withdrawn message never arrives";
    EndServicing();
}

TEST_F(MessageQueue, ASendThatStartedIsWaitedForPastItsTimeOut)
{
    const HWND window = Create("W");
    BeginServicing();
    TestWindows::SetHandler(
        [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            if (message != WM_USER)
            {
                return std::nullopt;
            }
            // The sender wakes with its deadline passed while this runs.
            headless::AdvanceClock(6000);
            // Real time, unlike the clock above: it gives the sender a chance to wake and notice
            // the passed deadline while the handler is still running.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return 42;
        });
    std::atomic<bool> finished{false};
    // Starts as TimedOut, so the sender itself has to report the delivery.
    SendStatus status = SendStatus::TimedOut;
    LRESULT result = 0;
    std::thread sender(
        [&]
        {
            status = SendMessageWithStatus(window, WM_USER, 0, 0, 5000, &result);
            finished = true;
        });
    DispatchSendsUntil([&] { return finished.load(); });
    sender.join();
    EXPECT_EQ(status, SendStatus::Delivered);
    EXPECT_EQ(result, 42);
    EndServicing();
}

TEST_F(MessageQueue, ASendQueuedForAWindowThatIsDestroyedReportsWindowGone)
{
    const HWND window = Create("W");
    BeginServicing();
    SendStatus status = SendStatus::Delivered;
    std::thread sender(
        [&]
        {
            LRESULT result = 0;
            // Without a time limit, only the loss of the window can end this wait, as this thread
            // never dispatches the send.
            status = SendMessageWithStatus(window, WM_USER, 0, 0, INFINITE, &result);
        });
    // Whether the send arrives before or after the window goes, it is gone.
    headless::AdvanceClock(1);
    DestroyWindow(window);
    sender.join();
    EXPECT_EQ(status, SendStatus::WindowGone);
    EXPECT_EQ(spy.Count("W", WM_USER), 0);
    EndServicing();
}

TEST_F(MessageQueue, SendsRacingADestroyAllEndWithWindowGone)
{
    // Senders that find the window just before it goes queue their message
    // while its queued sends are being answered; none may be left waiting,
    // whether the window's own thread or another one destroys it.
    constexpr int kRounds = 150;
    constexpr int kSenders = 4;
    BeginServicing();
    for (const bool fromOtherThread : {false, true})
    {
        for (int round = 0; round < kRounds; ++round)
        {
            const HWND window = Create("W");
            // Holds all threads back until they exist, so that the sends and the destroy start as
            // close together as possible.
            std::atomic<bool> go{false};
            std::atomic<int> finished{0};
            std::array<SendStatus, kSenders> statuses{};
            const auto awaitGo = [&]
            {
                while (!go.load())
                {
                    std::this_thread::yield();
                }
            };
            std::vector<std::thread> threads;
            for (int i = 0; i < kSenders; ++i)
            {
                // The index is copied because the loop changes it; each thread then writes only
                // its own slot of statuses.
                threads.emplace_back(
                    [&, i]
                    {
                        awaitGo();
                        statuses[i] = SendMessageWithStatus(window, WM_USER, 0, 0, INFINITE, nullptr);
                        ++finished;
                    });
            }
            if (fromOtherThread)
            {
                threads.emplace_back(
                    [&]
                    {
                        awaitGo();
                        DestroyWindow(window);
                    });
                go = true;
            }
            else
            {
                go = true;
                DestroyWindow(window);
            }
            // Measured in real time, since a send without a time limit does not depend on the
            // virtual clock.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (finished.load() < kSenders && std::chrono::steady_clock::now() < limit)
            {
                std::this_thread::yield();
            }
            // Recorded before the sends are dispatched below, which would let a stuck one finish
            // and hide the failure.
            const bool allEnded = finished.load() == kSenders;
            // Answers a send left behind, so that a failure does not hang the
            // suite.
            DispatchSendsUntil([&] { return finished.load() == kSenders; });
            for (std::thread& thread : threads)
            {
                thread.join();
            }
            // Comes after the joins, because a failed ASSERT leaves the test, and destroying a
            // thread object that is still joinable ends the process.
            ASSERT_TRUE(allEnded) << (fromOtherThread ? "other thread" : "own thread") << ", round " << round
                                  << ": a send still waited after the destroy";
            for (const SendStatus status : statuses)
            {
                EXPECT_EQ(status, SendStatus::WindowGone);
            }
        }
    }
    headless::Pump();
    EXPECT_EQ(spy.Count("W", WM_USER), 0);
    EndServicing();
}

TEST_F(MessageQueue, EndServicingDeliversWhatWasPostedBeforeIt)
{
    const HWND window = Create("W");
    BeginServicing();
    // Joined at once, so this message is queued ahead of the one posted next and the order below
    // is certain.
    std::thread([&] { EXPECT_TRUE(PostMessage(window, WM_USER, 0, 0)); }).join();
    PostMessage(window, WM_USER + 1, 0, 0);
    EndServicing();
    // Nothing was pumped in between, so EndServicing itself must have dispatched both messages.
    EXPECT_TRUE(InOrder({Expect("W", WM_USER), Expect("W", WM_USER + 1)}));
    std::thread([&] { EXPECT_FALSE(PostMessage(window, WM_USER + 2, 0, 0)); }).join();
}

TEST_F(MessageQueue, ARealtimeThreadMayPostButNotSend)
{
    const HWND window = Create("W");
    BeginServicing();
    std::thread(
        [&]
        {
            MarkRealtimeThread();
            // The window's thread is busy joining and retrieves nothing, so the post must return
            // without waiting for it.
            EXPECT_TRUE(PostMessage(window, WM_USER, 0, 0));
#ifdef NDEBUG
            // Compiled only with NDEBUG, the macro that turns assert off, so the refusal is
            // checked in builds without assertions.
            LRESULT result = 0;
            EXPECT_EQ(SendMessageWithStatus(window, WM_USER + 1, 0, 0, 100, &result),
                      SendStatus::NotServiced);
            EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
#endif
        })
        .join();
    headless::Pump();
    EXPECT_EQ(spy.Count("W", WM_USER), 1);
    EXPECT_EQ(spy.Count("W", WM_USER + 1), 0);
    EndServicing();
}

TEST_F(MessageQueue, ModalLoopsEndOnQuitAndPostItAgainAndServiceFdWatches)
{
    const HWND window = Create("W");
    const int fd = eventfd(0, EFD_NONBLOCK);
    int watched = 0;
    const int watch = AddFdWatch(fd,
                                 [&]
                                 {
                                     std::uint64_t value = 0;
                                     // Reading sets the counter back to zero; the descriptor would
                                     // otherwise stay readable.
                                     [[maybe_unused]] const ssize_t got = read(fd, &value, sizeof value);
                                     ++watched;
                                 });
    int handled = 0;
    TestWindows::SetHandler(
        [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            if (message == WM_USER)
            {
                ++handled;
                const std::uint64_t one = 1;
                [[maybe_unused]] const ssize_t put = write(fd, &one, sizeof one);
                PostQuitMessage(3);
            }
            return std::nullopt;
        });
    PostMessage(window, WM_USER, 0, 0);
    // The predicate never ends the loop, so only the quit posted by the handler can. The loop then
    // returns 0 and posts the quit again for the loop outside.
    EXPECT_EQ(RunModalLoop([&] { return true; }), 0);
    EXPECT_EQ(handled, 1);
    // Gives the watch a chance to run, and has to leave the quit in place for the GetMessage
    // below.
    PumpPending(8);
    EXPECT_EQ(watched, 1);
    MSG message;
    EXPECT_EQ(GetMessage(&message, nullptr, 0, 0), 0) << "the outer loop still sees WM_QUIT";
    EXPECT_EQ(message.wParam, 3u);
    // Removed before the descriptor is closed, so that no watch is left on a number the system may
    // hand out again.
    RemoveFdWatch(watch);
    close(fd);
}
} // namespace
} // namespace wl::testing
