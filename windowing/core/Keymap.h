#pragma once

#include "windowing/core/Types.h"

namespace wl
{
// The character the key gives with the key state (256 entries, 0x80 down,
// 0x01 toggled) on the US layout: one whole code point in buffer[0] and the
// answer 1, or 0 for none. A pure lookup: it changes no state (dead keys
// included). Ctrl+letter gives its control character; Ctrl with Alt gives
// nothing.
int ToUnicode(UINT virtualKey, UINT scanCode, const BYTE* keyState, wchar_t* buffer, int size, UINT flags);
// The key giving the character on the US layout: the virtual key in the low
// byte, the shift state in the high byte (1 Shift, 2 Ctrl); -1 (0xFFFF) for
// none.
short VkKeyScanA(char character);
} // namespace wl
