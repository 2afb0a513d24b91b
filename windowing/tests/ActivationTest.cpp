/*
 * Checks which show, hide and destroy calls move the activation between windows, and in what order
 * the windows hear of it. Activate and Expect build the expected messages, InOrder checks their
 * order and Count shows that a message did not come. GetActiveWindow then confirms the state left
 * behind. The spy is cleared before a step whose messages are counted or ordered on their own.
 */
#include "windowing/core/Activation.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/WindowTree.h"
#include "windowing/tests/LayerTestFixture.h"

namespace wl::testing
{
namespace
{
using Activation = LayerTest;

// The state is compared with the whole wParam, so the high word, the minimised flag, must be 0.
// The other window, which gains or loses the activation, is in lParam. Depth 1 means the message
// is not nested in another dispatch.
headless::SpyExpectation Activate(const char* window, WORD state, HWND other)
{
    headless::SpyExpectation expectation;
    expectation.window = window;
    expectation.message = WM_ACTIVATE;
    expectation.depth = 1;
    expectation.wParam = state;
    expectation.lParam = reinterpret_cast<LPARAM>(other);
    return expectation;
}

TEST_F(Activation, ShowingATopLevelWindowActivatesItAndDeactivatesTheOldOne)
{
    // Created visible, so the show and the activation are already recorded during Create; clearing
    // the spy here would lose them.
    const HWND first = Create("A", WS_VISIBLE);
    auto shown = Expect("A", WM_SHOWWINDOW, 1);
    EXPECT_TRUE(InOrder({shown, Activate("A", WA_ACTIVE, nullptr)}));
    EXPECT_EQ(GetActiveWindow(), first);

    const HWND second = Create("B");
    spy.Clear();
    ShowWindow(second, SW_SHOW);
    EXPECT_TRUE(InOrder({Expect("B", WM_SHOWWINDOW, 1), Activate("A", WA_INACTIVE, second),
                         Activate("B", WA_ACTIVE, first)}));
    EXPECT_EQ(GetActiveWindow(), second);

    spy.Clear();
    ShowWindow(first, SW_SHOW);
    EXPECT_TRUE(InOrder({Activate("B", WA_INACTIVE, first), Activate("A", WA_ACTIVE, second)}))
        << "an already visible window is activated too";
    spy.Clear();
    ShowWindow(first, SW_SHOW);
    EXPECT_EQ(spy.Count("A", WM_ACTIVATE), 0) << "the active window is not activated again";

    // B is still visible, yet hiding the active A does not hand the activation to it: lParam is
    // null and no window is active.
    spy.Clear();
    ShowWindow(first, SW_HIDE);
    EXPECT_TRUE(InOrder({Expect("A", WM_SHOWWINDOW, 1), Activate("A", WA_INACTIVE, nullptr)}));
    EXPECT_EQ(GetActiveWindow(), nullptr);

    ShowWindow(second, SW_SHOW);
    // A is hidden by now, and destroying the active B again leaves no active window.
    DestroyWindow(second);
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(Activation, OnlySwShowOfAnOwnTopLevelWindowActivates)
{
    const HWND active = Create("Active", WS_VISIBLE);
    const HWND parent = Create("Parent");
    const HWND child = Create("Child", WS_CHILD, parent);
    const HWND popup = Create("Popup", WS_POPUP, active);
    const HWND messageOnly = Create("MessageOnly", WS_OVERLAPPED, HWND_MESSAGE);
    // Each case must leave the first window active: the popup because of its command, the child
    // and the message-only window in spite of SW_SHOW.
    const struct
    {
        HWND window;
        int command;
    } cases[] = {
        {popup, SW_SHOWNOACTIVATE},
        {popup, SW_SHOWNA},
        {child, SW_SHOW},
        {messageOnly, SW_SHOW},
    };
    for (const auto& c : cases)
    {
        spy.Clear();
        ShowWindow(c.window, c.command);
        EXPECT_EQ(GetActiveWindow(), active) << c.command;
        EXPECT_EQ(spy.Count("Active", WM_ACTIVATE), 0) << c.command;
        // Hides the window again, since the popup occurs in two cases and each should start from a
        // hidden window.
        ShowWindow(c.window, SW_HIDE);
    }
    // The same popup does become active with SW_SHOW, so in the cases above the command made the
    // difference.
    ShowWindow(popup, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), popup) << "an owned popup is a top-level window";
}

TEST_F(Activation, AWindowDestroyedByTheDeactivatedOneIsNeverActivated)
{
    const HWND first = Create("A", WS_VISIBLE);
    const HWND second = Create("B");
    TestWindows::SetHandler(
        [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT>
        {
            // Destroys B in the gap between A losing the activation and B gaining it.
            if (hwnd == first && message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE)
            {
                DestroyWindow(second);
            }
            return std::nullopt;
        });
    spy.Clear();
    ShowWindow(second, SW_SHOW);
    // The destroy runs inside A's handler, which is at depth 1, so B's WM_NCDESTROY is recorded at
    // depth 2.
    EXPECT_TRUE(InOrder({Activate("A", WA_INACTIVE, second), Expect("B", WM_NCDESTROY, 2)}));
    EXPECT_EQ(spy.Count("B", WM_ACTIVATE), 0);
    // A has already been deactivated and B is gone, so neither may be reported as active.
    EXPECT_EQ(GetActiveWindow(), nullptr);
}
} // namespace
} // namespace wl::testing
