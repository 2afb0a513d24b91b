/*
 * Runs modal message boxes on the headless backend and checks their answers, their effect on the
 * owner, their painting and their placement. A box blocks its caller, so a test installs a handler
 * and posts kInsideBox to the parent first; the box's own loop dispatches that message, and the
 * handler then inspects the box and injects the input that ends it. Where nothing inside needs a
 * look, an automatic answer is queued instead. Either way the preparation must come before
 * MessageBox or MessageBoxEx is called. Time-outs run on the virtual clock, so a test has to
 * advance it to reach one.
 */
#include "windowing/dialogs/MessageBox.h"
#include "windowing/core/Activation.h"
#include "windowing/core/ForeignWindow.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/Layer.h"
#include "windowing/core/Monitors.h"
#include "windowing/core/UpdateRegion.h"
#include "windowing/dialogs/MessageBoxAnswers.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/headless/HeadlessBackend.h"
#include "windowing/headless/MessageBoxAutoAnswer.h"
#include "windowing/tests/ControlTestFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace wl::testing
{
namespace
{
// Posted to the parent before a box opens, so it stays queued until the box's loop retrieves it
// and marks a moment when the box is up.
constexpr UINT kInsideBox = WM_APP + 3;

// Keeps what the handler saw inside the box in members, because the box is already destroyed when
// Show returns and the test makes its checks.
class MessageBoxes : public ControlTest
{
protected:
    // Shows a box owned by the parent; the step runs inside the box's loop
    // with the box active.
    int Show(const std::function<void(HWND box)>& step, const char* customButtons = nullptr,
             UINT timeoutSeconds = 0, HWND owner = nullptr)
    {
        // The handler refers to the caller's step without copying it, which holds because the one
        // kInsideBox message posted below is dispatched before MessageBoxEx returns.
        TestWindows::SetHandler(
            [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
            {
                if (hwnd == parent && message == kInsideBox)
                {
                    box = GetActiveWindow();
                    ownerEnabledInside = IsWindowEnabled(parent) != 0;
                    step(box);
                    return 0;
                }
                return std::nullopt;
            });
        // Has to be posted before the next call, which does not return until the box has ended.
        PostMessage(parent, kInsideBox, 0, 0);
        MESSAGEBOXPARAMS params;
        params.customButtons = customButtons;
        params.timeoutSeconds = timeoutSeconds;
        // A null owner is replaced by the parent here, so a test of what a null owner means has to
        // call MessageBox itself.
        return MessageBoxEx(owner != nullptr ? owner : parent, "Something happened.\nSecond line.", "Box",
                            MB_ICONWARNING | 0x20000000, params);
    }

    // Takes every child of the box as a button and returns them in order of creation, so index 0
    // is the first label given. The size checks in the tests therefore also fail if the box gains
    // a child of another kind.
    static std::vector<HWND> Buttons(HWND box)
    {
        std::vector<HWND> buttons;
        for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        {
            buttons.push_back(child);
        }
        // Children are listed top-most first: the last created comes first.
        return std::vector<HWND>(buttons.rbegin(), buttons.rend());
    }

    // Only injects the press and the release; whichever loop runs next, normally the box's,
    // retrieves them.
    static void Press(UINT key)
    {
        headless::Key(key, true);
        headless::Key(key, false);
    }

    // Left set after the box has gone, so that a test can ask whether the handle still names a
    // window.
    HWND box = nullptr;
    // Starts as true, so a step that never ran fails the check for a disabled owner.
    bool ownerEnabledInside = true;
};

// The answer depends on a button's position and not on its label: the third button reads "Cancel"
// but answers ID_CUSTOM_BUTTON_FIRST + 2, not IDCANCEL. Quotes in a label are kept as they are.
TEST_F(MessageBoxes, CustomButtonsAnswerTheirNumbers)
{
    for (int button = 0; button < 4; ++button)
    {
        SCOPED_TRACE(button);
        const int answer = Show(
            [&](HWND shown)
            {
                const std::vector<HWND> buttons = Buttons(shown);
                // A failed ASSERT returns from this lambda only, not from the test, and needs the
                // lambda to return void.
                ASSERT_EQ(buttons.size(), 4u);
                EXPECT_EQ(Text(buttons[0]), "Yes");
                EXPECT_EQ(Text(buttons[3]), "Later \"maybe\"");
                RECT rect;
                GetClientRect(buttons[static_cast<std::size_t>(button)], &rect);
                // A client rectangle starts at 0, 0, so half of right and bottom is the middle of
                // the button.
                headless::MoveToClient(buttons[static_cast<std::size_t>(button)],
                                       POINT{rect.right / 2, rect.bottom / 2});
                headless::Click();
            },
            "Yes\nNo\nCancel\nLater \"maybe\"");
        EXPECT_EQ(answer, ID_CUSTOM_BUTTON_FIRST + button);
        EXPECT_FALSE(ownerEnabledInside);
        // The owner must be usable again and the box destroyed by the time the answer is returned.
        EXPECT_NE(IsWindowEnabled(parent), 0);
        EXPECT_EQ(IsWindow(box), 0);
    }
}

// Each case opens one box and ends it without a mouse click. Escape and WM_CLOSE give IDCANCEL
// when there are custom buttons, although none of them has that number, but IDOK on a plain box,
// whose only button is OK.
TEST_F(MessageBoxes, KeysCloseAndTimeOutAnswer)
{
    struct Case
    {
        const char* name;
        const char* buttons;
        UINT timeout;
        std::function<void(HWND)> step;
        int answer;
    };
    const Case cases[] = {
        {"Escape with custom buttons", "A\nB", 0, [](HWND) { Press(VK_ESCAPE); }, IDCANCEL},
        {"Enter picks the first custom button", "A\nB", 0, [](HWND) { Press(VK_RETURN); },
         ID_CUSTOM_BUTTON_FIRST},
        {"close with custom buttons", "A\nB", 0, [](HWND shown) { PostMessage(shown, WM_CLOSE, 0, 0); },
         IDCANCEL},
        {"Escape on a plain box", nullptr, 0, [](HWND) { Press(VK_ESCAPE); }, IDOK},
        {"close on a plain box", nullptr, 0, [](HWND shown) { PostMessage(shown, WM_CLOSE, 0, 0); }, IDOK},
        {"the time-out on the layer clock", "A", 3, [](HWND) { headless::AdvanceClock(3000); }, ID_TIMEOUT},
        {"a time-out past a day is cut to a day, never wrapped", "A", 4294968,
         [](HWND)
         {
             // 4294968 seconds are 4,294,968,000 ms, which is 704 more than 32 bits can hold. A
             // wrapped time-out would be due after 704 ms, so this one second would end the box
             // with ID_TIMEOUT.
             headless::AdvanceClock(1000);
             // Dispatches any timer that is already due before Escape is pressed, so a time-out
             // that came too early would decide the answer.
             headless::Pump();
             Press(VK_ESCAPE);
         },
         IDCANCEL},
        {"not before the time-out", "A", 3,
         [](HWND)
         {
             // One millisecond short of the three seconds, so the box must still be open to take
             // the Escape.
             headless::AdvanceClock(2999);
             headless::Pump();
             Press(VK_ESCAPE);
         },
         IDCANCEL},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(Show(test.step, test.buttons, test.timeout), test.answer);
    }
}

// A quit posted while the box is open ends it with 0, which is no button's number, and must not be
// swallowed: the caller's loop still has to see it with its exit code 3.
TEST_F(MessageBoxes, AQuitEndsTheBoxAndReachesTheOuterLoop)
{
    // Drops what was recorded before, so that the order checked below starts with the box's
    // creation.
    spy.Clear();
    EXPECT_EQ(Show([](HWND) { PostQuitMessage(3); }), 0);
    MSG message;
    EXPECT_EQ(GetMessage(&message, nullptr, 0, 0), 0);
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_NE(IsWindowEnabled(parent), 0);
    // The two WM_ENABLE expectations differ only in wParam, 0 for disabling and 1 for enabling.
    headless::SpyExpectation disabled = Expect("P", WM_ENABLE);
    disabled.wParam = 0;
    headless::SpyExpectation enabled = Expect("P", WM_ENABLE);
    enabled.wParam = 1;
    // The owner is enabled before the box is destroyed. A disabled window cannot take the
    // activation, so the other order would let it go to some other window.
    EXPECT_TRUE(InOrder({Expect("Box", WM_CREATE), disabled, Expect("P", kInsideBox, 1), enabled,
                         Expect("Box", WM_DESTROY)}));
}

TEST_F(MessageBoxes, ANullOwnerIsTheActiveWindowsLastActivePopup)
{
    const HWND popup = Create("Q", WS_POPUP | WS_CAPTION, parent, RECT{10, 10, 110, 60});
    ShowWindow(popup, SW_SHOW);
    headless::Pump();
    ShowWindow(parent, SW_SHOW);
    // The parent and not the popup has to be active here; otherwise the popup would be the owner
    // simply for being the active window.
    ASSERT_EQ(GetActiveWindow(), parent);
    HWND owner = nullptr;
    bool popupEnabled = true;
    TestWindows::SetHandler(
        [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            if (hwnd == parent && message == kInsideBox)
            {
                // The box is the active window at this point, so its GW_OWNER is the owner that
                // was chosen for the null handle.
                owner = GetWindow(GetActiveWindow(), GW_OWNER);
                popupEnabled = IsWindowEnabled(popup) != 0;
                Press(VK_RETURN);
                return 0;
            }
            return std::nullopt;
        });
    PostMessage(parent, kInsideBox, 0, 0);
    EXPECT_EQ(MessageBox(nullptr, "text", "caption", MB_ICONERROR), IDOK);
    EXPECT_EQ(owner, popup);
    EXPECT_FALSE(popupEnabled);
}
// Closes a box and then an owned popup over a parent whose edit control has the focus, and proves
// the focus by typing into the control instead of trusting GetFocus alone.
TEST_F(MessageBoxes, TheOwnerIsActiveAgainWithItsFocusWhenABoxOrAPopupGoes)
{
    const HWND edit = Control("Edit", "", 0, RECT{10, 10, 200, 34});
    const std::function<void()> closes[] = {
        [&]
        {
            headless::AutoAnswerMessageBox(IDOK);
            EXPECT_EQ(MessageBox(parent, "Saved.", "Box", MB_OK), IDOK);
        },
        [&]
        {
            const HWND popup = Create("Q", WS_POPUP | WS_CAPTION | WS_VISIBLE, parent, RECT{10, 10, 110, 60});
            // Unless the popup took the activation, destroying it would show nothing about giving
            // it back.
            ASSERT_EQ(GetActiveWindow(), popup);
            DestroyWindow(popup);
        }};
    // Grows with each round, "abc" and then "abcabc", so the check also fails if the second typing
    // replaces the first text.
    std::string typed;
    for (const auto& close : closes)
    {
        ASSERT_EQ(GetActiveWindow(), parent);
        SetFocus(edit);
        close();
        EXPECT_EQ(GetActiveWindow(), parent);
        EXPECT_EQ(GetFocus(), edit);
        headless::TypeText("abc");
        headless::Pump();
        typed += "abc";
        EXPECT_EQ(Text(edit), typed);
    }
}

TEST_F(MessageBoxes, AutomaticAnswersActAsTheUserWould)
{
    MESSAGEBOXPARAMS params;
    params.customButtons = "A\nB";
    params.timeoutSeconds = 60;
    // Four answers for the four boxes below, used up in the order they were queued, one for each
    // box.
    headless::AutoAnswerMessageBox(ID_CUSTOM_BUTTON_FIRST + 1);
    headless::AutoAnswerMessageBox(ID_TIMEOUT);
    headless::AutoAnswerMessageBox(IDCANCEL);
    headless::AutoAnswerMessageBox(IDCANCEL);
    EXPECT_EQ(MessageBoxEx(parent, "t", "c", 0, params), ID_CUSTOM_BUTTON_FIRST + 1);
    EXPECT_EQ(MessageBoxEx(parent, "t", "c", 0, params), ID_TIMEOUT);
    EXPECT_EQ(MessageBoxEx(parent, "t", "c", 0, params), IDCANCEL);
    EXPECT_EQ(MessageBox(parent, "t", "c", MB_OK), IDOK) << "a plain box has no cancel";
    // Only the first answer presses the button labelled "B"; the time-out and the cancels must end
    // their boxes without clicking it.
    EXPECT_EQ(spy.Count("B", BM_CLICK), 1);
}
TEST_F(MessageBoxes, WithoutABackEndTheBoxEndsAtOnceUnanswered)
{
    SelectBackend(nullptr);
    const int answer = MessageBox(parent, "Nobody sees this.", "Box", MB_OK);
    // Selected again before the checks, so that they and the fixture's tear-down run with a back
    // end.
    headless::UseHeadlessBackend();
    EXPECT_EQ(answer, 0);
    EXPECT_NE(IsWindowEnabled(parent), 0) << "the owner is enabled again";
}

TEST_F(MessageBoxes, TheIconIsDrawnInItsColourBesideTheText)
{
    // Opens a box of the given style and returns how many of its pixels have exactly the icon's
    // red. The count starts at -1, so a handler that never ran satisfies neither check below.
    const auto count = [&](UINT style)
    {
        int red = -1;
        TestWindows::SetHandler(
            [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
            {
                if (hwnd == parent && message == kInsideBox)
                {
                    const HWND shown = GetActiveWindow();
                    // The box has to be painted before its pixels are counted.
                    UpdateWindow(shown);
                    headless::Pump();
                    red = headless::Snapshot(shown).CountPixels(nullptr, [](COLORREF colour)
                                                                { return colour == RGB(200, 30, 30); });
                    PostMessage(shown, WM_CLOSE, 0, 0);
                    return 0;
                }
                return std::nullopt;
            });
        PostMessage(parent, kInsideBox, 0, 0);
        EXPECT_EQ(MessageBox(parent, "Failed.", "Error", style), IDOK);
        return red;
    };
    // More than half of a 32 x 32 square, 512 pixels, must be red, which leaves room for the
    // icon's mark and corners. The box without an icon shows that nothing else in it uses this
    // red.
    EXPECT_GT(count(MB_ICONERROR), 32 * 32 / 2);
    EXPECT_EQ(count(MB_OK), 0);
}
TEST_F(MessageBoxes, ABoxBelongsToWhereTheUserWorksAndStaysInsideTheWorkArea)
{
    ShowWindow(parent, SW_HIDE);
    // A host's window reaching past the screen's top-left corner, an editor
    // embedded in it, and none of our windows active.
    const std::uint64_t host = headless::CreateForeignWindow(RECT{-300, -200, 300, 200});
    // Gives the host a handle of the layer, so that the editor can be created as its child.
    const HWND wrapper = WrapForeignWindow(host);
    const HWND editor = Create("Editor", WS_CHILD | WS_VISIBLE, wrapper, RECT{0, 0, 600, 400});
    const HWND offScreen = Create("Off", WS_POPUP | WS_VISIBLE, nullptr, RECT{-500, -400, -100, -100});
    ShowWindow(offScreen, SW_HIDE);
    ASSERT_EQ(GetActiveWindow(), nullptr);
    // The editor starts at -300, -200 on the screen, so its client point 400, 300 is screen point
    // 100, 100, which is visible.
    headless::MoveToClient(editor, POINT{400, 300});
    headless::Click();
    headless::Pump();
    MONITORINFO primary;
    ASSERT_NE(GetMonitorInfo(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &primary), 0);
    const RECT work = primary.rcWork;

    struct Case
    {
        const char* name;
        HWND given;
        HWND owner;
    };
    // The editor is a child window, so the owner expected for it is the wrapper at the top of its
    // tree. The host's middle is the screen's corner 0, 0, so a box centred on it would stick out
    // to the left and above.
    const Case cases[] = {
        {"no owner given: the editor the user clicked into", nullptr, wrapper},
        {"an owner off the screen", offScreen, offScreen},
    };
    // Empties the record of boxes shown earlier, so that each case below finds exactly its own.
    detail::TakeShownMessageBoxes();
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        headless::AutoAnswerMessageBox(IDOK);
        EXPECT_EQ(
            MessageBox(test.given, "Could not load data from file x.wav.", "Load File Error", MB_ICONERROR),
            IDOK);
        const std::vector<detail::ShownMessageBox> shown = detail::TakeShownMessageBoxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].owner, test.owner);
        EXPECT_EQ(shown[0].text, "Could not load data from file x.wav.");
        const RECT& box = shown[0].rect;
        EXPECT_GE(box.left, work.left);
        EXPECT_GE(box.top, work.top);
        EXPECT_LE(box.right, work.right);
        EXPECT_LE(box.bottom, work.bottom);
    }
}

// A load error naming a 400-character path, a 200-line message and a
// message of one 1 MB word all fit a 1,920 x 1,080 work area, their buttons
// inside, and are drawn.
TEST_F(MessageBoxes, LongTextsFitTheWorkAreaWithTheirButtons)
{
    const RECT work{0, 0, 1920, 1080};
    headless::SetMonitors({MonitorInfo{work, work, 96, true}});
    std::string path = "/home/user/Impulses";
    while (path.size() < 400)
    {
        path += "/VeryLongFolderNameWithoutBreaks" + std::to_string(path.size());
    }
    std::string lines;
    for (int line = 1; line <= 200; ++line)
    {
        lines += "Skin message " + std::to_string(line) + ": an element was not understood.\n";
    }
    // The loop above may overshoot, so the path is cut to exactly 400 characters. It has no
    // spaces, and neither does the last text of 1,048,576 letters, so wrapping at words alone
    // could not make them fit.
    const std::string texts[] = {"Could not load data from file \"" + path.substr(0, 400) + "\".", lines,
                                 std::string(std::size_t{1} << 20, 'w')};
    const auto inside = [](const RECT& inner, const RECT& outer)
    {
        return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
               inner.bottom <= outer.bottom;
    };
    for (const std::string& text : texts)
    {
        SCOPED_TRACE(text.substr(0, 40));
        // An empty rectangle at 0, 0 would pass the work area check, so the count of one button
        // below is what proves that the handler ran.
        RECT boxRect{0, 0, 0, 0};
        std::vector<RECT> buttonRects;
        TestWindows::SetHandler(
            [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
            {
                if (hwnd == parent && message == kInsideBox)
                {
                    const HWND shown = GetActiveWindow();
                    // Forces the painting of the whole text now, while the box is still open.
                    UpdateWindow(shown);
                    GetWindowRect(shown, &boxRect);
                    for (const HWND button : Buttons(shown))
                    {
                        RECT rect;
                        GetWindowRect(button, &rect);
                        buttonRects.push_back(rect);
                    }
                    PostMessage(shown, WM_CLOSE, 0, 0);
                    return 0;
                }
                return std::nullopt;
            });
        PostMessage(parent, kInsideBox, 0, 0);
        EXPECT_EQ(MessageBox(parent, text.c_str(), "Load File Error", MB_ICONERROR), IDOK);
        EXPECT_TRUE(inside(boxRect, work));
        ASSERT_EQ(buttonRects.size(), 1u);
        EXPECT_TRUE(inside(buttonRects[0], boxRect));
    }
}
} // namespace
} // namespace wl::testing
