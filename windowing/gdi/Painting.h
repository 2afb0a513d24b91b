#pragma once

#include "windowing/core/Types.h"

namespace wl
{
struct PAINTSTRUCT
{
    HDC hdc = nullptr;
    // The background still needs erasing: WM_ERASEBKGND answered 0.
    BOOL fErase = 0;
    RECT rcPaint;
    BOOL fRestore = 0;
    BOOL fIncUpdate = 0;
    BYTE rgbReserved[32] = {};
};

// Takes and validates the update region, sends WM_ERASEBKGND when erasing
// was asked for, and answers a DC clipped to the update region; rcPaint is
// the region's box.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
// Adds the painted area to the root's dirty region; a window without
// WS_CLIPCHILDREN has the children it painted over repainted after it.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
} // namespace wl
