#pragma once

#include "windowing/core/Types.h"

namespace wl
{
// Every mouse message of the thread goes to the captor, in its client
// coordinates (possibly negative), until the capture is released. The window
// that loses the capture gets WM_CAPTURECHANGED with the new captor in
// lParam. Answers the previous captor.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
} // namespace wl

namespace wl::detail
{
struct WindowRecord;

// Before a window is destroyed: a capture inside it is released and a focus
// inside it is killed (WM_KILLFOCUS with no new window).
void ReleaseInputOf(WindowRecord* window);
} // namespace wl::detail
