#pragma once

#include "windowing/core/Types.h"

namespace wl
{
// Moves, sizes and restacks a window; `after` is HWND_TOP, HWND_BOTTOM,
// HWND_TOPMOST, HWND_NOTOPMOST or a sibling to go below. Sends WM_MOVE, then
// WM_SIZE, each only when it changed.
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL BringWindowToTop(HWND hwnd);

// Device pixels; the screen is the back-end's root coordinate space, whose
// coordinates DPI-unaware threads see divided by the system scale.
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
// Answers the horizontal offset in the low word and the vertical in the high.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);

// Grows a client rectangle by the non-client area the styles give.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL AdjustWindowRectExForDpi(RECT* rect, DWORD style, BOOL menu, DWORD exStyle, UINT dpi);
// Windows of the layer have no menu bars.
HMENU GetMenu(HWND hwnd);

constexpr DWORD LWA_ALPHA = 2;
// Top-level windows only (not foreign ones): the opacity is stored for the
// back-end to apply.
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags);
BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags);
// The pointer in screen coordinates; the layer never moves it.
BOOL GetCursorPos(POINT* point);
} // namespace wl
