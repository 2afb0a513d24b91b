#pragma once

#include "windowing/core/Types.h"

#include <cstdint>

namespace wl
{
// The native window that shows the window: a root's own, a native-backed
// window's, a foreign window's; 0 when it has none (yet). Hosted editors
// open in it.
std::uint64_t GetNativeWindowId(HWND hwnd);
} // namespace wl

namespace wl::detail
{
// Gives a child window of the calling thread a native window of its own,
// made with the visual (0 for the default one) when its root is realised;
// false for no such window or one that is not a child.
bool MakeNativeBacked(HWND hwnd, std::uint64_t visual);
} // namespace wl::detail
