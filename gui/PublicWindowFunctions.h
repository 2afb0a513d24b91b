#pragma once

#include "foundation/core/C2DSize.h"
#include "windowing/core/Types.h"

// The window functions as the rest of the system sees them: where a window
// carries a framework widget, the widget answers or acts; otherwise they are
// the plain window functions.
namespace Orvik::GUI::Public
{
// Between two framework widgets, the child widget's SetParent; otherwise the
// plain re-parenting, for child windows only.
void SetParentWindow(wl::HWND window, wl::HWND parent);
// A framework widget's own stored size; else the window's logical size.
Core::C2DSize GetWindowLogicalSize(wl::HWND window);
// A framework window object answers that it is not transparent; any other
// window that it is not layered.
bool IsWindowOpaque(wl::HWND window);
// A framework window object takes the opacity as its own; any other window
// is layered with alpha = opacity x 255 below 255, plain at 255.
void SetWindowOpacity(wl::HWND window, float opacity);
} // namespace Orvik::GUI::Public
