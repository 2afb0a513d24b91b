#pragma once

#include "windowing/core/Types.h"

#include <string>

namespace wl::x11
{
// The virtual key of an X keysym (the key's unshifted one): letters and
// digits, function, editing and modifier keys, the numeric pad, the OEM keys
// by their US position; 0 for a keysym without one.
UINT VirtualKeyOfKeysym(unsigned long keysym);
// The text a keysym types (libxkbcommon's table), UTF-8; empty for control
// characters and keysyms that type nothing.
std::string TextOfKeysym(unsigned long keysym);
} // namespace wl::x11
