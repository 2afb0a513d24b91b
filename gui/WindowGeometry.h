#pragma once

#include "foundation/core/C2DPoint.h"
#include "foundation/core/C2DRectangle.h"
#include "foundation/core/C2DSize.h"
#include "windowing/core/Types.h"

namespace Orvik::GUI
{
// Positions and sizes in logical units unless the name says device; screen
// positions are read and written in the unaware context, so they are 96-DPI
// coordinates on every monitor.

// Device size: the window rectangle of a child, the client area of a
// top-level window.
Core::C2DSize GetWindowSize(wl::HWND window);
Core::C2DSize GetWindowLogicalSize(wl::HWND window);
Core::C2DSize GetNativeClientSize(wl::HWND window);
Core::C2DSize GetWindowRectSize(wl::HWND window);
// The client area relative to the window rectangle.
Core::C2DRectangle GetClientRectInWindow(wl::HWND window);
// The client area of a window of that size with the frame of its styles.
Core::C2DRectangle ClientRectFromWindowSize(wl::HWND window, const Core::C2DSize& windowSize);
Core::C2DSize ClientSizeFromWindowSize(wl::HWND window, const Core::C2DSize& windowSize);
// A child's position in its parent's client area, at the parent's scale;
// (0, 0) for a top-level window.
Core::C2DPoint GetChildWindowPosition(wl::HWND window);
Core::C2DPoint GetWindowScreenOrigin(wl::HWND window);
Core::C2DPoint GetChildOffsetInParent(wl::HWND window);
Core::C2DPoint GetWindowScreenPosition(wl::HWND window);
void SetWindowScreenPosition(wl::HWND window, const Core::C2DPoint& position);
void MoveWindowBy(wl::HWND window, const Core::C2DPoint& offset);
// Child windows only.
void SetChildWindowPosition(wl::HWND window, const Core::C2DPoint& position);
void MoveChildWindowBy(wl::HWND window, const Core::C2DPoint& offset);
void SetWindowLogicalSize(wl::HWND window, const Core::C2DSize& size);
void SetWindowClientSize(wl::HWND window, const Core::C2DSize& size);
// A top-level window adds the frame of its styles at its own DPI.
void SetWindowClientSizeDevice(wl::HWND window, const Core::C2DSize& size);
// A position that keeps the rectangle inside the virtual screen; the left
// and top limits win over the right and bottom ones.
Core::C2DPoint ClampPositionToVirtualScreen(const Core::C2DRectangle& rect);
// A position that keeps the rectangle inside the work area of the window's
// monitor (the primary one's when the window is on none), as
// ClampPositionToVirtualScreen.
Core::C2DPoint ClampPositionToWorkArea(wl::HWND window, const Core::C2DRectangle& rect);
void ClientToScreenPoint(wl::HWND window, Core::C2DPoint& point);
void ScreenToClientPoint(wl::HWND window, Core::C2DPoint& point);
Core::C2DPoint GetMouseScreenPosition();
// Whether the window takes the point (WM_NCHITTEST other than HTTRANSPARENT).
bool HitTestWindow(wl::HWND window, const Core::C2DPoint& point);
} // namespace Orvik::GUI
