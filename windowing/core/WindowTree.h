#pragma once

#include "windowing/core/Types.h"

namespace wl
{
// The parent of a child, the owner of an owned top-level window, else NULL.
HWND GetParent(HWND hwnd);
// GW_CHILD is the top-most child, GW_HWNDNEXT the next lower sibling.
HWND GetWindow(HWND hwnd, UINT command);
// Keeps the client-relative position and puts the window on top of its new
// siblings; HWND_MESSAGE makes it message-only, NULL top-level. Answers the
// previous parent.
HWND SetParent(HWND hwnd, HWND newParent);
BOOL IsChild(HWND parent, HWND hwnd);

// SW_HIDE, SW_SHOWNOACTIVATE, SW_SHOW, SW_SHOWNA; sends WM_SHOWWINDOW when the
// visibility changes. SW_SHOW activates a top-level window, hiding the active
// window deactivates it (see GetActiveWindow). Answers whether the window was
// visible.
BOOL ShowWindow(HWND hwnd, int command);
// 1 when the window and all its ancestors are visible.
BOOL IsWindowVisible(HWND hwnd);
// Sends WM_ENABLE when the state changes; answers whether it was disabled.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
} // namespace wl
