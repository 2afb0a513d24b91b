#pragma once

#include "windowing/core/Types.h"

// Update regions: what a window must repaint, in client coordinates. A window
// with a non-empty update region gets WM_PAINT when its queue has nothing
// else; windows are painted parents first.
namespace wl
{
// RedrawWindow options.
constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;

// Adds the rectangle (the whole client area for NULL) to the update region,
// and to the children's unless the window has WS_CLIPCHILDREN; erase asks for
// WM_ERASEBKGND at BeginPaint. Ignored while WM_SETREDRAW has turned drawing
// off.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
// Removes the rectangle (all for NULL) from the window's update region.
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL ValidateRgn(HWND hwnd, HRGN region);
// Copies the update region into the region; answers its kind.
int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase);
// The box of the update region; answers whether it is not empty.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
// RDW_INVALIDATE/RDW_VALIDATE with RDW_ERASE, RDW_NOCHILDREN, RDW_ALLCHILDREN
// and RDW_UPDATENOW; RDW_FRAME invalidates the whole window.
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
// Sends WM_PAINT at once when the update region is not empty.
BOOL UpdateWindow(HWND hwnd);
// Moves the pixels of the client area and all children by (dx, dy) and
// invalidates the area left uncovered. Only whole-client scrolls (NULL
// rectangles) are supported.
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);
} // namespace wl
