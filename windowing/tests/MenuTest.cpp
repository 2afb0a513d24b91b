/*
 * Runs popup menus in their modal loop and checks which choice comes out, and in what form.
 * TrackPopupMenu doesn't return until the menu closes, so a test can't act after calling it; Track
 * instead posts a message beforehand, which the menu's own loop dispatches, and the test's step
 * runs from there. Keys and clicks made in a step are queued and handled by the loop once the step
 * has returned. The result is the call's answer together with the command message found in the
 * owner's queue straight afterwards.
 */
#include "windowing/controls/Menu.h"
#include "windowing/controls/MenuTracker.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/HitTest.h"
#include "windowing/core/Timers.h"
#include "windowing/core/Window.h"
#include "windowing/tests/ControlTestFixture.h"

#include <cstring>
#include <functional>
#include <string>

namespace wl::testing
{
namespace
{
// Private messages that the test windows use as cues: the first opens the menu, the second runs a
// step while it is open.
constexpr UINT kOpenMenu = WM_APP + 1;
constexpr UINT kDuringLoop = WM_APP + 2;

// Adds an item at the end, as the insert position is the current count. A null text makes a
// separator. The item data is id * 10, so a test can tell it from the id. The assertion leaves
// just this helper when it fails, not the calling test.
void Append(HMENU menu, const char* text, UINT id, UINT state = 0, HMENU sub = nullptr)
{
    MENUITEMINFO info;
    info.fMask =
        MIIM_FTYPE | MIIM_STRING | MIIM_ID | MIIM_STATE | MIIM_DATA | (sub != nullptr ? MIIM_SUBMENU : 0);
    info.fType = text == nullptr ? MFT_SEPARATOR : MFT_STRING;
    // The field is also used to read text back and so isn't const, hence the cast.
    info.dwTypeData = const_cast<char*>(text);
    info.wID = id;
    info.fState = state;
    info.hSubMenu = sub;
    info.dwItemData = id * 10;
    ASSERT_NE(InsertMenuItem(menu, static_cast<UINT>(GetMenuItemCount(menu)), 1, &info), 0);
}

// Builds the menu used throughout: Open at 0, a separator at 1, Sub at 2 and the grayed item at 3,
// with Alpha and Beta at 0 and 1 in the submenu. Ids differ from positions, which shows which of
// the two a message carries.
class Menus : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        owner = Create("W", WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 200, 200});
        sub = CreatePopupMenu();
        Append(sub, "&Alpha", 11);
        Append(sub, "&Beta", 12);
        menu = CreatePopupMenu();
        Append(menu, "&Open\tCtrl+O", 1);
        Append(menu, nullptr, 0);
        Append(menu, "&Sub", 2, 0, sub);
        Append(menu, "&Grey", 3, MFS_GRAYED);
        MENUINFO info;
        info.fMask = MIM_STYLE;
        // With this style a choice arrives as WM_MENUCOMMAND with the position and the menu's
        // handle, and not as WM_COMMAND with the id.
        info.dwStyle = MNS_NOTIFYBYPOS;
        SetMenuInfo(menu, &info);
        SetMenuInfo(sub, &info);
        // Empties the queue, so that messages from creating the windows don't run inside the
        // menu's loop.
        headless::Pump();
    }

    void TearDown() override
    {
        // The submenu goes with the menu it is attached to and needs no call of its own. A test
        // that destroys the menu itself sets the field to null, so the old handle isn't used again
        // here.
        DestroyMenu(menu);
        ControlTest::TearDown();
    }

    struct Tracked
    {
        // Starts at -1, which stays if TrackPopupMenu never returned, so 0 still means a cancelled
        // menu.
        BOOL answer = -1;
        // What the owner had queued when TrackPopupMenu returned.
        bool posted = false;
        MSG message;
    };

    // Opens the menu at (50, 40) from inside a dispatch to P; once the loop
    // runs, the step runs inside a dispatch to W, and onTimer at W's timers.
    Tracked Track(const std::function<void()>& step, const std::function<void()>& onTimer = nullptr)
    {
        Tracked tracked;
        TestWindows::SetHandler(
            [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
            {
                if (hwnd == parent && message == kOpenMenu)
                {
                    // Posted before the menu opens, because the next line blocks: it is the menu's
                    // loop that picks this up.
                    PostMessage(owner, kDuringLoop, 0, 0);
                    tracked.answer = TrackPopupMenu(menu, TPM_RIGHTBUTTON, 50, 40, 0, owner, nullptr);
                    // Taken right after the return and before any other dispatch, which proves the
                    // choice was posted by then. The range spans both forms of the command, and
                    // removing the message keeps the owner from receiving it as well.
                    tracked.posted =
                        PeekMessage(&tracked.message, nullptr, WM_COMMAND, WM_MENUCOMMAND, PM_REMOVE) != 0;
                    return 0;
                }
                if (hwnd == owner && message == kDuringLoop)
                {
                    step();
                    return 0;
                }
                if (hwnd == owner && message == WM_TIMER && onTimer)
                {
                    onTimer();
                    return 0;
                }
                return std::nullopt;
            });
        // Opening by a posted message puts the call at depth 1, so whatever the loop dispatches
        // shows up at depth 2.
        PostMessage(parent, kOpenMenu, 0, 0);
        headless::Pump();
        return tracked;
    }

    static void Press(UINT key, const std::string& text = std::string())
    {
        headless::Key(key, true, text);
        headless::Key(key, false);
    }

    HWND owner = nullptr;
    HMENU menu = nullptr;
    HMENU sub = nullptr;
};

TEST_F(Menus, ItemsAreKeptByPositionAndRemovingLeavesSubmenusAlone)
{
    EXPECT_EQ(GetMenuItemCount(menu), 4);
    MENUITEMINFO info;
    info.fMask = MIIM_STRING | MIIM_ID | MIIM_SUBMENU | MIIM_DATA | MIIM_STATE;
    char text[8];
    info.dwTypeData = text;
    info.cch = sizeof(text);
    ASSERT_NE(GetMenuItemInfo(menu, 0, 1, &info), 0);
    // The buffer holds 8 characters with the closing zero, so 7 remain: the ampersand, "Open", the
    // tab and "C".
    EXPECT_STREQ(text, "&Open\tC") << "truncated to the buffer";
    EXPECT_EQ(info.wID, 1u);
    EXPECT_EQ(info.dwItemData, 10u);
    // The mask names the state alone, so setting it must leave the submenu attached, as the next
    // read checks.
    info.fMask = MIIM_STATE;
    info.fState = MFS_CHECKED;
    ASSERT_NE(SetMenuItemInfo(menu, 2, 1, &info), 0);
    info.fMask = MIIM_STATE | MIIM_SUBMENU;
    GetMenuItemInfo(menu, 2, 1, &info);
    EXPECT_EQ(info.fState, MFS_CHECKED);
    EXPECT_EQ(info.hSubMenu, sub);
    // Positions run from 0 to 3, so 4 lies past the end.
    EXPECT_EQ(GetMenuItemInfo(menu, 4, 1, &info), 0);
    // Removing takes the item out but leaves its submenu alive, unlike DestroyMenu below.
    ASSERT_NE(RemoveMenu(menu, 2, MF_BYPOSITION), 0);
    EXPECT_EQ(GetMenuItemCount(menu), 3);
    EXPECT_TRUE(IsMenu(sub));
    // Attached again so that destroying the menu has a submenu to take along.
    Append(menu, "&Sub", 2, 0, sub);
    DestroyMenu(menu);
    EXPECT_FALSE(IsMenu(sub)) << "destroyed with the menu it was an item of";
    menu = nullptr;
}

TEST_F(Menus, TheLoopDispatchesOtherWorkAndAChoiceIsPostedBeforeTheReturn)
{
    // Set before the menu opens but due after 10 ms of virtual time. The step moves the clock by
    // 20, so the timer comes due inside the loop.
    SetTimer(owner, 5, 10, nullptr);
    const Tracked tracked = Track([] { headless::AdvanceClock(20); },
                                  [&]
                                  {
                                      // Stops the timer first, so the keys are pressed once.
                                      KillTimer(owner, 5);
                                      // Down selects Open, and the second Down passes the
                                      // separator to Sub. Right opens the submenu on Alpha, the
                                      // next Down moves to Beta, and Enter chooses position 1.
                                      Press(VK_DOWN);
                                      Press(VK_DOWN);
                                      Press(VK_RIGHT);
                                      Press(VK_DOWN);
                                      Press(VK_RETURN, "\r");
                                  });
    EXPECT_NE(tracked.answer, 0);
    EXPECT_TRUE(InOrder({Expect("P", kOpenMenu, 1), Expect("W", kDuringLoop, 2), Expect("W", WM_TIMER, 2)}));
    ASSERT_TRUE(tracked.posted);
    EXPECT_EQ(tracked.message.hwnd, owner);
    EXPECT_EQ(tracked.message.message, WM_MENUCOMMAND);
    EXPECT_EQ(tracked.message.wParam, 1u);
    EXPECT_EQ(tracked.message.lParam, reinterpret_cast<LPARAM>(sub));
    // Track took the message out of the queue before it could be dispatched, so a count above 0
    // would mean that a second one was sent.
    EXPECT_EQ(spy.Count("W", WM_MENUCOMMAND), 0) << "exactly one, taken by the test";
}

TEST_F(Menus, ChoicesAndCancelsByKeyboardAndMouse)
{
    const struct
    {
        const char* what;
        std::function<void()> step;
        bool chosen;
        WPARAM position;
        bool inSub;
    } cases[] = {{"Escape", [] { Press(VK_ESCAPE); }, false, 0, false},
                 {"Escape closes the submenu first",
                  []
                  {
                      // Up with nothing selected starts from the end and passes the grayed item,
                      // landing on Sub. Once Escape has closed the submenu, Down wraps round to
                      // Open at position 0.
                      Press(VK_UP);
                      Press(VK_RIGHT);
                      Press(VK_ESCAPE);
                      Press(VK_DOWN);
                      Press(VK_RETURN, "\r");
                  },
                  true, 0, false},
                 {"Left closes the submenu",
                  []
                  {
                      // The mnemonic opens the submenu at once. After Left closes it, Up goes from
                      // Sub over the separator to Open.
                      Press('S', "s");
                      Press(VK_LEFT);
                      Press(VK_UP);
                      Press(VK_RETURN, "\r");
                  },
                  true, 0, false},
                 {"mnemonics",
                  []
                  {
                      Press('S', "s");
                      // A mnemonic on a plain item chooses it without Enter, here Beta at position
                      // 1 of the submenu.
                      Press('B', "b");
                  },
                  true, 1, true},
                 {"separators and grayed items are skipped",
                  []
                  {
                      // The three steps go to Open, over the separator to Sub, and over the grayed
                      // item round to Open again.
                      Press(VK_DOWN);
                      Press(VK_DOWN);
                      Press(VK_DOWN);
                      Press(VK_RETURN, "\r");
                  },
                  true, 0, false},
                 {"click on the first item",
                  []
                  {
                      // The menu opens at (50, 40), so this point lies 20 to the right and 8 down,
                      // within the first row.
                      headless::MoveTo(POINT{70, 48});
                      headless::Click();
                  },
                  true, 0, false},
                 {"right click on the first item",
                  []
                  {
                      headless::MoveTo(POINT{70, 48});
                      // The right button chooses as well, since Track opens the menu with
                      // TPM_RIGHTBUTTON.
                      headless::Click(1);
                  },
                  true, 0, false},
                 {"click outside",
                  []
                  {
                      // Left of and above the menu's corner, so the click closes it without a
                      // choice.
                      headless::MoveTo(POINT{5, 5});
                      headless::Click();
                  },
                  false, 0, false}};
    for (const auto& test : cases)
    {
        const Tracked tracked = Track(test.step);
        EXPECT_EQ(tracked.answer != 0, test.chosen) << test.what;
        EXPECT_EQ(tracked.posted, test.chosen) << test.what;
        // The message is filled in only if one was found, so it is not looked at after a cancel.
        if (test.chosen && tracked.posted)
        {
            EXPECT_EQ(tracked.message.message, WM_MENUCOMMAND) << test.what;
            EXPECT_EQ(tracked.message.wParam, test.position) << test.what;
            EXPECT_EQ(tracked.message.lParam, reinterpret_cast<LPARAM>(test.inSub ? sub : menu)) << test.what;
        }
    }
}

TEST_F(Menus, AnOwnerDestroyedDuringTheLoopCancelsIt)
{
    const Tracked tracked = Track(
        [&]
        {
            // These keys are just queued when the owner is destroyed in the same step, so the loop
            // sees the owner gone before Enter could choose Open.
            Press(VK_DOWN);
            Press(VK_RETURN, "\r");
            DestroyWindow(owner);
        });
    EXPECT_EQ(tracked.answer, 0);
    EXPECT_FALSE(tracked.posted);
    EXPECT_FALSE(IsWindow(owner));
}

TEST_F(Menus, WithoutNotifyByPositionAChoiceIsACommandAndReturnCmdPostsNothing)
{
    MENUINFO info;
    info.fMask = MIM_STYLE;
    // The style is left at its default, which takes away the notify-by-position style from SetUp.
    SetMenuInfo(menu, &info);
    const Tracked tracked = Track([] { Press('O', "o"); });
    ASSERT_TRUE(tracked.posted);
    EXPECT_EQ(tracked.message.message, WM_COMMAND);
    // This is the id of Open; its position would be 0.
    EXPECT_EQ(tracked.message.wParam, 1u);
    MSG message;
    // TrackPopupMenu is called from the test body this time, so the step needs a handler of its
    // own in place of the one from Track.
    TestWindows::SetHandler(
        [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            if (hwnd == owner && message == kDuringLoop)
            {
                Press('O', "o");
                return 0;
            }
            return std::nullopt;
        });
    PostMessage(owner, kDuringLoop, 0, 0);
    // With TPM_RETURNCMD the chosen id is the return value, and the empty queue checked next shows
    // that it isn't also posted.
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 40, 0, owner, nullptr), 1);
    EXPECT_EQ(PeekMessage(&message, owner, WM_COMMAND, WM_MENUCOMMAND, PM_REMOVE), 0);
}
TEST_F(Menus, ShortcutsAreRightAlignedAndGrayedItemsGrey)
{
    headless::Image image;
    Track(
        [&]
        {
            // Lets pending work, painting included, finish before the picture is taken. The popup
            // exists only while the loop runs, so the snapshot has to be made here.
            headless::Pump();
            const HWND popup = WindowFromPoint(POINT{60, 45});
            image = headless::Snapshot(popup);
            Press(VK_ESCAPE);
        });
    ASSERT_FALSE(image.Empty());
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    // Text is antialiased: exact ink lies at the glyphs' cores.
    const RECT openLabel = image.BoundingBox(headless::IsColour(ink));
    const RECT greyText = image.BoundingBox(headless::IsColour(grey));
    // A box without width would mean that no pixel of the colour was found, and the comparison of
    // rows below would say nothing.
    ASSERT_LT(openLabel.left, openLabel.right);
    ASSERT_LT(greyText.left, greyText.right);
    EXPECT_GT(greyText.top, openLabel.top) << "the grayed item is the last row";
    const int half = image.Width() / 2;
    // The menu has three text rows and a separator, so the top third is taken for the first row.
    // Ink in its left half is the label, and in its right half the shortcut.
    const RECT left{0, 0, half, image.Height() / 3};
    const RECT right{half, 0, image.Width(), image.Height() / 3};
    EXPECT_GT(image.CountPixels(&left, headless::IsColour(ink)), 0);
    EXPECT_GT(image.CountPixels(&right, headless::IsColour(ink)), 0) << "the shortcut sits on the right";
}
TEST_F(Menus, ASubmenuOpensAfterFourHundredMillisecondsOfHover)
{
    // The Sub row and a point beside it, where its submenu opens.
    const POINT subRow{60, 40 + 35};
    std::vector<std::string> besideAtTicks;
    int ticks = 0;
    // Finds the popup under the Sub row and returns the class name of the window 5 pixels beyond
    // its right edge at the same height. That window is the submenu if it is open, and whatever
    // lies behind otherwise.
    const auto beside = [&]
    {
        const HWND popup = WindowFromPoint(subRow);
        RECT rect;
        GetWindowRect(popup, &rect);
        char name[32] = {};
        GetClassName(WindowFromPoint(POINT{rect.right + 5, subRow.y}), name, sizeof(name));
        return std::string(name);
    };
    const Tracked tracked = Track(
        [&]
        {
            // Timers run at 10 ms at the least.
            headless::MoveTo(subRow);
            SetTimer(owner, 9, 10, nullptr);
            // The move is still queued here and reaches the menu after this step returns, so the
            // hover starts from the clock as advanced, at the time of the first tick.
            headless::AdvanceClock(10);
        },
        [&]
        {
            ++ticks;
            if (ticks == 1)
            {
                // 399 ms after the hover began.
                headless::AdvanceClock(399);
                besideAtTicks.push_back(beside());
                // Setting the same timer again restarts its 10 ms, so the second tick comes 409 ms
                // after the hover began, when the submenu's 400 ms have run out.
                SetTimer(owner, 9, 10, nullptr);
                headless::AdvanceClock(10);
                return;
            }
            besideAtTicks.push_back(beside());
            KillTimer(owner, 9);
            // Two are needed: the first closes the submenu, the second the menu, and the answer is
            // then 0.
            Press(VK_ESCAPE);
            Press(VK_ESCAPE);
        });
    EXPECT_EQ(tracked.answer, 0);
    ASSERT_EQ(besideAtTicks.size(), 2u);
    EXPECT_NE(besideAtTicks[0], "#MenuPopup");
    EXPECT_EQ(besideAtTicks[1], "#MenuPopup");
}
} // namespace
} // namespace wl::testing
