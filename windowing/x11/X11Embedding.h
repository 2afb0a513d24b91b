#pragma once

#include "windowing/core/Backend.h"

namespace wl::x11
{
class X11Connection;

// The top-level client of a window: its ancestor carrying WM_STATE, else
// its ancestor just below the root window; 0 when the window is gone.
unsigned long TopLevelClient(X11Connection& connection, unsigned long window);
// The geometry and activation of a foreign window; its structure changes
// are followed from now on. False when there is no such window.
bool WrapForeignWindow(X11Connection& connection, unsigned long window, ForeignInfo& info);
// Re-sends a key to a foreign window, so that its program sees it.
void ForwardKeyTo(X11Connection& connection, unsigned long window, const KeyEvent& key);
} // namespace wl::x11
