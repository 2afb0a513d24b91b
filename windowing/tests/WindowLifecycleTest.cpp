/*
 * Follows windows from creation to destruction and checks the messages they get, the answers of
 * the calls and the release of the window class. Most scenarios install a handler that acts in the
 * middle of a message, run the operation, and compare the spy's record with the expected order.
 * Several destroy a window from a second thread, where the handle dies at once but the cleanup
 * waits until the owner thread pumps. UnregisterClass serves as a probe at the end of such tests,
 * because it succeeds only when no window holds the class.
 */
#include "windowing/core/ErrorCodes.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/Handles.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Servicing.h"
#include "windowing/core/WindowTree.h"
#include "windowing/tests/LayerTestFixture.h"

#include <atomic>
#include <thread>

namespace wl::testing
{
namespace
{
using WindowLifecycle = LayerTest;

TEST_F(WindowLifecycle, AVisibleChildIsCreatedWithTheMessagesInOrder)
{
    const HWND parent = Create("P", WS_VISIBLE, nullptr, RECT{10, 10, 310, 210});
    const HWND child = Create("C", WS_CHILD | WS_VISIBLE, parent, RECT{5, 6, 45, 26});
    ASSERT_NE(child, nullptr);
    // The window has no frame, so its client size is that of its rectangle: 45 - 5 = 40 wide and
    // 26 - 6 = 20 high. WM_MOVE carries the position in the parent's client area.
    auto size = Expect("C", WM_SIZE, 1);
    size.lParam = MAKELPARAM(40, 20);
    auto move = Expect("C", WM_MOVE, 1);
    move.lParam = MAKELPARAM(5, 6);
    auto shown = Expect("C", WM_SHOWWINDOW, 1);
    shown.wParam = 1;
    EXPECT_TRUE(InOrder({Expect("C", WM_NCCREATE, 1), Expect("C", WM_CREATE, 1), size, move, shown}));
    EXPECT_EQ(IsWindowVisible(child), 1);
    EXPECT_EQ(GetParent(child), parent);
    char text[8] = {};
    // The answer counts characters without the terminating null.
    EXPECT_EQ(GetWindowText(child, text, sizeof text), 1);
    EXPECT_STREQ(text, "C");
}

// WM_NCCREATE refuses with 0 and WM_CREATE with -1. Either way the half-made window still gets
// WM_DESTROY and WM_NCDESTROY, so a procedure can free in them what it had set up before the
// refusal.
TEST_F(WindowLifecycle, ARefusedCreationIsUndoneAndAnswersNull)
{
    struct Case
    {
        UINT refusedMessage;
        LRESULT answer;
    };
    for (const Case& refusal : {Case{WM_NCCREATE, 0}, Case{WM_CREATE, -1}})
    {
        spy.Clear();
        TestWindows::SetHandler(
            [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
            {
                if (message == refusal.refusedMessage)
                {
                    return refusal.answer;
                }
                return std::nullopt;
            });
        EXPECT_EQ(Create("R", WS_VISIBLE), nullptr);
        EXPECT_TRUE(InOrder(
            {Expect("R", refusal.refusedMessage), Expect("R", WM_DESTROY), Expect("R", WM_NCDESTROY)}));
        // Creation stops at the refusal, so the size and show messages that would follow are not
        // sent, although WS_VISIBLE was asked for.
        EXPECT_EQ(spy.Count("R", WM_SIZE), 0);
        EXPECT_EQ(spy.Count("R", WM_SHOWWINDOW), 0);
    }
}

TEST_F(WindowLifecycle, DestructionRunsOwnedWindowsFirstThenTheTreeInOrderAndPurgesItsMessages)
{
    const HWND p = Create("P", WS_VISIBLE);
    const HWND a = Create("A", WS_CHILD | WS_VISIBLE, p);
    const HWND a1 = Create("A1", WS_CHILD | WS_VISIBLE, a);
    const HWND b = Create("B", WS_CHILD | WS_VISIBLE, p);
    // A popup given P here is owned by it rather than being its child; GetParent reports the owner
    // for such a window.
    const HWND owned = Create("O", WS_POPUP, p);
    ASSERT_EQ(GetParent(owned), p);
    ASSERT_TRUE(PostMessage(a1, WM_USER + 1, 0, 0));
    ASSERT_TRUE(PostMessage(b, WM_USER + 2, 0, 0));
    spy.Clear();

    EXPECT_TRUE(DestroyWindow(p));
    // WM_DESTROY runs from parent to child and WM_NCDESTROY from child to parent. Among siblings
    // the upper one goes first: B was created after A and lies above it, so B precedes A in both
    // passes.
    EXPECT_TRUE(InOrder({Expect("O", WM_NCDESTROY), Expect("P", WM_DESTROY), Expect("B", WM_DESTROY),
                         Expect("A", WM_DESTROY), Expect("A1", WM_DESTROY), Expect("B", WM_NCDESTROY),
                         Expect("A1", WM_NCDESTROY), Expect("A", WM_NCDESTROY), Expect("P", WM_NCDESTROY)}));
    for (const HWND hwnd : {p, a, a1, b, owned})
    {
        EXPECT_EQ(IsWindow(hwnd), 0);
    }
    // Pumping would dispatch the two posted messages if destruction had left them in the queue.
    headless::Pump();
    EXPECT_EQ(spy.Count("A1", WM_USER + 1), 0);
    EXPECT_EQ(spy.Count("B", WM_USER + 2), 0);

    // Handles are never reused: a new window gets a handle no old one had.
    const HWND next = Create("N");
    for (const HWND old : {p, a, a1, b, owned})
    {
        EXPECT_NE(next, old);
        // The ids in the handles grow with each creation, which is what keeps a stale handle from
        // matching a newer window.
        EXPECT_GT(detail::IdFromHandle(next), detail::IdFromHandle(old));
    }
    EXPECT_FALSE(PostMessage(p, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowLifecycle, AWindowDestroyedInsideItsOwnHandlerGetsNothingAfterNcDestroy)
{
    const HWND window = Create("W");
    std::optional<SendStatus> sendAfterDestroy;
    TestWindows::SetHandler(
        [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            if (message == WM_USER)
            {
                // The window dies while its own procedure is still on the stack, so the send and
                // the post that follow both go to a dead handle.
                DestroyWindow(hwnd);
                LRESULT result = 0;
                // With an INFINITE timeout the call has to notice that the window is gone, as it
                // would otherwise wait for good.
                sendAfterDestroy = SendMessageWithStatus(hwnd, WM_USER + 5, 0, 0, INFINITE, &result);
                PostMessage(hwnd, WM_USER + 6, 0, 0);
                return 7;
            }
            return std::nullopt;
        });
    PostMessage(window, WM_USER, 0, 0);
    // This message is queued behind the one whose handler destroys the window, so it must be
    // purged and not dispatched.
    PostMessage(window, WM_USER + 1, 0, 0);
    headless::Pump();
    EXPECT_EQ(sendAfterDestroy, SendStatus::WindowGone);
    // The 2 goes with the messages sent from inside the WM_USER handler, the 1 with the posted
    // message itself.
    EXPECT_TRUE(InOrder({Expect("W", WM_USER, 1), Expect("W", WM_DESTROY, 2), Expect("W", WM_NCDESTROY, 2)}));
    const auto entries = spy.Entries();
    bool afterNcDestroy = false;
    for (const auto& entry : entries)
    {
        // The record also holds purged messages. Those may come after WM_NCDESTROY, because they
        // never reached the procedure.
        if (!entry.purged && afterNcDestroy)
        {
            ADD_FAILURE() << "dispatched after WM_NCDESTROY: 0x" << std::hex << entry.record.message;
        }
        // The flag is updated after the check, so WM_NCDESTROY does not count as a message after
        // itself.
        afterNcDestroy = afterNcDestroy || entry.record.message == WM_NCDESTROY;
    }
    EXPECT_EQ(IsWindow(window), 0);
}

TEST_F(WindowLifecycle, DestroyWindowFromAnotherThreadUnlinksAtOnceAndTearsDownOnTheOwnerThread)
{
    const HWND window = Create("W");
    const HWND child = Create("C", WS_CHILD, window);
    // Left in the queue on purpose: the destruction has to purge it, and the loop below accepts
    // only purged entries.
    PostMessage(window, WM_USER, 0, 0);
    spy.Clear();
    BOOL destroyed = 0;
    BOOL aliveAfter = 1;
    std::thread(
        [&]
        {
            destroyed = DestroyWindow(window);
            // The bitwise or is 0 only if both handles are dead. They are tested before the owner
            // thread has pumped, which shows that the unlinking does not wait for it.
            aliveAfter = IsWindow(window) | IsWindow(child);
        })
        .join();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(aliveAfter, 0);
    EXPECT_EQ(IsWindow(window), 0);
    // The owner thread finishes the teardown here; until then the class may still be held.
    headless::Pump();
    // The procedure is never called again, not even for WM_DESTROY.
    for (const auto& entry : spy.Entries())
    {
        EXPECT_TRUE(entry.purged) << std::hex << entry.record.message;
    }
    // The class has no windows left, so it can go.
    EXPECT_EQ(UnregisterClass(kTestClass, nullptr), 1);
}

// The second thread calls DestroyWindow while the window is handling WM_DESTROY, once for the
// window itself and once for its child. It must answer success and leave the work to the
// destruction already running, so that each window gets its two messages once and in the usual
// order.
TEST_F(WindowLifecycle, ADestroyFromAnotherThreadDuringTheWindowsOwnDestructionIsLeftToIt)
{
    for (const bool targetIsChild : {false, true})
    {
        SCOPED_TRACE(targetIsChild);
        const HWND window = Create("W");
        const HWND child = Create("C", WS_CHILD, window);
        // Keeps the class in use. If the two destructions both gave up the class for the same
        // window, it could be unregistered although this window still lives.
        const HWND bystander = Create("B");
        BOOL otherThreadResult = 0;
        TestWindows::SetHandler(
            [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
            {
                if (hwnd == window && message == WM_DESTROY)
                {
                    // The join blocks the owner thread inside its handler, so a DestroyWindow that
                    // waited for the owner thread would deadlock here.
                    std::thread([&] { otherThreadResult = DestroyWindow(targetIsChild ? child : window); })
                        .join();
                }
                return std::nullopt;
            });
        spy.Clear();
        EXPECT_EQ(DestroyWindow(window), 1);
        headless::Pump();
        EXPECT_EQ(otherThreadResult, 1);
        EXPECT_EQ(IsWindow(window) | IsWindow(child), 0);
        EXPECT_TRUE(InOrder({Expect("W", WM_DESTROY), Expect("C", WM_DESTROY), Expect("C", WM_NCDESTROY),
                             Expect("W", WM_NCDESTROY)}));
        // The handler refers to variables of this round, so it is removed before they go out of
        // scope and before the bystander's own destruction sends messages.
        TestWindows::SetHandler(nullptr);
        EXPECT_EQ(UnregisterClass(kTestClass, nullptr), 0) << "the bystander still uses the class";
        DestroyWindow(bystander);
    }
    EXPECT_EQ(UnregisterClass(kTestClass, nullptr), 1);
}

// The child is in its WM_DESTROY when another thread destroys the parent. The parent's handle
// dies, but its memory has to last until the child's destruction has unwound, even if the handler
// pumps meanwhile.
TEST_F(WindowLifecycle, AParentDestroyedFromAnotherThreadWaitsForTheChildItsThreadIsDestroying)
{
    const HWND window = Create("W");
    const HWND child = Create("C", WS_CHILD, window);
    TestWindows::SetHandler(
        [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            if (hwnd == child && message == WM_DESTROY)
            {
                std::thread([&] { DestroyWindow(window); }).join();
                // A pump inside the child's destruction must not free the
                // parent under it.
                headless::Pump();
            }
            return std::nullopt;
        });
    spy.Clear();
    EXPECT_EQ(DestroyWindow(child), 1);
    headless::Pump();
    EXPECT_EQ(IsWindow(window), 0);
    EXPECT_TRUE(InOrder({Expect("C", WM_DESTROY), Expect("C", WM_NCDESTROY)}));
    // A window destroyed from another thread is torn down without calling its procedure, so the
    // parent gets no WM_DESTROY, unlike the child destroyed by its own thread.
    EXPECT_EQ(spy.Count("W", WM_DESTROY), 0);
    TestWindows::SetHandler(nullptr);
    // Success shows that the parent was really released after the wait and not merely unlinked.
    EXPECT_EQ(UnregisterClass(kTestClass, nullptr), 1);
}

TEST_F(WindowLifecycle, ClassesAreKeyedByNameAndInstanceAndHeldWhileWindowsUseThem)
{
    WNDCLASSEX again;
    again.lpfnWndProc = &TestWindows::Procedure;
    again.lpszClassName = "layertestwindow";
    EXPECT_EQ(RegisterClassEx(&again), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    const HWND window = Create("W");
    ASSERT_NE(window, nullptr) << "the existing class stays usable";
    // The refusal changes nothing: the class keeps working for the window, and the same call
    // succeeds at the end once the window is destroyed.
    EXPECT_EQ(UnregisterClass(kTestClass, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    char name[64];
    EXPECT_GT(GetClassName(window, name, sizeof name), 0);
    EXPECT_STREQ(name, kTestClass);
    // The message-only parent is a special handle value, yet it answers with a class name of its
    // own.
    EXPECT_GT(GetClassName(HWND_MESSAGE, name, sizeof name), 0);
    EXPECT_STREQ(name, "Message");
    EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    DestroyWindow(window);
    EXPECT_EQ(UnregisterClass(kTestClass, nullptr), 1);
}

// The visible style and the 40 by 40 rectangle given at creation have no effect on the client
// area, which stays empty.
TEST_F(WindowLifecycle, MessageOnlyWindowsHaveNoGeometryAndNoParent)
{
    const HWND window = Create("M", WS_VISIBLE, HWND_MESSAGE, RECT{10, 10, 50, 50});
    ASSERT_NE(window, nullptr);
    // Starts at 1 so that a 0 afterwards proves the call wrote the rectangle.
    RECT rect{1, 1, 1, 1};
    EXPECT_TRUE(GetClientRect(window, &rect));
    EXPECT_EQ(rect.right, 0);
    EXPECT_EQ(GetParent(window), nullptr);
    EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);
}

TEST_F(WindowLifecycle, WindowsOfAThreadThatEndsAreDestroyedAndSendsToThemReportGone)
{
    HWND window = nullptr;
    // The thread ends without destroying its window. After the join the cleanup at thread end must
    // be complete, including the two destroy messages checked below.
    std::thread([&] { window = Create("T"); }).join();
    EXPECT_EQ(IsWindow(window), 0);
    // Starts at 1 to show that a failed send still resets the result to 0.
    LRESULT result = 1;
    EXPECT_EQ(SendMessageWithStatus(window, WM_USER, 0, 0, 5000, &result), SendStatus::WindowGone);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(InOrder({Expect("T", WM_DESTROY), Expect("T", WM_NCDESTROY)}));
}
} // namespace
} // namespace wl::testing
