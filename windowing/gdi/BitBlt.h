#pragma once

#include "windowing/core/Types.h"

namespace wl
{
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Copies pixels (alpha raw) between DCs of any depth, through both
// viewports and inside the destination's effective clip. SRCCOPY; PATCOPY
// fills with the selected brush, BLACKNESS and WHITENESS with black and
// white.
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int xSource, int ySource,
            DWORD operation);
} // namespace wl
