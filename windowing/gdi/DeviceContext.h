#pragma once

#include "windowing/core/Types.h"

// Device contexts: window DCs draw into the composition root's backing store
// inside the window's visible area (the system clip); memory DCs draw into
// the bitmap selected into them. Viewport origins translate drawing; clip
// regions stay in device coordinates, and the effective clip is the system
// clip and the application clip together.
namespace wl
{
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

constexpr COLORREF RGB(int red, int green, int blue)
{
    return static_cast<COLORREF>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr BYTE GetRValue(COLORREF color)
{
    return static_cast<BYTE>(color & 0xFF);
}
constexpr BYTE GetGValue(COLORREF color)
{
    return static_cast<BYTE>((color >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF color)
{
    return static_cast<BYTE>((color >> 16) & 0xFF);
}

// A window DC of the client area (for a CS_OWNDC class always the same one,
// its state kept); NULL gives a screen DC that draws nothing but serves
// CreateCompatibleDC and CreateCompatibleBitmap.
HDC GetDC(HWND hwnd);
// A DC of the whole window, frame included, with its origin at the window's
// top-left corner. A top-level window's frame is not ours: it draws nothing.
HDC GetWindowDC(HWND hwnd);
// Adds what the window DC covered to the root's dirty area and frees it.
int ReleaseDC(HWND hwnd, HDC hdc);
// A memory DC; it draws once a bitmap is selected into it.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
// The window of a window DC.
HWND WindowFromDC(HDC hdc);

// Saves viewport, application clip, selected objects, colours and background
// mode; answers the new depth. RestoreDC takes a depth or, negative, a count
// back from the last.
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int saved);

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous);
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* previous);
BOOL GetViewportOrgEx(HDC hdc, POINT* origin);

// The application clip, device coordinates; a NULL region with RGN_COPY
// removes it. Answer the kind of the effective clip.
int SelectClipRgn(HDC hdc, HRGN region);
int ExtSelectClipRgn(HDC hdc, HRGN region, int mode);
// 1 and a copy of the application clip when there is one, 0 when there is
// none, -1 on error.
int GetClipRgn(HDC hdc, HRGN region);
// Logical coordinates.
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int GetClipBox(HDC hdc, RECT* box);

COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);

// Writes pending drawing on the bitmaps selected into the calling thread's
// DCs back to their bits.
BOOL GdiFlush();
// Logical coordinates; CLR_INVALID outside the clip.
COLORREF GetPixel(HDC hdc, int x, int y);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
} // namespace wl
