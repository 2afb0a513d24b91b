/*
 * Checks when a tooltip appears, where it is placed and what makes it go away. The fixture
 * registers a child window as the tool; tests relay mouse moves to the tip and then advance the
 * virtual clock. A move over the tool starts a 500 ms rest period, and a shown tip hides after 5
 * seconds. Leaving the tool or deactivating the tip cancels a pending display.
 */
#include "windowing/core/Geometry.h"
#include "windowing/core/WindowTree.h"
#include "windowing/tests/ControlTestFixture.h"

namespace wl::testing
{
namespace
{
class Tooltips : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        tool = Create("C", WS_CHILD | WS_VISIBLE, parent, RECT{10, 10, 110, 60});
        // Created hidden and with no size; the tip sizes itself to its text.
        tip = CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP, 0, 0, 0, 0, tool, nullptr,
                             nullptr, nullptr);
        TOOLINFO info;
        // TTF_IDISHWND makes uId a window handle, so the tool is the whole child and not a
        // rectangle.
        info.uFlags = TTF_IDISHWND | TTF_TRANSPARENT;
        info.hwnd = parent;
        info.uId = reinterpret_cast<UINT_PTR>(tool);
        info.lpszText = "First line\nSecond line";
        SendMessage(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
        headless::Pump();
    }

    // Relays a move as a host would: a record without a position.
    void Relay(POINT client)
    {
        // The pointer really has to move first: the relayed record has no position, so the tip can
        // learn it only from the cursor.
        headless::MoveToClient(tool, client);
        headless::Pump();
        MSG move;
        move.hwnd = tool;
        move.message = WM_MOUSEMOVE;
        SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
    }

    static void Wait(std::uint64_t milliseconds)
    {
        headless::AdvanceClock(milliseconds);
        headless::Pump();
    }

    static int Height(HWND hwnd)
    {
        RECT rect;
        GetWindowRect(hwnd, &rect);
        return rect.bottom - rect.top;
    }

    HWND tool = nullptr;
    HWND tip = nullptr;
};

TEST_F(Tooltips, ShowAfterARestAtThePointerAndHideAfterFiveSeconds)
{
    // The child was passed as owner, but ownership goes to its top-level window.
    EXPECT_EQ(GetParent(tip), parent) << "owned by the root";
    Relay(POINT{40, 20});
    Wait(499);
    EXPECT_FALSE(IsWindowVisible(tip));
    Wait(1);
    ASSERT_TRUE(IsWindowVisible(tip));
    RECT shown;
    GetWindowRect(tip, &shown);
    POINT pointer;
    GetCursorPos(&pointer);
    EXPECT_EQ(shown.left, pointer.x);
    EXPECT_GT(shown.top, pointer.y);
    // The result of TTF_TRANSPARENT: the tip leaves the mouse to the window beneath it.
    EXPECT_EQ(SendMessage(tip, WM_NCHITTEST, 0, MAKELPARAM(shown.left + 2, shown.top + 2)), HTTRANSPARENT);
    const int twoLines = Height(tip);
    TOOLINFO info;
    // hwnd and uId together name the tool whose text changes, so they must match the values used
    // when it was added.
    info.hwnd = parent;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = "One line";
    SendMessage(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
    // One line must be under two thirds of the two-line height. If breaks were ignored, both
    // heights would be equal and this would fail.
    EXPECT_LT(Height(tip) * 3, twoLines * 2) << "line breaks are honoured";
    headless::Pump();
    const headless::Image image = headless::Snapshot(tip);
    EXPECT_EQ(image.DominantColour(nullptr), GetSysColor(COLOR_INFOBK));
    Wait(5000);
    EXPECT_FALSE(IsWindowVisible(tip));
}

TEST_F(Tooltips, LeavingTheToolOrDeactivatingDisarms)
{
    Relay(POINT{40, 20});
    Wait(300);
    // x 200 is outside the 100 pixel wide tool. The two waits add up to 800 ms, so a rest period
    // still running from the first move would have shown the tip.
    Relay(POINT{200, 20});
    Wait(500);
    EXPECT_FALSE(IsWindowVisible(tip)) << "outside every tool";
    Relay(POINT{40, 20});
    Wait(500);
    EXPECT_TRUE(IsWindowVisible(tip));
    SendMessage(tip, TTM_ACTIVATE, 0, 0);
    // Deactivating hides the tip at once, without a pump.
    EXPECT_FALSE(IsWindowVisible(tip));
    // A move over the tool does not arm the tip while it is inactive.
    Relay(POINT{41, 20});
    Wait(500);
    EXPECT_FALSE(IsWindowVisible(tip));
    SendMessage(tip, TTM_ACTIVATE, 1, 0);
    Relay(POINT{42, 20});
    Wait(500);
    EXPECT_TRUE(IsWindowVisible(tip));
    // The result is the previous maximum width, and -1 means none was set.
    EXPECT_EQ(SendMessage(tip, TTM_SETMAXTIPWIDTH, 0, 300), -1);
    EXPECT_EQ(SendMessage(tip, WM_GETFONT, 0, 0),
              reinterpret_cast<LRESULT>(GetStockObject(DEFAULT_GUI_FONT)));
}
} // namespace
} // namespace wl::testing
