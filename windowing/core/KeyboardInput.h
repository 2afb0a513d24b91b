#pragma once

#include "windowing/core/Types.h"

namespace wl
{
// The key state as of the last input message removed from the calling
// thread's queue: 0x8000 (negative) when down, bit 0 when toggled.
short GetKeyState(int virtualKey);
// All 256 keys: 0x80 down, 0x01 toggled.
BOOL GetKeyboardState(BYTE* keyState);
// The physical state now (buttons included; the buttons are never swapped).
short GetAsyncKeyState(int virtualKey);
} // namespace wl
