#pragma once

#include "windowing/core/Types.h"

namespace wl
{
// The deepest visible, enabled window of the calling thread under a screen
// point, NULL for none. Windows are searched from the top-most top-level
// window down into children, top-most first; the candidate is asked with
// WM_NCHITTEST (screen x, y as signed 16-bit words), and HTTRANSPARENT hands
// the point on to the window below it: its next sibling, then its parent.
HWND WindowFromPoint(POINT point);
} // namespace wl

namespace wl::detail
{
// The window under a screen point as mouse input finds it, with its
// WM_NCHITTEST answer. A disabled top-level window on top there blocks the
// point: it is named and no window is found. The window the system delivered
// the input to (null when unknown) names the top-level window searched
// first; the others are searched when it does not take the point.
struct PointHit
{
    HWND window = nullptr;
    LRESULT hit = 0;
    HWND blockedBy = nullptr;
};

PointHit HitTestPoint(POINT point, HWND received);
// The window under a screen point (not blocked) as the system shows it: the
// window the last pointer event was delivered to names the top-level window
// searched first. What drags find their source, target and image over.
HWND WindowAtPointer(POINT point);
} // namespace wl::detail
