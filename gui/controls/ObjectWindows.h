#pragma once

#include "foundation/core/C2DPoint.h"
#include "windowing/core/Types.h"

namespace Orvik::GUI
{
class IObject;

// Window functions for framework objects, shared by menus, dialogs and
// widgets. An object's window is its own native window when it is a native
// widget or a top-level window; null for anything else or before creation.
wl::HWND GetNativeHandleOf(IObject* object);
// The point converted in place between client and screen coordinates of the
// object's window, in 96-DPI screen coordinates.
void ClientToScreenOf(IObject* object, Core::C2DPoint& point);
void ScreenToClientOf(IObject* object, Core::C2DPoint& point);
// The top-level window above the object's window; null without a window.
wl::HWND GetTopLevelWindowHandle(IObject* object);
// A framework window object is bound to the window.
bool IsFrameworkWindow(wl::HWND window);
// The object's top-level window is the active window.
bool IsInActiveWindow(IObject* object);
} // namespace Orvik::GUI
