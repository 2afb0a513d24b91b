#pragma once

#include "gui/platform/core/Types.h"

namespace wl
{
// The deepest visible, enabled window of the calling thread under a screen
// point, NULL for none. Windows are searched from the top-most top-level
// window down into children, top-most first; the candidate is asked with
// WM_NCHITTEST (screen x, y as signed 16-bit words), and HTTRANSPARENT hands
// the point on to the window below it: its next sibling, then its parent.
HWND WindowFromPoint(POINT point);
} // namespace wl
