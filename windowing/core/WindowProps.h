#pragma once

#include "windowing/core/Types.h"

namespace wl
{
// Pointer-sized values per window under a name or an atom; removed when the
// window is destroyed.
BOOL SetProp(HWND hwnd, const char* name, HANDLE data);
HANDLE GetProp(HWND hwnd, const char* name);
HANDLE RemoveProp(HWND hwnd, const char* name);

// GWLP_WNDPROC (subclassing answers the previous procedure), GWLP_USERDATA,
// GWLP_ID, GWLP_HWNDPARENT (the owner), GWLP_HINSTANCE, GWL_STYLE and
// GWL_EXSTYLE. Style writes keep WS_VISIBLE, WS_DISABLED, WS_CHILD and
// WS_POPUP; a changed frame takes effect at once (WM_SIZE when the client
// size changed).
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
} // namespace wl
