/*
 * Checks how the event classes decode native window messages into positions, sizes, buttons, wheel
 * steps, keys, text and modifiers. Most tests pack parameters by hand into a CWin32NativeEvent,
 * wrap it in the specific event class and compare the getters. The modifier and mouse button tests
 * instead feed input through the headless window layer, because those answers depend on the
 * keyboard and mouse state and not on the message parameters.
 */
#include "gui/CWin32EnableEvent.h"
#include "gui/CWin32HotKeyEvent.h"
#include "gui/CWin32KeyEvent.h"
#include "gui/CWin32MouseEvent.h"
#include "gui/CWin32MouseWheelEvent.h"
#include "gui/CWin32NativeEvent.h"
#include "gui/CWin32OpenEvent.h"
#include "gui/CWin32PositionEvent.h"
#include "gui/CWin32SizeEvent.h"
#include "windowing/core/Focus.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/Messages.h"
#include "windowing/core/VirtualKeys.h"
#include "gui/tests/GuiTestFixture.h"

#include <string>

namespace Orvik::GUI
{
namespace
{
using Testing::GuiTest;

class NativeEvents : public GuiTest
{
};

TEST_F(NativeEvents, PositionsAndSizesAreLogicalSignedWordsOfTheWindowsScale)
{
    const wl::HWND plain = CreateTopLevel(10, 10);
    // Lies on the right monitor, where 1.5 device units make one logical unit.
    const wl::HWND scaled = CreateTopLevel(kRightMonitor + 10, 10);
    struct Case
    {
        wl::HWND window;
        int x, y;
        Core::C2DPoint expected;
    };
    const Case cases[] = {
        {plain, -5, 10, {-5, 10}},
        {scaled, -5, 10, {-3, 7}}, // -3.33 and 6.67 rounded half away from zero
        {scaled, 3, -3, {2, -2}},
        {scaled, 32767, -32768, {21845, -21845}},
    };
    for (const Case& test : cases)
    {
        // Packing keeps 16 bits of each coordinate. The event has to extend the sign, or -5 would
        // come back as 65531.
        CWin32NativeEvent native(test.window, wl::WM_MOUSEMOVE, 0, wl::MAKELPARAM(test.x, test.y));
        EXPECT_EQ(CWin32MouseEvent(native).GetPosition(), test.expected) << test.x << "," << test.y;
        EXPECT_EQ(CWin32PositionEvent(native).GetPosition(), test.expected);
    }
    CWin32NativeEvent leave(scaled, wl::WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(CWin32MouseEvent(leave).GetPosition(), Core::C2DPoint(0, 0));
    EXPECT_FALSE(CWin32MouseEvent(leave).IsAnyButtonDown());

    // 300 / 1.5 is 200, and 151 / 1.5 is 100.67, which rounds to 101.
    CWin32NativeEvent size(scaled, wl::WM_SIZE, 0, wl::MAKELPARAM(300, 151));
    EXPECT_EQ(CWin32SizeEvent(size).GetSize(), Core::C2DSize(200, 101));
    wl::CREATESTRUCT create;
    create.x = 30;
    create.y = 40;
    create.cx = 300;
    create.cy = 150;
    // lParam carries the structure's address, so the structure must outlive the event. Its
    // rectangle is returned unscaled, even for the scaled window.
    CWin32NativeEvent open(scaled, wl::WM_CREATE, 0, reinterpret_cast<wl::LPARAM>(&create));
    EXPECT_EQ(CWin32OpenEvent(open).GetRect(), Core::C2DRectangle(30, 40, 300, 150)) << "device units";
}

TEST_F(NativeEvents, ButtonsWheelEnableAndHotKeysDecodeTheirParameters)
{
    struct ButtonCase
    {
        wl::WPARAM flags;
        bool left, right, middle, extra, any;
    };
    // Both X buttons are reported as the one extra button. Shift and Ctrl share the flag word but
    // do not count as buttons.
    const ButtonCase buttons[] = {
        {0, false, false, false, false, false},
        {wl::MK_LBUTTON | wl::MK_SHIFT, true, false, false, false, true},
        {wl::MK_RBUTTON, false, true, false, false, true},
        {wl::MK_MBUTTON, false, false, true, false, true},
        {wl::MK_XBUTTON1, false, false, false, true, true},
        {wl::MK_XBUTTON2 | wl::MK_CONTROL, false, false, false, true, true},
        {wl::MK_SHIFT | wl::MK_CONTROL, false, false, false, false, false},
    };
    for (const ButtonCase& test : buttons)
    {
        CWin32NativeEvent native(nullptr, wl::WM_LBUTTONDOWN, test.flags, 0);
        const CWin32MouseEvent mouse(native);
        EXPECT_EQ(mouse.IsButtonDown(kMouseLeft), test.left) << test.flags;
        EXPECT_EQ(mouse.IsButtonDown(kMouseRight), test.right) << test.flags;
        EXPECT_EQ(mouse.IsButtonDown(kMouseMiddle), test.middle) << test.flags;
        EXPECT_EQ(mouse.IsButtonDown(kMouseExtra), test.extra) << test.flags;
        // A value outside the known buttons is answered with false, whatever the flags say.
        EXPECT_EQ(mouse.IsButtonDown(static_cast<EMouseButton>(4)), false);
        EXPECT_EQ(mouse.IsAnyButtonDown(), test.any) << test.flags;
    }

    // The high word holds a signed distance with 120 to a step, so 240 gives 2 and -360 gives -3.
    for (const auto& [delta, steps] : {std::pair{240, 2}, {-120, -1}, {120, 1}, {-360, -3}, {0, 0}})
    {
        CWin32NativeEvent native(nullptr, wl::WM_MOUSEWHEEL, wl::MAKEWPARAM(0, delta), 0);
        EXPECT_EQ(CWin32MouseWheelEvent(native).GetWheelSteps(), steps) << delta;
    }

    // Only 1 counts as enabled; another nonzero value such as 2 does not.
    for (const auto& [wParam, enabled] : {std::pair<wl::WPARAM, bool>{1, true}, {0, false}, {2, false}})
    {
        CWin32NativeEvent native(nullptr, wl::WM_ENABLE, wParam, 0);
        EXPECT_EQ(CWin32EnableEvent(native).IsEnabled(), enabled) << wParam;
    }

    // The low word holds the modifiers, 2 | 4 = 6, and the high word the key.
    CWin32NativeEvent hotKey(nullptr, CWin32HotKeyEvent::kMessage, 0, wl::MAKELPARAM(2 | 4, 'K'));
    EXPECT_EQ(CWin32HotKeyEvent(hotKey).GetVirtualKey(), 'K');
    EXPECT_EQ(CWin32HotKeyEvent(hotKey).GetModifiers(), 6);
}

TEST_F(NativeEvents, KeyAndCharacterMessagesGiveKeyCodesCharactersAndWholeCodePoints)
{
    struct Case
    {
        wl::UINT message;
        wl::WPARAM wParam;
        Keys::EVirtualKey key;
        char character;
        const char* utf8; // null: no text
    };
    // Character messages give text but no key code. GetChar keeps the low byte, so 0x20AC becomes
    // 0xAC, while the UTF-8 form holds the whole code point, and a surrogate without its partner
    // becomes U+FFFD. Key messages give a key code, 0xFF as the character and null as text.
    const Case cases[] = {
        {wl::WM_CHAR, 'a', Keys::kNone, 'a', "a"},
        {wl::WM_CHAR, 0xE9, Keys::kNone, static_cast<char>(0xE9), "\xC3\xA9"},
        {wl::WM_CHAR, 0x20AC, Keys::kNone, static_cast<char>(0xAC), "\xE2\x82\xAC"},
        {wl::WM_CHAR, 0x1F3B5, Keys::kNone, static_cast<char>(0xB5), "\xF0\x9F\x8E\xB5"},
        {wl::WM_CHAR, 0xD83C, Keys::kNone, static_cast<char>(0x3C), "\xEF\xBF\xBD"}, // a lone surrogate
        {wl::WM_KEYDOWN, wl::VK_F5, static_cast<Keys::EVirtualKey>(22), static_cast<char>(0xFF), nullptr},
        {wl::WM_KEYDOWN, 'A', Keys::kOther, static_cast<char>(0xFF), nullptr},
        {wl::WM_KEYUP, wl::VK_RETURN, Keys::kEnter, static_cast<char>(0xFF), nullptr},
        {wl::WM_SYSKEYDOWN, wl::VK_F20, Keys::kF20, static_cast<char>(0xFF), nullptr},
    };
    for (const Case& test : cases)
    {
        // The low word of lParam is the repeat count, here 3.
        CWin32NativeEvent native(nullptr, test.message, test.wParam, 3);
        CWin32KeyEvent key(native);
        EXPECT_EQ(key.GetKey(), test.key) << test.wParam;
        EXPECT_EQ(key.GetChar(), test.character) << test.wParam;
        EXPECT_EQ(key.GetRepeatCount(), 3);
        if (test.utf8 == nullptr)
        {
            EXPECT_EQ(key.GetUTF8Char(), nullptr) << test.wParam;
        }
        else
        {
            EXPECT_STREQ(key.GetUTF8Char(), test.utf8) << test.wParam;
        }
    }
}

TEST_F(NativeEvents, FrameworkKeyCodesOfEveryNativeKey)
{
    // Left and right Windows keys share one code. F1 and F20 mark the ends of the function key
    // range, so the key after F20 falls back to kOther, as do digits and 0.
    const std::pair<unsigned, Keys::EVirtualKey> mapped[] = {
        {wl::VK_RETURN, Keys::kEnter},
        {wl::VK_SPACE, Keys::kSpace},
        {wl::VK_TAB, Keys::kTab},
        {wl::VK_ESCAPE, Keys::kEscape},
        {wl::VK_SHIFT, Keys::kShift},
        {wl::VK_MENU, Keys::kAlt},
        {wl::VK_LWIN, Keys::kCmd},
        {wl::VK_RWIN, Keys::kCmd},
        {wl::VK_CONTROL, Keys::kCtrl},
        {wl::VK_UP, Keys::kArrowUp},
        {wl::VK_DOWN, Keys::kArrowDown},
        {wl::VK_LEFT, Keys::kArrowLeft},
        {wl::VK_RIGHT, Keys::kArrowRight},
        {wl::VK_PRIOR, Keys::kPageUp},
        {wl::VK_NEXT, Keys::kPageDown},
        {wl::VK_INSERT, Keys::kInsert},
        {wl::VK_DELETE, Keys::kDelete},
        {wl::VK_BACK, Keys::kBackspace},
        {wl::VK_F1, Keys::kF1},
        {wl::VK_F20, Keys::kF20},
        {wl::VK_F20 + 1, Keys::kOther},
        {'0', Keys::kOther},
        {0, Keys::kOther},
        {0xBA, Keys::kOther},
    };
    for (const auto& [native, key] : mapped)
    {
        EXPECT_EQ(ToVirtualKey(native), key) << native;
    }
}

TEST_F(NativeEvents, ModifiersFollowTheKeyStateOfTheMessageBeingProcessed)
{
    const wl::HWND window = CreateTopLevel(10, 10);
    // Keyboard input goes to the window with the focus, so without this the procedure would not
    // see the keys.
    wl::SetFocus(window);
    std::string seen;
    SetProcedure(
        [&](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam) -> wl::LRESULT
        {
            // Shift and Ctrl arrive as key messages too; the filter keeps one group per press of
            // B, each closed by a bar.
            if (message == wl::WM_KEYDOWN && wParam == 'B')
            {
                CWin32NativeEvent native(hwnd, message, wParam, lParam);
                const CWin32KeyEvent key(native);
                seen += key.IsKeyDown(kModifierShift) ? "shift " : "";
                seen += key.IsKeyDown(kModifierCtrl) ? "ctrl " : "";
                seen += key.IsKeyDown(kModifierAlt) ? "alt " : "";
                seen += key.IsKeyDown(kModifierCmd) ? "cmd " : "";
                seen += key.IsKeyDown(static_cast<EModifierKey>(9)) ? "other " : "";
                seen += "|";
            }
            return wl::DefWindowProc(hwnd, message, wParam, lParam);
        });
    // The input is queued as a whole before Pump runs. Shift is already released by then, yet the
    // first B must still see it down, because the state moves along with the messages. The Windows
    // key is held for both presses, and kModifierCmd still reads as not down.
    wl::headless::Key(wl::VK_LWIN, true);
    wl::headless::Key(wl::VK_SHIFT, true);
    wl::headless::Key('B', true);
    wl::headless::Key('B', false);
    wl::headless::Key(wl::VK_SHIFT, false);
    wl::headless::Key(wl::VK_CONTROL, true);
    wl::headless::Key('B', true);
    wl::headless::Key('B', false);
    wl::headless::Key(wl::VK_CONTROL, false);
    wl::headless::Pump();
    EXPECT_EQ(seen, "shift |ctrl |");
    EXPECT_FALSE(IsKeyDown(kModifierShift)) << "the state as of the last message";
    // Releases the key so that it does not stay down beyond this test.
    wl::headless::Key(wl::VK_LWIN, false);
    wl::headless::Pump();
}

TEST_F(NativeEvents, MouseButtonQueriesReadThePhysicalState)
{
    for (int button = 0; button < 5; ++button)
    {
        // The queries come before the messages are pumped, so the answer cannot depend on message
        // handling. Asking for -1 and 5, on either side of the five buttons, gives false.
        wl::headless::Button(button, true);
        for (int asked = -1; asked < 6; ++asked)
        {
            EXPECT_EQ(IsMouseButtonDown(asked), asked == button) << button << " asked " << asked;
        }
        wl::headless::Button(button, false);
        EXPECT_FALSE(IsMouseButtonDown(button));
    }
    // Handles the button messages that the loop left in the queue.
    wl::headless::Pump();
}

TEST_F(NativeEvents, ACopyOfANativeEventStartsWithoutAResult)
{
    CWin32NativeEvent original(nullptr, wl::WM_KEYDOWN, 1, 2);
    original.SetResult(42);
    EXPECT_EQ(&original.GetNativeEvent(), static_cast<INativeEvent*>(&original));
    // The cast selects copying through the interface. Message and parameters are taken over, while
    // the result starts at 0, and setting it on the copy leaves the original's 42 alone.
    CWin32NativeEvent copy(static_cast<const INativeEvent&>(original));
    EXPECT_EQ(copy.GetResult(), 0);
    EXPECT_EQ(copy.GetMessage(), wl::WM_KEYDOWN);
    EXPECT_EQ(copy.GetWParam(), 1u);
    EXPECT_EQ(copy.GetLParam(), 2);
    copy.SetResult(7);
    EXPECT_EQ(original.GetResult(), 42);
    CWin32KeyEvent key(copy);
    // The key event refers to the native event it was given and does not copy it, so that event
    // must live at least as long.
    EXPECT_EQ(&key.GetNativeEvent(), static_cast<INativeEvent*>(&copy));
}
} // namespace
} // namespace Orvik::GUI
