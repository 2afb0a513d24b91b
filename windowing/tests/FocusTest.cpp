/*
 * Checks which messages windows get, and in what order, when focus, activation or capture moves,
 * when a tree is destroyed, and when several threads or a foreign window are involved. A spy
 * records the messages with their nesting depth, and most tests clear it just before the action
 * they examine. Handlers installed by a test step in at a chosen message to provoke nested
 * changes.
 */
#include "windowing/core/Focus.h"
#include "windowing/core/Activation.h"
#include "windowing/core/ForeignWindow.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/MouseInput.h"
#include "windowing/core/WindowTree.h"
#include "windowing/tests/LayerTestFixture.h"

#include <thread>

namespace wl::testing
{
namespace
{
using FocusTest = LayerTest;

// Builds an expectation for a focus message, whose wParam names the other window: the one gaining
// the focus for WM_KILLFOCUS, the one losing it for WM_SETFOCUS. Null means there is none.
headless::SpyExpectation Focus(const char* window, UINT message, HWND other, int depth)
{
    headless::SpyExpectation expectation;
    expectation.window = window;
    expectation.message = message;
    expectation.depth = depth;
    expectation.wParam = reinterpret_cast<WPARAM>(other);
    return expectation;
}

TEST_F(FocusTest, TheOldWindowLosesTheFocusBeforeTheNewOneGetsIt)
{
    const HWND root = Create("Root", WS_POPUP | WS_VISIBLE);
    const HWND a = Create("A", WS_CHILD | WS_VISIBLE, root);
    const HWND b = Create("B", WS_CHILD | WS_VISIBLE, root);
    SetFocus(a);
    // Moving the focus from inside a handler puts the sent message at depth 1 and the focus
    // messages it causes at depth 2.
    constexpr UINT kMoveFocus = WM_APP + 5;
    TestWindows::SetHandler(
        [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            if (hwnd == root && message == kMoveFocus)
            {
                EXPECT_EQ(SetFocus(b), a);
                return 0;
            }
            return std::nullopt;
        });
    spy.Clear();
    SendMessage(root, kMoveFocus, 0, 0);
    EXPECT_TRUE(InOrder({Focus("A", WM_KILLFOCUS, b, 2), Focus("B", WM_SETFOCUS, a, 2)}));
    EXPECT_EQ(GetFocus(), b);
}

TEST_F(FocusTest, ANewWindowDestroyedOrDisabledDuringKillFocusLeavesNoFocus)
{
    for (const bool destroy : {true, false})
    {
        const HWND root = Create("Root", WS_POPUP | WS_VISIBLE);
        const HWND a = Create("A", WS_CHILD | WS_VISIBLE, root);
        const HWND b = Create("B", WS_CHILD | WS_VISIBLE, root);
        SetFocus(a);
        TestWindows::SetHandler(
            [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
            {
                // Acts in the gap after the old window is told and before the new one is, so
                // SetFocus has to check its target again after sending WM_KILLFOCUS.
                if (hwnd == a && message == WM_KILLFOCUS)
                {
                    if (destroy)
                    {
                        DestroyWindow(b);
                    }
                    else
                    {
                        EnableWindow(b, 0);
                    }
                }
                return std::nullopt;
            });
        spy.Clear();
        // The previous window is still returned, although the focus ends up nowhere.
        EXPECT_EQ(SetFocus(b), a);
        EXPECT_EQ(spy.Count("B", WM_SETFOCUS), 0) << (destroy ? "destroyed" : "disabled");
        EXPECT_EQ(GetFocus(), nullptr);
        // The handler refers to this round's variables, so it is removed before they go out of
        // scope.
        TestWindows::SetHandler(nullptr);
        DestroyWindow(root);
    }
}

TEST_F(FocusTest, FocusingIntoAnInactiveTopLevelWindowActivatesItFirst)
{
    const HWND first = Create("First", WS_POPUP | WS_VISIBLE);
    const HWND second = Create("Second", WS_POPUP | WS_VISIBLE);
    const HWND child = Create("Child", WS_CHILD | WS_VISIBLE, first);
    // The popup created last is the active one, so focusing into First needs an activation.
    ASSERT_EQ(GetActiveWindow(), second);
    EXPECT_EQ(GetFocus(), second) << "an activated window takes the focus";
    spy.Clear();
    SetFocus(child);
    auto activate = Expect("First", WM_ACTIVATE, 1);
    activate.wParam = WA_ACTIVE;
    // Activation first gives the focus to First itself, nested in WM_ACTIVATE at depth 2. Only
    // then does SetFocus move it on to the child, at depth 1.
    EXPECT_TRUE(
        InOrder({activate, Focus("Second", WM_KILLFOCUS, first, 2), Focus("First", WM_SETFOCUS, second, 2),
                 Focus("First", WM_KILLFOCUS, child, 1), Focus("Child", WM_SETFOCUS, first, 1)}));
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(GetFocus(), child);
    EnableWindow(second, 0);
    EXPECT_EQ(SetFocus(second), nullptr) << "a disabled window takes no focus";
    EXPECT_EQ(GetFocus(), child);
}

TEST_F(FocusTest, DestroyingATreeReleasesCaptureAndFocusFirstThenDestroysInOrder)
{
    const HWND p = Create("P", WS_POPUP | WS_VISIBLE);
    const HWND a = Create("A", WS_CHILD | WS_VISIBLE, p);
    const HWND a1 = Create("A1", WS_CHILD | WS_VISIBLE, a);
    Create("B", WS_CHILD | WS_VISIBLE, p);
    SetFocus(a1);
    SetCapture(a1);
    // Left unpumped, so it is still in the queue when its window is destroyed.
    PostMessage(a1, WM_APP, 0, 0);
    spy.Clear();
    DestroyWindow(p);
    auto captureChanged = Expect("A1", WM_CAPTURECHANGED, 1);
    captureChanged.lParam = 0;
    // WM_DESTROY runs from parent to child and WM_NCDESTROY from child to parent. Among siblings
    // B, created later, goes before A, so the second pass is B, A1, A, P.
    EXPECT_TRUE(InOrder({captureChanged, Focus("A1", WM_KILLFOCUS, nullptr, 1), Expect("P", WM_DESTROY, 1),
                         Expect("B", WM_DESTROY, 1), Expect("A", WM_DESTROY, 1), Expect("A1", WM_DESTROY, 1),
                         Expect("B", WM_NCDESTROY, 1), Expect("A1", WM_NCDESTROY, 1),
                         Expect("A", WM_NCDESTROY, 1), Expect("P", WM_NCDESTROY, 1)}));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    headless::Pump();
    EXPECT_EQ(spy.Count("A1", WM_APP), 0) << "its posted message is purged";
    EXPECT_NE(Create("P", WS_POPUP), p) << "handles are never reused";
}

TEST_F(FocusTest, AForeignWindowWhoseProgramHasTheFocusIsActiveWhenNoneOfOursIs)
{
    const std::uint64_t host = headless::CreateForeignWindow(RECT{0, 0, 300, 300});
    const HWND wrapper = WrapForeignWindow(host);
    // Creating a visible child in the wrapper activates nothing; the wrapper becomes active only
    // once its host is.
    Create("Editor", WS_CHILD | WS_VISIBLE, wrapper);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    headless::SetForeignActive(host, true);
    EXPECT_EQ(GetActiveWindow(), wrapper);
    // The host is still marked active here, so this shows that a window of our own takes
    // precedence.
    const HWND own = Create("Own", WS_POPUP | WS_VISIBLE);
    EXPECT_EQ(GetActiveWindow(), own);
}

TEST_F(FocusTest, FocusAndCaptureBelongToEachThread)
{
    const HWND here = Create("Here", WS_POPUP | WS_VISIBLE);
    SetFocus(here);
    SetCapture(here);
    std::thread other(
        [&]
        {
            // The new thread starts with no focus or capture, whatever the first thread holds.
            EXPECT_EQ(GetFocus(), nullptr);
            EXPECT_EQ(GetCapture(), nullptr);
            const HWND there = Create("There", WS_POPUP | WS_VISIBLE);
            EXPECT_EQ(GetFocus(), there);
            SetCapture(there);
        });
    // The thread leaves its window undestroyed, so the join must come first: the messages counted
    // below are sent as the thread ends.
    other.join();
    EXPECT_EQ(GetFocus(), here);
    EXPECT_EQ(GetCapture(), here);
    EXPECT_EQ(spy.Count("There", WM_CAPTURECHANGED), 1) << "the thread's end destroys its window";
    EXPECT_EQ(spy.Count("There", WM_KILLFOCUS), 1);
}
} // namespace
} // namespace wl::testing
