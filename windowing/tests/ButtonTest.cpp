/*
 * Drives button controls with simulated mouse and keyboard input and checks the notifications,
 * check states and pixels that result. Commands lists the notification codes that the parent
 * received from one control. A handler set on TestWindows runs inside the parent's message
 * handling, which lets a test read or destroy a button in the middle of its own click. Looks are
 * judged by counting system colours in snapshots and comparing two states, not by fixed images.
 */
#include "windowing/gdi/Font.h"
#include "windowing/tests/ControlTestFixture.h"

#include <algorithm>
#include <cstring>

namespace wl::testing
{
namespace
{
class Buttons : public ControlTest
{
protected:
    // The check state the parent saw at each BN_CLICKED.
    std::vector<LRESULT> checksAtClick;

    // Installs a parent handler that queries the button while its BN_CLICKED is still being
    // handled, so the stored value shows whether the toggle came before the notification. The
    // handle is captured by value because the handler outlives this call.
    void WatchClicks(HWND button)
    {
        TestWindows::SetHandler(
            [this, button](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT>
            {
                if (hwnd == parent && message == WM_COMMAND && lParam == reinterpret_cast<LPARAM>(button) &&
                    HIWORD(wParam) == BN_CLICKED)
                {
                    checksAtClick.push_back(SendMessage(button, BM_GETCHECK, 0, 0));
                }
                return std::nullopt;
            });
    }
};

TEST_F(Buttons, ACheckBoxTogglesBeforeItsClickAndADoubleClickIsTwoClicks)
{
    const HWND box = Control(WC_BUTTON, "Loop", BS_AUTOCHECKBOX, RECT{10, 10, 110, 30});
    WatchClicks(box);
    headless::Pump();
    spy.Clear();
    SendMessage(box, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_TRUE(Commands(box).empty());
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    // BM_SETCHECK left the box checked, so this click must report it already unchecked.
    SendMessage(box, BM_CLICK, 0, 0);
    EXPECT_EQ(checksAtClick, (std::vector<LRESULT>{BST_UNCHECKED}));
    // Only the check states are cleared; the spy keeps the first click, which is why three
    // BN_CLICKED are expected after the double click.
    checksAtClick.clear();
    headless::MoveToClient(box, POINT{5, 5});
    headless::DoubleClick();
    headless::Pump();
    EXPECT_EQ(checksAtClick, (std::vector<LRESULT>{BST_CHECKED, BST_UNCHECKED}));
    EXPECT_EQ(Commands(box), (std::vector<WORD>{BN_CLICKED, BN_CLICKED, BN_CLICKED}));
}

TEST_F(Buttons, SpaceClicksOnReleaseEnterNeverAndAReleaseOutsideCancels)
{
    const HWND button = Control(WC_BUTTON, "OK", BS_PUSHBUTTON, RECT{10, 10, 90, 35});
    SetFocus(button);
    headless::Pump();
    spy.Clear();
    headless::Key(VK_SPACE, true, " ");
    headless::Pump();
    EXPECT_TRUE(Commands(button).empty());
    headless::Key(VK_SPACE, false);
    headless::Key(VK_RETURN, true, "\r");
    headless::Key(VK_RETURN, false);
    headless::Pump();
    EXPECT_EQ(Commands(button), (std::vector<WORD>{BN_CLICKED}));
    spy.Clear();
    headless::MoveToClient(button, POINT{5, 5});
    headless::Button(0, true);
    // The button is 80 pixels wide, so x = 200 is well outside it when the mouse button comes up.
    headless::MoveToClient(button, POINT{200, 5});
    headless::Button(0, false);
    headless::Pump();
    EXPECT_TRUE(Commands(button).empty());
}

TEST_F(Buttons, ADestroyingClickHandlerLeavesNoTrace)
{
    const HWND box = Control(WC_BUTTON, "Gone", BS_AUTOCHECKBOX, RECT{10, 10, 110, 30});
    TestWindows::SetHandler(
        [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            if (hwnd == parent && message == WM_COMMAND)
            {
                // The box disappears while its own notification is still on the stack, so the
                // button code must not touch it after the parent returns.
                DestroyWindow(box);
            }
            return std::nullopt;
        });
    headless::Pump();
    ClickAt(box, POINT{5, 5});
    EXPECT_FALSE(IsWindow(box));
}

TEST_F(Buttons, DialogCodesAndFontsOfTheControls)
{
    // Each button style here carries 0x2000; a plain push button adds 0x20 and a default one 0x10,
    // while a check box adds nothing, push-like or not.
    const struct
    {
        const char* className;
        DWORD style;
        LRESULT code;
    } cases[] = {{WC_BUTTON, BS_PUSHBUTTON, 0x2020},
                 {WC_BUTTON, BS_DEFPUSHBUTTON, 0x2010},
                 {WC_BUTTON, BS_AUTOCHECKBOX, 0x2000},
                 {WC_BUTTON, BS_AUTOCHECKBOX | BS_PUSHLIKE, 0x2000},
                 {WC_EDIT, ES_AUTOHSCROLL, 0x89}};
    LOGFONT logFont;
    logFont.lfHeight = -20;
    std::strcpy(logFont.lfFaceName, "DejaVu Sans");
    const HFONT font = CreateFontIndirect(&logFont);
    for (const auto& test : cases)
    {
        const HWND control = Control(test.className, "", test.style, RECT{0, 0, 80, 24});
        EXPECT_EQ(SendMessage(control, WM_GETDLGCODE, 0, 0), test.code) << test.className << test.style;
        EXPECT_EQ(SendMessage(control, WM_GETFONT, 0, 0),
                  reinterpret_cast<LRESULT>(GetStockObject(DEFAULT_GUI_FONT)));
        SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), 1);
        EXPECT_EQ(SendMessage(control, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
        DestroyWindow(control);
    }
    // The loop shares one font, so it is deleted only after the last control using it has been
    // destroyed.
    DeleteObject(ToObject(font));
}

TEST_F(Buttons, CheckedDefaultAndDisabledLooksDiffer)
{
    const auto pixels = [&](DWORD style, bool checked, bool enabled, COLORREF colour)
    {
        const HWND button = Control(WC_BUTTON, "Mmmm", style, RECT{10, 10, 110, 40});
        SendMessage(button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
        EnableWindow(button, enabled ? 1 : 0);
        headless::Pump();
        const int count = headless::Snapshot(button).CountPixels(nullptr, headless::IsColour(colour));
        DestroyWindow(button);
        return count;
    };
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF accent = GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    // The label adds the same ink to both counts, so the difference comes from the check mark.
    EXPECT_GT(pixels(BS_AUTOCHECKBOX, true, true, ink), pixels(BS_AUTOCHECKBOX, false, true, ink) + 20);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    EXPECT_GT(pixels(BS_AUTOCHECKBOX | BS_PUSHLIKE, true, true, shadow),
              pixels(BS_AUTOCHECKBOX | BS_PUSHLIKE, false, true, shadow) + 1000);
    // A one-pixel frame around a 100 by 30 button has 2 * 100 + 2 * 28 = 256 pixels, so a full
    // accent outline clears the margin of 200.
    EXPECT_GT(pixels(BS_DEFPUSHBUTTON, false, true, accent),
              pixels(BS_PUSHBUTTON, false, true, accent) + 200);
    // Text is antialiased: its darkest pixel is the text colour.
    const auto darkestInk = [&](bool enabled)
    {
        const HWND button = Control(WC_BUTTON, "Mmmm", BS_PUSHBUTTON, RECT{10, 10, 110, 40});
        EnableWindow(button, enabled ? 1 : 0);
        headless::Pump();
        const headless::Image image = headless::Snapshot(button);
        int darkest = 255;
        // Skipping three pixels on each side keeps the frame out of the minimum, which could
        // otherwise measure the border instead of the label.
        for (int y = 3; y < image.Height() - 3; ++y)
        {
            for (int x = 3; x < image.Width() - 3; ++x)
            {
                darkest = std::min<int>(darkest, GetGValue(image.Pixel(x, y)));
            }
        }
        DestroyWindow(button);
        return darkest;
    };
    EXPECT_EQ(darkestInk(false), GetGValue(grey));
    EXPECT_LT(darkestInk(true), 40);
}
} // namespace
} // namespace wl::testing
