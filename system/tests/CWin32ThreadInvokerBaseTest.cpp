/*
 * Exercises the invoker's message protocol without a real window, through a test double that
 * overrides the window calls. A synchronous invoke reaches HandleInvokeMessage directly inside the
 * send, while an asynchronous one waits in a queue until the test calls Drain. The tests follow
 * what becomes of each command when messages arrive, get lost, come late or are foreign, and who
 * deletes it: passing true hands the command to the invoker, passing false leaves it with the
 * caller.
 */
#include "system/CWin32ThreadInvokerBase.h"

#include "system/ThreadFunctions.h"
#include "system/tests/ThreadTestDoubles.h"

#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Orvik::GUI
{
namespace
{
using System::Testing::CCountingCommand;
using System::Testing::CFunctionCommand;

// A stand-in for the window layer: one window that belongs to the thread that
// built the invoker. Sent messages go straight to the receiving side, as the
// window procedure would on the window's own thread; posted ones wait in a
// queue that the test drains as the window's message loop.
class CTestWindowInvoker : public CWin32ThreadInvokerBase
{
public:
    // The address of m_window serves as the handle; its value is never read.
    CTestWindowInvoker() : m_windowThread(System::CurrentThreadId()) { SetWindow(&m_window); }

    // Delivers the posted messages; how many a wrapper was run for.
    int Drain()
    {
        int handled = 0;
        for (;;)
        {
            // The lock ends with this block, before the message is handled, so a command that
            // posts again does not block on the mutex its own thread holds.
            std::pair<std::uintptr_t, std::intptr_t> message;
            {
                std::lock_guard lock(m_mutex);
                if (m_posted.empty())
                {
                    return handled;
                }
                message = m_posted.front();
                m_posted.pop_front();
            }
            // Messages the invoker rejects are removed from the queue too, but not counted.
            handled += HandleInvokeMessage(message.first, message.second) ? 1 : 0;
        }
    }
    // Only the liveness answer changes; messages already queued stay there.
    void DestroyWindow() { m_alive = false; }
    // A send that never reaches the window, or reaches a window that does
    // not pass it on.
    void FailSends() { m_deliverSends = false; }
    void SwallowSends() { m_passSendsOn = false; }
    void PostRaw(std::uintptr_t wParam, std::intptr_t lParam)
    {
        std::lock_guard lock(m_mutex);
        m_posted.emplace_back(wParam, lParam);
    }
    WindowHandle Window() { return &m_window; }

protected:
    bool IsLiveWindow(WindowHandle window) override { return window == &m_window && m_alive; }
    // The result tells whether the send got through, not whether the command ran: after
    // SwallowSends it is true although nothing was handled.
    bool SendInvokeMessage(WindowHandle, std::uintptr_t wParam, std::intptr_t lParam) override
    {
        if (!m_deliverSends)
        {
            return false;
        }
        if (m_passSendsOn)
        {
            HandleInvokeMessage(wParam, lParam);
        }
        return true;
    }
    bool PostInvokeMessage(WindowHandle, std::uintptr_t wParam, std::intptr_t lParam) override
    {
        PostRaw(wParam, lParam);
        return true;
    }
    unsigned GetWindowThreadId(WindowHandle) override { return m_windowThread; }

private:
    int m_window = 0;
    bool m_alive = true;
    bool m_deliverSends = true;
    bool m_passSendsOn = true;
    unsigned m_windowThread;
    // Guards m_posted alone. The flags above are plain, so they must be set while no other thread
    // is invoking.
    std::mutex m_mutex;
    std::deque<std::pair<std::uintptr_t, std::intptr_t>> m_posted;
};

TEST(InvokerWindowProtocol, SyncRunsAtOnceOnTheWindowThreadAndAsyncWhenTheMessageArrives)
{
    CTestWindowInvoker invoker;
    EXPECT_TRUE(invoker.IsCurrentThread());
    bool other = true;
    // Joining before the read orders the thread's write, so a plain bool is enough.
    std::thread([&] { other = invoker.IsCurrentThread(); }).join();
    EXPECT_FALSE(other);

    CCountingCommand sync;
    EXPECT_TRUE(invoker.InvokeSync(&sync, false));
    EXPECT_EQ(sync.Runs(), 1);

    std::atomic<bool> deleted{false};
    // The invoker owns this command, so after Drain the pointer dangles and only the outside flag
    // may be read.
    auto* async = new CCountingCommand(&deleted);
    EXPECT_TRUE(invoker.InvokeAsync(async, true));
    EXPECT_EQ(async->Runs(), 0);
    EXPECT_EQ(invoker.Drain(), 1);
    EXPECT_TRUE(deleted.load());
}

TEST(InvokerWindowProtocol, WithoutALiveWindowCallsAreRefusedAndOwnedCommandsDeleted)
{
    CTestWindowInvoker invoker;
    invoker.DestroyWindow();
    std::atomic<bool> deleted{false};
    // A refused call still takes ownership: the command is deleted unrun before the call returns.
    EXPECT_FALSE(invoker.InvokeAsync(new CCountingCommand(&deleted), true));
    EXPECT_TRUE(deleted.load());
    invoker.SetWindow(nullptr);
    CCountingCommand kept;
    EXPECT_FALSE(invoker.InvokeSync(&kept, false));
    EXPECT_EQ(kept.Runs(), 0);
    // Without a window not even the thread that built the invoker counts as its thread.
    EXPECT_FALSE(invoker.IsCurrentThread());
}

TEST(InvokerWindowProtocol, MessagesThatAreNotOursAreIgnoredUnread)
{
    CTestWindowInvoker invoker;
    CCountingCommand command;
    invoker.InvokeAsync(&command, false);
    // A bogus wrapper address with the wrong marker is never dereferenced.
    EXPECT_FALSE(invoker.HandleInvokeMessage(0x10, 7654321));
    // The marker alone is not enough: a null address, and below it a valid address that was never
    // registered, are turned away as well.
    EXPECT_FALSE(invoker.HandleInvokeMessage(0, CWin32ThreadInvokerBase::kInvokeMarker));
    int unregistered = 0;
    EXPECT_FALSE(invoker.HandleInvokeMessage(reinterpret_cast<std::uintptr_t>(&unregistered),
                                             CWin32ThreadInvokerBase::kInvokeMarker));
    // The rejected messages must not have disturbed the genuine one, which still runs exactly
    // once.
    EXPECT_EQ(invoker.Drain(), 1);
    EXPECT_EQ(command.Runs(), 1);
}

TEST(InvokerWindowProtocol, DetachRunsWhatIsRegisteredAndLaterMessagesDoNothing)
{
    CTestWindowInvoker invoker;
    CCountingCommand first;
    CCountingCommand second;
    invoker.InvokeAsync(&first, false);
    invoker.InvokeAsync(&second, false);
    invoker.Detach();
    EXPECT_EQ(first.Runs(), 1);
    EXPECT_EQ(second.Runs(), 1);
    // Both posted messages are still queued, but their wrappers are no longer registered, so
    // neither counts and no command runs twice.
    EXPECT_EQ(invoker.Drain(), 0);
    EXPECT_EQ(first.Runs(), 1);
    EXPECT_FALSE(invoker.InvokeAsync(&first, false)) << "no window after Detach";
}

TEST(InvokerWindowProtocol, ASyncInvokeIsTrueOnlyWhenItsCommandRan)
{
    // With false the send itself fails; with true it reports success but the window drops the
    // message. The invoke must return false in both cases.
    for (const bool delivered : {false, true})
    {
        CTestWindowInvoker invoker;
        if (delivered)
        {
            invoker.SwallowSends();
        }
        else
        {
            invoker.FailSends();
        }
        std::atomic<bool> deleted{false};
        auto* owned = new CCountingCommand(&deleted);
        EXPECT_FALSE(invoker.InvokeSync(owned, true)) << "delivered: " << delivered;
        EXPECT_TRUE(deleted.load()) << "the withdrawn command is deleted unrun";
    }
}

TEST(InvokerWindowProtocol, DetachRunsPendingCommandsInTheOrderTheyWereInvoked)
{
    CTestWindowInvoker invoker;
    std::vector<int> order;
    for (int i = 0; i < 32; ++i)
    {
        // The index is captured by value, so each command records its own position in the order of
        // invocation.
        invoker.InvokeAsync(new CFunctionCommand([&order, i] { order.push_back(i); }), true);
    }
    // Nothing is drained, so the recorded order comes from Detach alone.
    invoker.Detach();
    // Stops the test on a wrong size, since the loop below indexes all 32 entries.
    ASSERT_EQ(order.size(), 32u);
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
}

TEST(InvokerWindowProtocol, ClearDiscardsUnrunAndTheMessagesArriveToNothing)
{
    CTestWindowInvoker invoker;
    std::atomic<bool> deleted{false};
    auto* owned = new CCountingCommand(&deleted);
    invoker.InvokeAsync(owned, true);
    invoker.Clear();
    // The deletion happens within Clear, without waiting for the queued message, which Drain then
    // finds to have no registered wrapper.
    EXPECT_TRUE(deleted.load());
    EXPECT_EQ(invoker.Drain(), 0);
}

TEST(InvokerWindowProtocol, PostsFromOtherThreadsRunOnTheWindowThread)
{
    CTestWindowInvoker invoker;
    std::atomic<unsigned> ranOn{0};
    std::thread poster(
        [&] { invoker.InvokeAsync(new CFunctionCommand([&] { ranOn = System::CurrentThreadId(); }), true); });
    // The posting thread has ended before Drain runs, so the command cannot have been carried out
    // there; Drain runs it on the test's thread, which built the invoker.
    poster.join();
    EXPECT_EQ(invoker.Drain(), 1);
    EXPECT_EQ(ranOn.load(), System::CurrentThreadId());
}
} // namespace
} // namespace Orvik::GUI
