/*
 * These tests open a menu, a drop-down list and a tooltip on a real X server and check the X
 * windows behind them: their window type, that they are override-redirect, and how they close.
 * Clicks come from xdotool and are meant for a second window of the connection `host`, which
 * stands for another program; without xdotool the two click tests are skipped. The layer reports
 * the open popup through GetCapture, and GetNativeWindowId leads from there to the X window. The
 * type and attributes have to be read while the popup is open, since its X window goes away with
 * it.
 */
#include "windowing/controls/CommonControls.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/controls/Menu.h"
#include "windowing/controls/MenuTracker.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/MouseInput.h"
#include "windowing/core/NativeBacked.h"
#include "windowing/core/Timers.h"
#include "windowing/core/WindowTree.h"
#include "windowing/x11/tests/X11TestFixture.h"

#include <X11/Xatom.h>

#include <thread>

namespace wl::testing
{
namespace
{
// The _NET_WM_WINDOW_TYPE of a window of the server, or an empty name.
std::string WindowType(Display* display, unsigned long window)
{
    // Asks for at most one 32-bit item, so of a list of types the first is read. A missing
    // property or one of another type gives no items, and the name stays empty.
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), 0, 1, False,
                           XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data != nullptr)
    {
        if (count == 1 && format == 32)
        {
            // Xlib hands out items of format 32 as longs, whatever their size on the wire, so
            // reading the data as an Atom is right on 64-bit systems as well.
            char* const atomName = XGetAtomName(display, *reinterpret_cast<Atom*>(data));
            name = atomName != nullptr ? atomName : "";
            XFree(atomName);
        }
        XFree(data);
    }
    return name;
}

// Searches the root's list of children instead of asking about the window itself, because a
// request for a destroyed id would raise BadWindow. Override-redirect windows stay direct children
// of the root, since a window manager does not put them into a frame.
bool IsChildOfRoot(Display* display, unsigned long window)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    bool found = false;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            found = found || children[i] == window;
        }
        XFree(children);
    }
    return found;
}

TEST_F(X11Test, AMenuClosesWhenTheUserClicksAnotherProgram)
{
    if (!HasProgram("xdotool"))
    {
        GTEST_SKIP() << "xdotool is missing";
    }
    // Covers (500, 400) to (700, 550), so the click at (600, 470) lands in it and well outside the
    // owner, which ends at (410, 310).
    const unsigned long other = HostWindow(RECT{500, 400, 700, 550});
    XSelectInput(host, other, ButtonPressMask);
    XSync(host, False);
    const HWND owner = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{10, 10, 410, 310}, "Editor");
    const HMENU menu = CreatePopupMenu();
    // Both items go in at position 0, so the second ends up above the first. They share one id, as
    // the test expects no choice at all.
    for (const char* text : {"&Open", "&Save"})
    {
        MENUITEMINFO item;
        item.fMask = MIIM_ID | MIIM_STRING;
        item.wID = 7;
        item.dwTypeData = const_cast<char*>(text);
        ASSERT_TRUE(InsertMenuItem(menu, 0, 1, &item));
    }
    ASSERT_TRUE(PumpUntil([&] { return GetNativeWindowId(owner) != 0; }));

    HWND popup = nullptr;
    unsigned long popupNative = 0;
    std::string type;
    XWindowAttributes attributes{};
    int ticks = 0;
    bool timedOut = false;
    std::thread user;
    // TrackPopupMenu runs its own loop and returns when the menu closes, so the test does its work
    // from the owner's timer, whose messages that loop delivers.
    CurrentHandler() = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        if (hwnd != owner || message != WM_TIMER)
        {
            return std::nullopt;
        }
        ++ticks;
        // Runs once, on the first tick at which the window with the capture has an X window:
        // popupNative is nonzero from then on. Starting a second thread over a running one would
        // end the process.
        if (popupNative == 0 && GetCapture() != nullptr &&
            (popupNative = GetNativeWindowId(GetCapture())) != 0)
        {
            popup = GetCapture();
            type = WindowType(host, popupNative);
            XGetWindowAttributes(host, popupNative, &attributes);
            // The click is made on another thread, because this one has to go on running the
            // menu's loop to receive it.
            user = std::thread([] { Run("xdotool mousemove 600 470 click 1"); });
        }
        // 100 ticks of 50 ms give the click about five seconds.
        if (ticks == 100)
        {
            // The click never reached the menu: end the loop without a choice.
            timedOut = true;
            DestroyWindow(owner);
        }
        return 0;
    };
    SetTimer(owner, 1, 50, nullptr);
    const BOOL chosen = TrackPopupMenu(menu, TPM_RIGHTBUTTON, 100, 100, 0, owner, nullptr);
    // The thread exists only if the popup appeared. It has to be joined before the assertions,
    // since leaving the test with a running std::thread would end the process.
    if (user.joinable())
    {
        user.join();
    }
    EXPECT_EQ(chosen, 0);
    EXPECT_FALSE(timedOut) << "the outside click did not close the menu";
    ASSERT_NE(popupNative, 0u) << "the menu got no window of its own";
    EXPECT_EQ(type, "_NET_WM_WINDOW_TYPE_POPUP_MENU");
    EXPECT_TRUE(attributes.override_redirect);
    EXPECT_FALSE(IsWindow(popup));
    XEvent event;
    EXPECT_FALSE(XCheckWindowEvent(host, other, ButtonPressMask, &event))
        << "the click went to the menu, not to the other program";
    EXPECT_TRUE(PumpUntil([&] { return !IsChildOfRoot(host, popupNative); }))
        << "the menu's X window is gone";
    // After a timeout the handler has destroyed the owner already.
    if (IsWindow(owner))
    {
        DestroyWindow(owner);
    }
    DestroyMenu(menu);
}
TEST_F(X11Test, AnOpenDropDownListClosesWhenTheUserClicksAnotherProgramWhichThenGetsClicksAgain)
{
    if (!HasProgram("xdotool"))
    {
        GTEST_SKIP() << "xdotool is missing";
    }
    InitCommonControls();
    const unsigned long other = HostWindow(RECT{500, 400, 700, 550});
    XSelectInput(host, other, ButtonPressMask);
    XSync(host, False);
    const HWND owner = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{10, 10, 410, 310}, "Editor");
    const HWND combo = CreateWindowEx(0, WC_COMBOBOX, "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 20, 20,
                                      150, 24, owner, nullptr, nullptr, nullptr);
    ASSERT_NE(combo, nullptr);
    for (const char* text : {"One", "Two", "Three"})
    {
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    ASSERT_TRUE(PumpUntil([&] { return GetNativeWindowId(owner) != 0; }));
    // A point inside the combo box, converted because xdotool takes screen coordinates.
    POINT field{10, 10};
    ClientToScreen(combo, &field);
    ASSERT_TRUE(
        Run("xdotool mousemove " + std::to_string(field.x) + " " + std::to_string(field.y) + " click 1"));
    HWND list = nullptr;
    unsigned long listNative = 0;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            // The combo box may hold the capture first. The wait goes on until another window has
            // it and that window has its X window.
            list = GetCapture();
            return list != nullptr && list != combo && (listNative = GetNativeWindowId(list)) != 0;
        }))
        << "the click opened no list";
    EXPECT_EQ(WindowType(host, listNative), "_NET_WM_WINDOW_TYPE_COMBO");
    XWindowAttributes attributes{};
    XGetWindowAttributes(host, listNative, &attributes);
    EXPECT_TRUE(attributes.override_redirect);

    ASSERT_TRUE(Run("xdotool mousemove 600 470 click 1"));
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(list); })) << "the outside click did not close the list";
    XEvent event;
    // Brings the events the server has sent so far into the queue, so that finding no click means
    // none was delivered.
    XSync(host, False);
    EXPECT_FALSE(XCheckWindowEvent(host, other, ButtonPressMask, &event))
        << "the click went to the list, not to the other program";
    // Clicks again without moving, with the pointer still at (600, 470). This time the other
    // program must get the click, which it does not as long as the list keeps the pointer grabbed.
    ASSERT_TRUE(Run("xdotool click 1"));
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            XSync(host, False);
            return XCheckWindowEvent(host, other, ButtonPressMask, &event) != 0;
        }))
        << "the closed list still holds the pointer";
    DestroyWindow(owner);
}
TEST_F(X11Test, ATooltipIsAnOverrideRedirectTooltipWindow)
{
    InitCommonControls();
    const HWND owner = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{10, 10, 410, 310}, "Editor");
    const HWND tooltip = CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, "", WS_POPUP, 50, 50, 120, 20, owner,
                                        nullptr, nullptr, nullptr);
    ASSERT_NE(tooltip, nullptr);
    // The tooltip is created hidden and shown without being activated.
    ShowWindow(tooltip, SW_SHOWNA);
    unsigned long native = 0;
    // Waits for the X window before its type and attributes are read.
    ASSERT_TRUE(PumpUntil([&] { return (native = GetNativeWindowId(tooltip)) != 0; }));
    EXPECT_EQ(WindowType(host, native), "_NET_WM_WINDOW_TYPE_TOOLTIP");
    XWindowAttributes attributes{};
    XGetWindowAttributes(host, native, &attributes);
    EXPECT_TRUE(attributes.override_redirect);
    DestroyWindow(owner);
}
} // namespace
} // namespace wl::testing
