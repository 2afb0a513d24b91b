/*
 * Converts between virtual keys and characters in both directions. Letters, keypad digits and
 * control characters are computed; the remaining keys come from kKeys, which CharacterOf searches
 * by key and VkKeyScanA by character. Nothing is kept between calls: the key state is the one the
 * caller passes in.
 */
#include "windowing/core/Keymap.h"

#include "windowing/core/VirtualKeys.h"

namespace wl
{
namespace
{
struct KeyCharacters
{
    UINT key;
    char plain;
    char shifted;
};

// The keys that give characters on the US layout, letters aside.
constexpr KeyCharacters kKeys[] = {
    {'0', '0', ')'},         {'1', '1', '!'},          {'2', '2', '@'},          {'3', '3', '#'},
    {'4', '4', '$'},         {'5', '5', '%'},          {'6', '6', '^'},          {'7', '7', '&'},
    {'8', '8', '*'},         {'9', '9', '('},          {VK_SPACE, ' ', ' '},     {VK_OEM_1, ';', ':'},
    {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'},
    {VK_OEM_2, '/', '?'},    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},     {VK_OEM_5, '\\', '|'},
    {VK_OEM_6, ']', '}'},    {VK_OEM_7, '\'', '"'},    {VK_RETURN, '\r', '\r'},  {VK_TAB, '\t', '\t'},
    {VK_BACK, '\b', '\b'},   {VK_ESCAPE, 0x1B, 0x1B},  {VK_MULTIPLY, '*', '*'},  {VK_ADD, '+', '+'},
    {VK_SUBTRACT, '-', '-'}, {VK_DECIMAL, '.', '.'},   {VK_DIVIDE, '/', '/'}};

bool IsDown(const BYTE* keyState, UINT key)
{
    return (keyState[key] & 0x80) != 0;
}

// The character of the key, 0 for none.
char32_t CharacterOf(UINT key, const BYTE* keyState)
{
    const bool shift = IsDown(keyState, VK_SHIFT);
    const bool control = IsDown(keyState, VK_CONTROL);
    const bool alt = IsDown(keyState, VK_MENU);
    if (control && alt)
    {
        return 0;
    }
    if (key >= 'A' && key <= 'Z')
    {
        if (control)
        {
            return key - 'A' + 1;
        }
        // Caps Lock counts by its toggle bit, not by being held. Shift and Caps Lock cancel each
        // other: with both, the A key gives 'a'.
        const bool upper = shift != ((keyState[VK_CAPITAL] & 0x01) != 0);
        return upper ? key : key - 'A' + 'a';
    }
    // Has to follow the letters, the only keys that give a character with Ctrl.
    if (control)
    {
        return 0;
    }
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
    {
        return '0' + (key - VK_NUMPAD0);
    }
    for (const KeyCharacters& entry : kKeys)
    {
        if (entry.key == key)
        {
            return static_cast<unsigned char>(shift ? entry.shifted : entry.plain);
        }
    }
    return 0;
}
} // namespace

int ToUnicode(UINT virtualKey, UINT, const BYTE* keyState, wchar_t* buffer, int size, UINT)
{
    // On 0 the buffer is left untouched, here and when the key gives no character.
    if (keyState == nullptr || buffer == nullptr || size < 1 || virtualKey > 0xFF)
    {
        return 0;
    }
    const char32_t character = CharacterOf(virtualKey, keyState);
    if (character == 0)
    {
        return 0;
    }
    buffer[0] = static_cast<wchar_t>(character);
    // The terminator is written only if there is room, and the answer does not count it.
    if (size > 1)
    {
        buffer[1] = L'\0';
    }
    return 1;
}

short VkKeyScanA(char character)
{
    const auto code = static_cast<unsigned char>(character);
    if (code >= 'a' && code <= 'z')
    {
        return static_cast<short>(code - 'a' + 'A');
    }
    if (code >= 'A' && code <= 'Z')
    {
        return static_cast<short>(0x100 | code);
    }
    // Code 3 is Ctrl+C: 3 - 1 + 0x41 = 0x43, with the Ctrl bit 0x243. Backspace, Tab and Return
    // are left to the table, where they have keys of their own.
    if (code >= 1 && code <= 26 && code != '\b' && code != '\t' && code != '\r')
    {
        return static_cast<short>(0x200 | (code - 1 + 'A'));
    }
    // The first match wins, so the table's order matters: '*' is found as Shift+8 (0x138) before
    // VK_MULTIPLY, and '+' as Shift+VK_OEM_PLUS before VK_ADD.
    for (const KeyCharacters& entry : kKeys)
    {
        if (static_cast<unsigned char>(entry.plain) == code)
        {
            return static_cast<short>(entry.key);
        }
        if (static_cast<unsigned char>(entry.shifted) == code)
        {
            return static_cast<short>(0x100 | entry.key);
        }
    }
    return -1;
}
} // namespace wl
