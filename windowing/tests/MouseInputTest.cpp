/*
 * Checks which window receives pointer input, in which coordinates and in what order. Tests place
 * windows at fixed screen positions, inject moves, clicks and wheel turns through the headless
 * backend, and pump so that they are dispatched; the spy's record is then compared with the
 * messages expected. Injected input only waits until it is pumped or retrieved, so where a test
 * pumps decides which moves merge and which state a press meets. Double clicks, hovering and part
 * turns of the wheel depend on the virtual clock.
 */
#include "windowing/core/MouseInput.h"
#include "windowing/core/Activation.h"
#include "windowing/core/Focus.h"
#include "windowing/core/ForeignWindow.h"
#include "windowing/core/HoverTracking.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/KeyboardInput.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/WindowTree.h"
#include "windowing/tests/LayerTestFixture.h"

#include <string>
#include <vector>

namespace wl::testing
{
namespace
{
// A second window class, needed because double clicks are a property of the class and the windows
// made by Create do not have it.
constexpr const char* kDoubleClickClass = "DoubleClickWindow";

// Adds windows that accept double clicks and two helpers, one that builds an expected mouse
// message and one that lists the button messages received.
class MouseInputTest : public LayerTest
{
protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        WNDCLASSEX windowClass;
        windowClass.style = CS_DBLCLKS;
        // The same procedure as the other test windows use, so the spy and the handlers see these
        // windows too.
        windowClass.lpfnWndProc = &TestWindows::Procedure;
        windowClass.lpszClassName = kDoubleClickClass;
        ASSERT_NE(RegisterClassEx(&windowClass), 0);
    }

    // Turns the rectangle's edges into a position and a size: 100, 0, 150, 50 becomes a 50 x 50
    // window at 100, 0.
    static HWND CreateDoubleClick(const char* name, RECT rect)
    {
        return CreateWindowEx(0, kDoubleClickClass, name, WS_POPUP | WS_VISIBLE, rect.left, rect.top,
                              rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, nullptr,
                              nullptr);
    }

    static headless::SpyExpectation Mouse(const char* window, UINT message, POINT client)
    {
        headless::SpyExpectation expectation = Expect(window, message, 1);
        // Mouse messages carry the client position in lParam, x in the low word and y in the high
        // word.
        expectation.lParam = MAKELPARAM(client.x, client.y);
        return expectation;
    }

    // The mouse messages (moves aside) dispatched so far, "window:message".
    std::vector<std::string> Buttons()
    {
        std::vector<std::string> found;
        for (const headless::SpyEntry& entry : spy.Entries())
        {
            const UINT message = entry.record.message;
            // Covers the button messages between WM_MOUSEMOVE, itself left out, and WM_MOUSELAST,
            // without the wheel. Entries marked as purged are skipped.
            if (!entry.purged && message > WM_MOUSEMOVE && message <= WM_MOUSELAST &&
                message != WM_MOUSEWHEEL)
            {
                // A left press on window A reads "A:513", as WM_LBUTTONDOWN is 0x0201.
                found.push_back(entry.record.window + ":" + std::to_string(message));
            }
        }
        return found;
    }
};

TEST_F(MouseInputTest, TheCaptorGetsEveryMouseMessageInItsOwnCoordinates)
{
    const HWND window = Create("W", WS_POPUP | WS_VISIBLE, nullptr, RECT{100, 100, 200, 200});
    Create("Other", WS_POPUP | WS_VISIBLE, nullptr, RECT{300, 100, 400, 200});
    TestWindows::SetHandler(
        [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            if (hwnd == window && message == WM_LBUTTONDOWN)
            {
                SetCapture(hwnd);
            }
            if (hwnd == window && message == WM_LBUTTONUP)
            {
                ReleaseCapture();
            }
            return std::nullopt;
        });
    headless::MoveTo(POINT{110, 120});
    headless::Button(0, true);
    headless::MoveTo(POINT{50, 330});
    // Not pumped since the move before, so the two merge and only this one is delivered. The
    // window starts at 100, 100, so screen point 320, 150 is 220, 50 to it, outside its own 100 x
    // 100 pixels.
    headless::MoveTo(POINT{320, 150});
    headless::Button(0, false);
    headless::Pump();
    auto setCursor = Expect("W", WM_SETCURSOR, 1);
    // WM_SETCURSOR holds the hit test result in its low word and the mouse message that caused it
    // in its high word.
    setCursor.lParam = MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN);
    auto lost = Expect("W", WM_CAPTURECHANGED, 2);
    // Zero means that no window takes the capture over; ReleaseCapture sends this while the
    // button-up message is still being handled.
    lost.lParam = 0;
    EXPECT_TRUE(
        InOrder({setCursor, Mouse("W", WM_LBUTTONDOWN, POINT{10, 20}),
                 Mouse("W", WM_MOUSEMOVE, POINT{220, 50}), Mouse("W", WM_LBUTTONUP, POINT{220, 50}), lost}))
        << "moves coalesce into the last one; the captor sees the point outside";
    // The pointer ended inside this window, so without the capture the move would have been its
    // own.
    EXPECT_EQ(spy.Count("Other", WM_MOUSEMOVE), 0);
    EXPECT_EQ(GetCapture(), nullptr);

    headless::MoveTo(POINT{120, 130});
    headless::Button(1, true);
    // The pointer moves on while the earlier events still wait. The press between the two moves
    // keeps them from merging, so the first one retrieved is still the one at 120, 130.
    headless::MoveTo(POINT{500, 500});
    MSG message;
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_MOUSEMOVE);
    EXPECT_EQ(GetMessagePos(), static_cast<DWORD>(MAKELPARAM(120, 130)))
        << "where the event happened, not where the pointer is now";
}

TEST_F(MouseInputTest, InputComesAfterPostedMessagesAndBeforeTheQuitMessage)
{
    const HWND window = Create("W", WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 100, 100});
    headless::MoveTo(POINT{10, 10});
    // Takes the move out of the queue, so that only the press and the release are left as input.
    headless::Pump();
    headless::Click();
    PostMessage(window, WM_APP + 1, 0, 0);
    PostQuitMessage(3);
    PostMessage(window, WM_APP + 2, 0, 0);
    std::vector<UINT> order;
    MSG message;
    // Retrieves without dispatching, as only the order counts. The click was made first but comes
    // after both posted messages, even the one posted after the quit.
    while (GetMessage(&message, nullptr, 0, 0) != 0)
    {
        order.push_back(message.message);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_APP + 1, WM_APP + 2, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_EQ(message.wParam, 3u);
}

TEST_F(MouseInputTest, CaptureMovesBetweenWindowsAndEndsWithTheCaptor)
{
    const HWND first = Create("First", WS_POPUP | WS_VISIBLE);
    const HWND second = Create("Second", WS_POPUP | WS_VISIBLE);
    // SetCapture returns the window that had the capture before, which is none at first.
    EXPECT_EQ(SetCapture(first), nullptr);
    spy.Clear();
    EXPECT_EQ(SetCapture(second), first);
    auto changed = Expect("First", WM_CAPTURECHANGED, 1);
    // The window losing the capture is told in lParam which one gains it.
    changed.lParam = reinterpret_cast<LPARAM>(second);
    EXPECT_TRUE(InOrder({changed}));
    spy.Clear();
    DestroyWindow(second);
    changed = Expect("Second", WM_CAPTURECHANGED, 1);
    changed.lParam = 0;
    // The captor hears of the loss before its WM_DESTROY, while it can still clean up after a
    // drag.
    EXPECT_TRUE(InOrder({changed, Expect("Second", WM_DESTROY, 1)}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MouseInputTest, DoubleClicksNeedTheClassTheTimeAndThePlace)
{
    const struct
    {
        std::uint64_t pause;
        int dx;
        bool otherWindow;
        bool doubleClickClass;
        UINT second;
        const char* what;
    } cases[] = {
        {500, 4, false, true, WM_LBUTTONDBLCLK, "within 500 ms and 4 px"},
        {501, 0, false, true, WM_LBUTTONDOWN, "501 ms is too late"},
        {0, 5, false, true, WM_LBUTTONDOWN, "5 px is too far"},
        {0, 0, true, true, WM_LBUTTONDOWN, "another window"},
        {0, 0, false, false, WM_LBUTTONDOWN, "a class without CS_DBLCLKS"},
    };
    for (const auto& testCase : cases)
    {
        const HWND a = testCase.doubleClickClass
                           ? CreateDoubleClick("A", RECT{0, 0, 50, 50})
                           : Create("A", WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 50, 50});
        const HWND b = CreateDoubleClick("B", RECT{100, 0, 150, 50});
        spy.Clear();
        headless::MoveTo(POINT{20, 20});
        headless::Click();
        // Dispatched before the clock moves, so that the pause lies wholly between the two clicks.
        headless::Pump();
        headless::AdvanceClock(testCase.pause);
        // Window B begins at x = 100, so 120 is inside it; otherwise the second press is dx pixels
        // to the right of the first.
        headless::MoveTo(testCase.otherWindow ? POINT{120, 20} : POINT{20 + testCase.dx, 20});
        headless::Button(0, true);
        headless::Pump();
        const std::string window = testCase.otherWindow ? "B:" : "A:";
        EXPECT_EQ(Buttons(), (std::vector<std::string>{"A:" + std::to_string(WM_LBUTTONDOWN),
                                                       "A:" + std::to_string(WM_LBUTTONUP),
                                                       window + std::to_string(testCase.second)}))
            << testCase.what;
        // Lets the button go, so that the next case begins with it up.
        headless::Button(0, false);
        headless::Pump();
        DestroyWindow(a);
        DestroyWindow(b);
    }
}

TEST_F(MouseInputTest, AThirdPressStartsOver)
{
    CreateDoubleClick("A", RECT{0, 0, 50, 50});
    headless::MoveTo(POINT{20, 20});
    for (int click = 0; click < 3; ++click)
    {
        // Time and place never change, so the third press could pair with the second if a double
        // click did not use up both of its presses.
        headless::Click();
    }
    headless::Pump();
    const auto name = [](UINT message) { return "A:" + std::to_string(message); };
    EXPECT_EQ(Buttons(),
              (std::vector<std::string>{name(WM_LBUTTONDOWN), name(WM_LBUTTONUP), name(WM_LBUTTONDBLCLK),
                                        name(WM_LBUTTONUP), name(WM_LBUTTONDOWN), name(WM_LBUTTONUP)}));
}

TEST_F(MouseInputTest, TransparentHitsPassThePressBelowAndHiddenOrDisabledWindowsAreNeverAsked)
{
    const HWND parent = Create("Below", WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 200, 200});
    const HWND top = Create("Top", WS_CHILD | WS_VISIBLE, parent, RECT{0, 0, 100, 100});
    Create("Hidden", WS_CHILD, parent, RECT{0, 0, 100, 100});
    // This window and the hidden one were created after "Top" and so lie above it at the same
    // place; they would be asked first if they were asked at all.
    Create("Disabled", WS_CHILD | WS_VISIBLE | WS_DISABLED, parent, RECT{0, 0, 100, 100});
    TestWindows::SetHandler(
        [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            if (hwnd == top && message == WM_NCHITTEST)
            {
                return HTTRANSPARENT;
            }
            return std::nullopt;
        });
    spy.Clear();
    headless::MoveTo(POINT{30, 40});
    headless::Button(0, true);
    headless::Pump();
    auto hitTest = Expect("Top", WM_NCHITTEST, 1);
    // WM_NCHITTEST carries screen coordinates, which here equal the client ones because the parent
    // is at 0, 0.
    hitTest.lParam = MAKELPARAM(30, 40);
    EXPECT_TRUE(InOrder({hitTest, Expect("Below", WM_NCHITTEST, 1), Expect("Below", WM_SETCURSOR, 1),
                         Mouse("Below", WM_LBUTTONDOWN, POINT{30, 40})}));
    EXPECT_EQ(spy.Count("Hidden", WM_NCHITTEST) + spy.Count("Disabled", WM_NCHITTEST), 0);
    EXPECT_EQ(spy.Count("Top", WM_LBUTTONDOWN), 0);
    // The 0x8000 bit is set while a key is down. GetAsyncKeyState reads the present state,
    // GetKeyState the one belonging to the last input message retrieved, so the pump above matters
    // for the second.
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0x8000) << "the button is physically down";
    EXPECT_EQ(GetAsyncKeyState(VK_RBUTTON), 0);
    EXPECT_EQ(GetKeyState(VK_LBUTTON) & 0x8000, 0x8000) << "and so as of the press removed";
}

TEST_F(MouseInputTest, HoverAfterTheRestTimeAndLeaveWhenEnteringAChild)
{
    const HWND parent = Create("Parent", WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 200, 200});
    Create("Child", WS_CHILD | WS_VISIBLE, parent, RECT{100, 100, 150, 150});
    TestWindows::SetHandler(
        [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            // Asks again on each move, as one request gives at most one hover and one leave
            // message.
            if (hwnd == parent && message == WM_MOUSEMOVE)
            {
                TRACKMOUSEEVENT track;
                track.dwFlags = TME_HOVER | TME_LEAVE;
                track.hwndTrack = hwnd;
                TrackMouseEvent(&track);
            }
            return std::nullopt;
        });
    headless::MoveTo(POINT{20, 20});
    headless::Pump();
    headless::MoveTo(POINT{22, 21});
    headless::Pump();
    // The request leaves the hover time at its default. 399 ms must not be enough, and the one
    // added below reaches 400.
    headless::AdvanceClock(399);
    headless::Pump();
    EXPECT_EQ(spy.Count("Parent", WM_MOUSEHOVER), 0);
    headless::AdvanceClock(1);
    headless::Pump();
    EXPECT_EQ(spy.Count("Parent", WM_MOUSEHOVER), 1) << "a move within 4 x 4 px keeps the rest";
    // Without a further move nothing renews the request, so resting longer brings no second hover.
    headless::AdvanceClock(1000);
    headless::Pump();
    EXPECT_EQ(spy.Count("Parent", WM_MOUSEHOVER), 1) << "one hover per call";
    EXPECT_EQ(spy.Count("Parent", WM_MOUSELEAVE), 0);
    // Still inside the parent's rectangle but over its child, which counts as leaving the parent.
    // The parent must hear of it before the child gets its first move.
    headless::MoveTo(POINT{120, 120});
    headless::Pump();
    auto leave = Expect("Parent", WM_MOUSELEAVE, 1);
    leave.lParam = 0;
    EXPECT_TRUE(InOrder({leave, Expect("Child", WM_MOUSEMOVE, 1)}));
    EXPECT_EQ(spy.Count("Parent", WM_MOUSELEAVE), 1);
}

TEST_F(MouseInputTest, TheWheelDeliversWholeNotchesToItsTargetAndBubbles)
{
    const HWND parent = Create("Parent", WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 200, 200});
    const HWND child = Create("Child", WS_CHILD | WS_VISIBLE, parent, RECT{0, 0, 100, 100});
    const HWND focus = Create("Focus", WS_POPUP | WS_VISIBLE, nullptr, RECT{500, 500, 600, 600});
    const HWND captor = Create("Captor", WS_POPUP | WS_VISIBLE, nullptr, RECT{700, 500, 800, 600});
    TestWindows::SetHandler(
        [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            // The child leaves the wheel unhandled, so its default handling passes the message up;
            // the other windows handle it, which ends the bubbling there.
            if (message == WM_MOUSEWHEEL && hwnd != child)
            {
                return 0;
            }
            return std::nullopt;
        });
    const auto deltas = [&](const char* window)
    {
        std::vector<int> found;
        for (const headless::SpyEntry& entry : spy.Entries())
        {
            if (entry.record.message == WM_MOUSEWHEEL && entry.record.window == window)
            {
                found.push_back(GET_WHEEL_DELTA_WPARAM(entry.record.wParam));
            }
        }
        return found;
    };
    const struct
    {
        std::vector<int> raw;
        std::uint64_t pauseBeforeLast;
        std::vector<int> delivered;
    } cases[] = {
        {{120}, 0, {120}},
        {{-240}, 0, {-240}},
        {{60, 60}, 0, {120}},
        {{30, 30, 30}, 500, {}},
        {{100, 100, 100}, 0, {120, 120}},
        {{-50, 290}, 0, {240}},
    };
    headless::MoveTo(POINT{50, 50});
    for (const auto& testCase : cases)
    {
        spy.Clear();
        // Lets a part notch left by the case before lapse. The 90 left by the three turns of 30
        // would otherwise raise the next 300 to 390 and deliver three notches instead of two.
        headless::AdvanceClock(1000);
        for (std::size_t i = 0; i < testCase.raw.size(); ++i)
        {
            if (i + 1 == testCase.raw.size())
            {
                headless::AdvanceClock(testCase.pauseBeforeLast);
            }
            headless::Wheel(testCase.raw[i]);
            headless::Pump();
        }
        EXPECT_EQ(deltas("Child"), testCase.delivered) << ::testing::PrintToString(testCase.raw);
        EXPECT_EQ(deltas("Parent"), testCase.delivered) << "unhandled, it bubbles to the parent";
    }

    const struct
    {
        POINT pointer;
        bool capture;
        const char* target;
    } routes[] = {
        {POINT{50, 50}, false, "Child"},
        {POINT{50, 50}, true, "Captor"},
        {POINT{1500, 900}, false, "Focus"},
    };
    SetFocus(focus);
    for (const auto& route : routes)
    {
        spy.Clear();
        if (route.capture)
        {
            SetCapture(captor);
        }
        headless::MoveTo(route.pointer);
        headless::Wheel(120);
        headless::Pump();
        EXPECT_EQ(deltas(route.target), std::vector<int>{120}) << route.target;
        // The capture would otherwise still be held on the next route and send its wheel message
        // to the captor.
        ReleaseCapture();
    }
}

TEST_F(MouseInputTest, APressOnADisabledOwnerRaisesItsEnabledPopup)
{
    const HWND owner = Create("Owner", WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 400, 400});
    const HWND popup = Create("Popup", WS_POPUP | WS_VISIBLE, owner, RECT{500, 0, 600, 100});
    const HWND other = Create("Other", WS_POPUP | WS_VISIBLE, nullptr, RECT{700, 0, 800, 100});
    EXPECT_EQ(GetLastActivePopup(owner), popup);
    EnableWindow(owner, 0);
    // Takes the activation away from the popup, so that its return must come from the press on the
    // disabled owner.
    SetFocus(other);
    EXPECT_EQ(GetActiveWindow(), other);
    spy.Clear();
    headless::MoveTo(POINT{50, 50});
    headless::Click();
    headless::Pump();
    EXPECT_EQ(spy.Count("Owner", WM_LBUTTONDOWN), 0);
    EXPECT_EQ(GetActiveWindow(), popup);
    // GW_HWNDFIRST gives the top-most window on the owner's level, which has to be the popup even
    // though "Other" was created later.
    EXPECT_EQ(GetWindow(owner, GW_HWNDFIRST), popup) << "raised above every other window";
    DestroyWindow(popup);
    // With no popup left, the owner itself is the answer.
    EXPECT_EQ(GetLastActivePopup(owner), owner);
}

TEST_F(MouseInputTest, ADisabledForeignWindowBlocksTheWindowsEmbeddedInIt)
{
    const std::uint64_t host = headless::CreateForeignWindow(RECT{0, 0, 300, 300});
    const HWND wrapper = WrapForeignWindow(host);
    Create("Editor", WS_CHILD | WS_VISIBLE, wrapper, RECT{0, 0, 200, 200});
    headless::MoveTo(POINT{20, 20});
    headless::Click();
    headless::Pump();
    // Shows that the click arrives while the host is enabled, so the unchanged count below is due
    // to the disabling alone.
    EXPECT_EQ(spy.Count("Editor", WM_LBUTTONDOWN), 1);
    // The editor itself stays enabled; a disabled window higher up is enough to keep input from
    // it.
    EnableWindow(wrapper, 0);
    headless::Click();
    headless::Wheel(120);
    headless::Pump();
    EXPECT_EQ(spy.Count("Editor", WM_LBUTTONDOWN), 1);
    EXPECT_EQ(spy.Count("Editor", WM_MOUSEWHEEL), 0);
}
// Two editors in host windows at the same place: the layer's order of its
// top-level windows need not be what the screen shows, so the window the
// system delivered the input to tells which editor the user clicked (and
// wheeled); input it does not name goes to the layer's top-most window.
TEST_F(MouseInputTest, PointerInputGoesToTheTreeOfTheWindowTheSystemDeliveredItTo)
{
    const HWND first = WrapForeignWindow(headless::CreateForeignWindow(RECT{0, 0, 300, 300}));
    const HWND firstEditor = Create("First", WS_CHILD | WS_VISIBLE, first, RECT{0, 0, 200, 200});
    Create("Second", WS_CHILD | WS_VISIBLE,
           WrapForeignWindow(headless::CreateForeignWindow(RECT{0, 0, 300, 300})), RECT{0, 0, 200, 200});
    headless::MoveTo(POINT{20, 20});
    headless::Click();
    headless::Pump();
    ASSERT_EQ(spy.Count("Second", WM_LBUTTONDOWN), 1) << "the layer's top-most window";
    // From here on the input names the first editor's window as its receiver, although the second
    // tree lies above it in the layer's order.
    headless::DeliverPointerTo(firstEditor);
    headless::MoveTo(POINT{21, 21});
    headless::Click();
    headless::Wheel(120);
    headless::Pump();
    EXPECT_EQ(spy.Count("First", WM_LBUTTONDOWN), 1);
    EXPECT_EQ(spy.Count("First", WM_MOUSEWHEEL), 1);
    EXPECT_EQ(spy.Count("Second", WM_LBUTTONDOWN), 1);
    // Goes back to input that names no window.
    headless::DeliverPointerTo(nullptr);
}
} // namespace
} // namespace wl::testing
