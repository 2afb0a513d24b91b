#pragma once

#include "windowing/core/Types.h"

namespace wl
{
HBRUSH CreateSolidBrush(COLORREF color);
// A shared brush of the system colour, never deleted; NULL for an unknown
// index.
HBRUSH GetSysColorBrush(int index);
// Logical coordinates; the right and bottom edges are not filled. A brush of
// a small value n (COLOR_x + 1, as classes give it) fills with the system
// colour n - 1.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
} // namespace wl
