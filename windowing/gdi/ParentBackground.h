#pragma once

#include "windowing/core/Types.h"

namespace wl
{
// Draws the parent's background under the child into the child's DC: the
// parent gets WM_ERASEBKGND and WM_PRINTCLIENT with the viewport moved to
// its client origin and an application clip of the child's client area.
BOOL DrawParentBackground(HWND child, HDC hdc);
} // namespace wl
