/*
 * Tests the invokers that hand commands to the thread owning a window, either waiting for the
 * command or queueing it. Each command can count its own deletion, so the tests follow ownership
 * as well as execution. A spy on the message traffic shows when commands run and that no invoke
 * message is dispatched after the window has ended. The last test puts the same rules under load
 * from eight threads while the window is destroyed in the middle.
 */
#include "gui/CFrameWindow.h"
#include "gui/CMainThreadInvoker.h"
#include "gui/CWin32WindowThreadInvoker.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Servicing.h"
#include "windowing/headless/SpyRecorder.h"
#include "gui/tests/GuiTestFixture.h"
#include "system/ThreadFunctions.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace Orvik::GUI
{
namespace
{
constexpr wl::UINT kWindowInvoke = CWin32ThreadInvokerBase::kInvokeMessage;

// Runs a function; reports its deletion.
class CCommand : public Core::ICommand
{
public:
    // The counter is atomic because a command may be deleted on a thread other than the one that
    // made it. Without a counter the deletion goes unreported.
    explicit CCommand(std::function<void()> function, std::atomic<int>* deletions = nullptr)
        : m_function(std::move(function)), m_deletions(deletions)
    {
    }
    ~CCommand() override
    {
        if (m_deletions != nullptr)
        {
            ++*m_deletions;
        }
    }
    void Execute() override { m_function(); }

private:
    std::function<void()> m_function;
    std::atomic<int>* m_deletions;
};

// Believes every window alive, as if it vanished between the check and the
// send.
class CWindowStaleCheckInvoker : public CWin32WindowThreadInvoker
{
protected:
    // Skips the liveness check, so the invoker goes on to send to a dead window and has to cope
    // with that failure instead.
    bool IsLiveWindow(WindowHandle) override { return true; }
};

class WindowInvokers : public Testing::GuiTest
{
protected:
    // Counts messages that really reached the window. Entries marked as purged were dropped from
    // the queue and do not count.
    int Dispatched(wl::HWND window, wl::UINT message)
    {
        int count = 0;
        for (const wl::headless::SpyEntry& entry : spy.Entries())
        {
            count += !entry.purged && entry.record.hwnd == window && entry.record.message == message ? 1 : 0;
        }
        return count;
    }

    // Matches part of the recorded window description, because class names carry a prefix that the
    // test does not know.
    int Created(const std::string& classSuffix)
    {
        int count = 0;
        for (const wl::headless::SpyEntry& entry : spy.Entries())
        {
            count += entry.record.message == wl::WM_CREATE &&
                             entry.record.window.find(classSuffix) != std::string::npos
                         ? 1
                         : 0;
        }
        return count;
    }

    // A member, so it is already recording when the test body creates its first window.
    wl::headless::SpyRecorder spy;
};

TEST_F(WindowInvokers, TheWindowsInvokerRunsOnItsThreadUntilTheWindowEnds)
{
    CFrameWindow window;
    ASSERT_TRUE(window.CreateNativeWindow(nullptr));
    const wl::HWND hwnd = window.GetNativeHandle();
    System::IThreadInvoker& invoker = window.GetThreadInvoker();
    EXPECT_TRUE(invoker.IsCurrentThread());

    bool ran = false;
    // The final true hands the command over: the invoker deletes it, whether or not it ran.
    EXPECT_TRUE(invoker.InvokeSync(new CCommand([&] { ran = true; }), true));
    EXPECT_TRUE(ran) << "a synchronous call on the window's thread runs nested";

    std::vector<int> order;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(invoker.InvokeAsync(new CCommand([&order, i] { order.push_back(i); }), true));
    }
    // Another marker is not the invoker's: nothing runs, nothing is freed.
    wl::SendMessage(hwnd, kWindowInvoke, 0x10, 7654321);
    // All three commands are still queued, as an asynchronous call waits for the pump even on the
    // window's own thread.
    EXPECT_TRUE(order.empty());
    wl::headless::Pump();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));

    std::vector<wl::UINT> runningIn;
    for (int i = 0; i < 2; ++i)
    {
        // Notes the newest message in the spy while the command runs, which tells from where it
        // was called.
        invoker.InvokeAsync(new CCommand([&] { runningIn.push_back(spy.Entries().back().record.message); }),
                            true);
    }
    window.DestroySystemObject();
    // Both commands were still pending when the window was destroyed. They run during WM_DESTROY
    // instead of being lost with the queue.
    EXPECT_EQ(runningIn, (std::vector<wl::UINT>{wl::WM_DESTROY, wl::WM_DESTROY}));
    const int delivered = Dispatched(hwnd, kWindowInvoke);
    wl::headless::Pump();
    EXPECT_EQ(Dispatched(hwnd, kWindowInvoke), delivered) << "no message after the window ended";

    std::atomic<int> deletions{0};
    bool lateRan = false;
    EXPECT_FALSE(invoker.InvokeSync(new CCommand([&] { lateRan = true; }, &deletions), true));
    // Both calls are refused after the window's end, and both still delete the command they were
    // given, which makes two deletions.
    EXPECT_FALSE(invoker.InvokeAsync(new CCommand([&] { lateRan = true; }, &deletions), true));
    EXPECT_FALSE(lateRan);
    EXPECT_EQ(deletions.load(), 2);
    // Passed with false, so it stays with the test. Its own destructor counts a third deletion,
    // but only after the check.
    CCommand borrowed([&] { lateRan = true; }, &deletions);
    EXPECT_FALSE(invoker.InvokeAsync(&borrowed, false));
    EXPECT_EQ(deletions.load(), 2) << "a borrowed command is never deleted";
}

TEST_F(WindowInvokers, AWindowGoneBetweenCheckAndSendRefusesAndDeletesTheCommand)
{
    CFrameWindow window;
    ASSERT_TRUE(window.CreateNativeWindow(nullptr));
    // A separate invoker bound to the handle, so it still holds that handle after the window is
    // destroyed.
    CWindowStaleCheckInvoker invoker;
    invoker.Bind(window.GetNativeHandle());
    window.DestroySystemObject();
    std::atomic<int> deletions{0};
    bool ran = false;
    EXPECT_FALSE(invoker.InvokeSync(new CCommand([&] { ran = true; }, &deletions), true));
    EXPECT_FALSE(invoker.InvokeAsync(new CCommand([&] { ran = true; }, &deletions), true));
    EXPECT_FALSE(ran);
    EXPECT_EQ(deletions.load(), 2);
}

TEST_F(WindowInvokers, TheMainThreadInvokerMovesToTheThreadThatAttachesIt)
{
    CMainThreadInvoker invoker;
    EXPECT_FALSE(invoker.HasWindow()) << "construction creates no window";
    std::atomic<int> deletions{0};
    // Without a window there is nowhere to queue the command, so it is refused and deleted at
    // once.
    EXPECT_FALSE(invoker.InvokeAsync(new CCommand([] {}, &deletions), true));
    EXPECT_EQ(deletions.load(), 1);

    invoker.AttachToCurrentThread();
    // The second call on the same thread changes nothing, and only one window is created.
    invoker.AttachToCurrentThread();
    EXPECT_EQ(Created("::_Orvik_GUI_MainThreadInvokerWindow_"), 1);
    EXPECT_TRUE(invoker.IsCurrentThread());
    bool nested = false;
    EXPECT_TRUE(invoker.InvokeSync(new CCommand([&] { nested = true; }), true));
    EXPECT_TRUE(nested);

    // Pending here, never pumped: it runs on the thread that takes over.
    unsigned ranOn = 0;
    ASSERT_TRUE(invoker.InvokeAsync(new CCommand([&] { ranOn = System::CurrentThreadId(); }), true));
    unsigned secondThread = 0;
    bool currentThere = false;
    // Joining at once keeps the captured locals alive for the thread and makes its plain writes
    // visible before they are compared.
    std::thread(
        [&]
        {
            secondThread = System::CurrentThreadId();
            invoker.AttachToCurrentThread();
            currentThere = invoker.IsCurrentThread();
        })
        .join();
    // The pending command ran while the second thread attached, before the thread ended, though
    // neither thread pumped.
    EXPECT_EQ(ranOn, secondThread);
    EXPECT_TRUE(currentThere);
    EXPECT_FALSE(invoker.IsCurrentThread());
    invoker.AttachToCurrentThread();
    EXPECT_TRUE(invoker.IsCurrentThread());
    wl::headless::Pump();
}

TEST_F(WindowInvokers, ASyncCallToAThreadThatIsNotServicedFailsAtOnce)
{
    CMainThreadInvoker invoker;
    invoker.AttachToCurrentThread();
    std::atomic<int> deletions{0};
    bool result = true;
    // The owner is blocked in join and handles no messages. If the call waited for it, both
    // threads would hang forever.
    std::thread([&] { result = invoker.InvokeSync(new CCommand([] {}, &deletions), true); }).join();
    EXPECT_FALSE(result);
    EXPECT_EQ(deletions.load(), 1);
}

TEST_F(WindowInvokers, EightThreadsInvokeWhileTheOwnerPumpsAndDestroysTheWindow)
{
    constexpr int kThreads = 8;
    constexpr int kCalls = 200;
    CFrameWindow window;
    ASSERT_TRUE(window.CreateNativeWindow(nullptr));
    System::IThreadInvoker& invoker = window.GetThreadInvoker();
    // Declares that this thread will keep handling messages, so synchronous calls from the others
    // wait for it instead of failing at once.
    wl::BeginServicing();
    std::atomic<int> ran{0};
    std::atomic<int> deletions{0};
    std::atomic<int> trueWithoutRun{0};
    std::atomic<int> finished{0};
    // One flag per call, kept to the end: a command may run on the window's
    // thread while its caller already returned.
    std::vector<std::atomic<bool>> didRun(kThreads * kCalls);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                for (int call = 0; call < kCalls; ++call)
                {
                    std::atomic<bool>& flag = didRun[t * kCalls + call];
                    auto* const command = new CCommand(
                        [&ran, &flag]
                        {
                            ++ran;
                            flag = true;
                        },
                        &deletions);
                    // Alternates between asynchronous and synchronous calls, shifted by the thread
                    // number, so both kinds are in flight together.
                    if ((call + t) % 2 != 0)
                    {
                        invoker.InvokeAsync(command, true);
                    }
                    else if (invoker.InvokeSync(command, true) && !flag)
                    {
                        ++trueWithoutRun;
                    }
                }
                ++finished;
            });
    }
    bool destroyed = false;
    // The owner pumps instead of joining, because the threads can be waiting inside a synchronous
    // call that only this thread can finish.
    while (finished.load() < kThreads)
    {
        wl::headless::Pump();
        // After 1600 / 8 = 200 executed commands the window goes, with most calls still to come.
        // The flag keeps this to a single time.
        if (!destroyed && ran.load() >= kThreads * kCalls / 8)
        {
            window.DestroySystemObject();
            destroyed = true;
        }
        std::this_thread::yield();
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    // Clears what is still in the queue before servicing ends and the totals are read.
    wl::headless::Pump();
    wl::EndServicing();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(trueWithoutRun.load(), 0) << "a synchronous call is true only when its command ran";
    // All 1600 commands were handed over, so each is deleted whether it ran or was refused.
    // Refused ones do not run, which is why the run count only has an upper limit.
    EXPECT_EQ(deletions.load(), kThreads * kCalls) << "every owned command deleted exactly once";
    EXPECT_LE(ran.load(), kThreads * kCalls);
}
} // namespace
} // namespace Orvik::GUI
