#pragma once

#include "gui/platform/core/Types.h"

namespace wl
{
HBRUSH CreateSolidBrush(COLORREF color);
// Logical coordinates; the right and bottom edges are not filled.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
} // namespace wl
