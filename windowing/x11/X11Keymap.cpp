/*
 * Maps X keysyms to virtual key codes and, separately, to UTF-8 text. Letters, digits, function
 * keys and keypad digits are computed from their offset in a range, and the others are looked up
 * in a table. Text comes from libxkbcommon, with control characters and invalid code points
 * dropped. The functions share no changing state and do not call each other.
 */
#include "windowing/x11/X11Keymap.h"

#include "windowing/core/Utf8.h"
#include "windowing/core/VirtualKeys.h"

#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

#include <utility>

namespace wl::x11
{
namespace
{
constexpr UINT VK_OEM_5 = 0xDC;
constexpr UINT VK_OEM_6 = 0xDD;
constexpr UINT VK_OEM_7 = 0xDE;

// Searched from the front once the ranges in VirtualKeyOfKeysym have failed. Several keysyms share
// a key, such as Return and keypad Enter, so the table cannot be read backwards.
constexpr std::pair<unsigned long, UINT> kKeys[] = {
    {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},
    {XK_Clear, VK_CLEAR},
    {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN},
    {XK_Pause, VK_PAUSE},
    {XK_Caps_Lock, VK_CAPITAL},
    {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},
    {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},
    {XK_End, VK_END},
    {XK_Home, VK_HOME},
    {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},
    {XK_Print, VK_SNAPSHOT},
    {XK_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},
    {XK_Help, VK_HELP},
    {XK_Super_L, VK_LWIN},
    {XK_Super_R, VK_RWIN},
    {XK_Menu, VK_APPS},
    {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Add, VK_ADD},
    {XK_KP_Separator, VK_SEPARATOR},
    {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE},
    {XK_KP_Home, VK_HOME},
    {XK_KP_End, VK_END},
    {XK_KP_Left, VK_LEFT},
    {XK_KP_Right, VK_RIGHT},
    {XK_KP_Up, VK_UP},
    {XK_KP_Down, VK_DOWN},
    {XK_KP_Prior, VK_PRIOR},
    {XK_KP_Next, VK_NEXT},
    {XK_KP_Insert, VK_INSERT},
    {XK_KP_Delete, VK_DELETE},
    {XK_Num_Lock, VK_NUMLOCK},
    {XK_Scroll_Lock, VK_SCROLL},
    {XK_Shift_L, VK_LSHIFT},
    {XK_Shift_R, VK_RSHIFT},
    {XK_Control_L, VK_LCONTROL},
    {XK_Control_R, VK_RCONTROL},
    {XK_Alt_L, VK_LMENU},
    {XK_Alt_R, VK_RMENU},
    {XK_Meta_L, VK_LMENU},
    {XK_ISO_Level3_Shift, VK_RMENU},
    {XK_semicolon, VK_OEM_1},
    {XK_equal, VK_OEM_PLUS},
    {XK_comma, VK_OEM_COMMA},
    {XK_minus, VK_OEM_MINUS},
    {XK_period, VK_OEM_PERIOD},
    {XK_slash, VK_OEM_2},
    {XK_grave, VK_OEM_3},
    {XK_bracketleft, VK_OEM_4},
    {XK_backslash, VK_OEM_5},
    {XK_bracketright, VK_OEM_6},
    {XK_apostrophe, VK_OEM_7},
};
} // namespace

UINT VirtualKeyOfKeysym(unsigned long keysym)
{
    // Both cases give the capital's code: XK_c lies 2 after XK_a and gives 'A' + 2, which is 'C'.
    if (keysym >= XK_a && keysym <= XK_z)
    {
        return static_cast<UINT>('A' + (keysym - XK_a));
    }
    if (keysym >= XK_A && keysym <= XK_Z)
    {
        return static_cast<UINT>('A' + (keysym - XK_A));
    }
    if (keysym >= XK_0 && keysym <= XK_9)
    {
        return static_cast<UINT>('0' + (keysym - XK_0));
    }
    if (keysym >= XK_F1 && keysym <= XK_F24)
    {
        return static_cast<UINT>(VK_F1 + (keysym - XK_F1));
    }
    // Keypad digits have codes apart from the main row: XK_KP_7 gives VK_NUMPAD0 + 7, not '7'.
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
    {
        return static_cast<UINT>(VK_NUMPAD0 + (keysym - XK_KP_0));
    }
    for (const auto& [sym, key] : kKeys)
    {
        if (sym == keysym)
        {
            return key;
        }
    }
    return 0;
}

std::string TextOfKeysym(unsigned long keysym)
{
    const std::uint32_t character = xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(keysym));
    // The lookup gives 0 for a keysym without a character, which the first test catches along with
    // Return and Tab. Surrogates and values above 0x10FFFF have no valid UTF-8 form.
    if (character < 0x20 || character == 0x7F || (character >= 0xD800 && character <= 0xDFFF) ||
        character > 0x10FFFF)
    {
        return std::string();
    }
    return detail::EncodeUtf8(static_cast<char32_t>(character));
}
} // namespace wl::x11
