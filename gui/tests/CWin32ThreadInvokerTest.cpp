/*
 * Checks that commands handed to an invoker run on the thread of its hidden window, and what
 * becomes of them when they cannot. The tests use the headless windowing backend: messages are
 * delivered by explicit Pump calls, time passes through AdvanceClock, and a spy records each
 * message. Commands report their run and their deletion through local variables, since an owned
 * command must be deleted whether it ran or not.
 */
#include "gui/CWin32ThreadInvoker.h"

#include "foundation/core/ICommand.h"
#include "windowing/core/Layer.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Servicing.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/core/WindowTree.h"
#include "windowing/headless/HeadlessBackend.h"
#include "windowing/headless/SpyRecorder.h"
#include "system/ThreadFunctions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace Orvik::GUI
{
namespace
{
constexpr wl::UINT kInvoke = CWin32ThreadInvokerBase::kInvokeMessage;

// Runs a function and, if given a flag, sets it on destruction. The flag is atomic because the
// command may be deleted on another thread than the one that checks it, and it must outlive the
// command.
class CInvokedCommand : public Core::ICommand
{
public:
    explicit CInvokedCommand(std::function<void()> function, std::atomic<bool>* deleted = nullptr)
        : m_function(std::move(function)), m_deleted(deleted)
    {
    }
    ~CInvokedCommand() override
    {
        if (m_deleted != nullptr)
        {
            *m_deleted = true;
        }
    }
    void Execute() override { m_function(); }

private:
    std::function<void()> m_function;
    std::atomic<bool>* m_deleted;
};

// An invoker that believes its window alive, as if it vanished between the
// check and the send.
class CStaleCheckInvoker : public CWin32ThreadInvoker
{
public:
    using CWin32ThreadInvoker::CWin32ThreadInvoker;

protected:
    // With the check always passing, a refusal can only come from the send itself.
    bool IsLiveWindow(WindowHandle) override { return true; }
};

// Sets up the windowing layer with the headless backend for each test and releases it afterwards.
// The spy is a member, so it exists before SetUp and until after TearDown.
class ThreadInvokerWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wl::AcquireLayer();
        wl::headless::UseHeadlessBackend();
    }
    void TearDown() override { wl::ReleaseLayer(); }

    // Counts the recorded messages of one number, of either kind if none is given. Purged entries
    // are left out: two invokes posted to a window that is then destroyed count as 0.
    int Count(wl::UINT message, std::optional<wl::MessageKind> kind = std::nullopt)
    {
        int count = 0;
        for (const auto& entry : spy.Entries())
        {
            count += !entry.purged && entry.record.message == message && (!kind || entry.record.kind == *kind)
                         ? 1
                         : 0;
        }
        return count;
    }

    wl::headless::SpyRecorder spy;
};

TEST_F(ThreadInvokerWindow, TheHiddenWindowIsDisabledAndOwnedOrMessageOnly)
{
    CWin32ThreadInvoker unowned(nullptr);
    ASSERT_EQ(wl::IsWindow(unowned.GetInvokerWindow()), 1);
    EXPECT_EQ(wl::GetParent(unowned.GetInvokerWindow()), nullptr);
    EXPECT_EQ(wl::IsWindowEnabled(unowned.GetInvokerWindow()), 0);
    char name[128];
    wl::GetClassName(unowned.GetInvokerWindow(), name, sizeof name);
    EXPECT_NE(std::string(name).find("::_Orvik_GUI_ThreadInvokerWindow64_"), std::string::npos);
    EXPECT_EQ(std::string(name).rfind("0x", 0), 0u) << name;

    // The first invoker's window serves as the owner here. The owned invoker is declared later and
    // so is destroyed first.
    CWin32ThreadInvoker owned(unowned.GetInvokerWindow());
    EXPECT_EQ(wl::GetParent(owned.GetInvokerWindow()), unowned.GetInvokerWindow());
    EXPECT_TRUE(owned.IsCurrentThread());
    // Starts as true, so that the check fails if the thread did not store its answer.
    bool other = true;
    std::thread([&] { other = owned.IsCurrentThread(); }).join();
    EXPECT_FALSE(other);
}

TEST_F(ThreadInvokerWindow, ASyncInvokeOnTheWindowThreadRunsNestedAtOnce)
{
    CWin32ThreadInvoker invoker(nullptr);
    int ranAtDepth = 0;
    EXPECT_TRUE(invoker.InvokeSync(
        new CInvokedCommand([&] { ranAtDepth = spy.Entries().back().record.depth; }), true));
    EXPECT_EQ(ranAtDepth, 1);
    wl::headless::SpyExpectation sent{
        "", kInvoke, 1, std::nullopt, CWin32ThreadInvokerBase::kInvokeMarker, wl::MessageKind::Sent};
    char name[128];
    wl::GetClassName(invoker.GetInvokerWindow(), name, sizeof name);
    // The window's class name is known only at run time, so it is filled in after the expectation
    // has been built.
    sent.window = name;
    EXPECT_TRUE(spy.ExpectInOrder({sent})) << spy.Describe();
}

TEST_F(ThreadInvokerWindow, AsyncInvokesRunInOrderWhenTheQueueIsPumped)
{
    CWin32ThreadInvoker invoker(nullptr);
    std::vector<int> order;
    for (int i = 0; i < 3; ++i)
    {
        // The index is captured by value, because the loop variable is gone by the time the pump
        // runs the commands.
        EXPECT_TRUE(invoker.InvokeAsync(new CInvokedCommand([&order, i] { order.push_back(i); }), true));
    }
    // Posting alone must not run anything, even on the window's own thread.
    EXPECT_TRUE(order.empty());
    wl::headless::Pump();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Count(kInvoke, wl::MessageKind::Posted), 3);
}

TEST_F(ThreadInvokerWindow, PendingCommandsRunInsideWmDestroyAndNoLaterMessageArrives)
{
    CWin32ThreadInvoker invoker(nullptr);
    std::vector<wl::UINT> runningIn;
    for (int i = 0; i < 2; ++i)
    {
        invoker.InvokeAsync(
            new CInvokedCommand([&] { runningIn.push_back(spy.Entries().back().record.message); }), true);
    }
    // Gives up the window while two commands are still waiting. They must run before it is gone,
    // and the newest spy entry in each shows that this happens during WM_DESTROY.
    invoker.SetParentWindow(nullptr);
    EXPECT_EQ(runningIn, (std::vector<wl::UINT>{wl::WM_DESTROY, wl::WM_DESTROY}));
    wl::headless::Pump();
    // The posted messages went with the window, so pumping must not deliver them and run the
    // commands a second time.
    EXPECT_EQ(Count(kInvoke), 0);
    std::atomic<bool> deleted{false};
    EXPECT_FALSE(invoker.InvokeAsync(new CInvokedCommand([] {}, &deleted), true));
    EXPECT_TRUE(deleted.load()) << "without a window an owned command is deleted at once";
}

TEST_F(ThreadInvokerWindow, AForeignMarkerGoesToDefWindowProcUntouched)
{
    CWin32ThreadInvoker invoker(nullptr);
    int runs = 0;
    invoker.InvokeAsync(new CInvokedCommand([&] { ++runs; }), true);
    // A wrong marker with a bogus address is never dereferenced.
    EXPECT_EQ(wl::SendMessage(invoker.GetInvokerWindow(), kInvoke, 0x10, 7654321), 0);
    // The foreign message must not set off the waiting command either; that one runs only when its
    // own message is pumped.
    EXPECT_EQ(runs, 0);
    wl::headless::Pump();
    EXPECT_EQ(runs, 1);
}

TEST_F(ThreadInvokerWindow, AWindowGoneBetweenCheckAndSendGivesFalseAndDeletesTheCommandUnrun)
{
    CStaleCheckInvoker invoker(nullptr);
    std::thread([&] { wl::DestroyWindow(invoker.GetInvokerWindow()); }).join();
    std::atomic<bool> deleted{false};
    bool ran = false;
    // The two flags are checked separately, because a false result alone would not show that the
    // command was discarded without running.
    EXPECT_FALSE(invoker.InvokeSync(new CInvokedCommand([&] { ran = true; }, &deleted), true));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(deleted.load());
}

TEST_F(ThreadInvokerWindow, SyncInvokesFromOtherThreadsFollowTheServicingRules)
{
    CWin32ThreadInvoker invoker(nullptr);
    const unsigned windowThread = System::CurrentThreadId();

    // Not serviced: refused at once.
    std::atomic<bool> deleted{false};
    bool result = true;
    // The window thread joins at once without pumping, so this relies on the call being refused
    // and not waiting for the window.
    std::thread([&] { result = invoker.InvokeSync(new CInvokedCommand([] {}, &deleted), true); }).join();
    EXPECT_FALSE(result);
    EXPECT_TRUE(deleted.load());

    // Serviced and pumping: runs on the window's thread.
    wl::BeginServicing();
    std::atomic<bool> done{false};
    unsigned ranOn = 0;
    std::thread caller(
        [&]
        {
            result =
                invoker.InvokeSync(new CInvokedCommand([&] { ranOn = System::CurrentThreadId(); }), true);
            done = true;
        });
    // The caller is blocked until the window thread handles its message, so this thread has to
    // pump and cannot simply join. Only the flag polled here is atomic; the result and the thread
    // number are read after the join, which orders them.
    while (!done)
    {
        wl::headless::Pump();
        std::this_thread::yield();
    }
    caller.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(ranOn, windowThread);

    // Serviced but not pumping: false after the time-out, the command withdrawn.
    done = false;
    // Still true from the refused call at the start, so it must be reset before it can prove
    // anything here.
    deleted = false;
    bool ran = false;
    std::thread waiting(
        [&]
        {
            result = invoker.InvokeSync(new CInvokedCommand([&] { ran = true; }, &deleted), true);
            done = true;
        });
    while (!done)
    {
        // Moves the headless clock on by 1000 in each pass until the waiting call gives up.
        // Nothing is pumped, so the command gets no chance to run.
        wl::headless::AdvanceClock(1000);
        std::this_thread::yield();
    }
    waiting.join();
    EXPECT_FALSE(result);
    EXPECT_TRUE(deleted.load());
    // Pumping after the time-out shows that the withdrawn command is not run late, when its caller
    // has already been told false.
    wl::headless::Pump();
    EXPECT_FALSE(ran);
    wl::EndServicing();
}
} // namespace
} // namespace Orvik::GUI
