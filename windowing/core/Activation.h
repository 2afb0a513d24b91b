#pragma once

#include "windowing/core/Types.h"

namespace wl
{
// The calling thread's active top-level window, NULL for none. A top-level
// window becomes active when ShowWindow(SW_SHOW) shows it: WM_ACTIVATE
// (WA_INACTIVE, new) goes to the window that was active, then WM_ACTIVATE
// (WA_ACTIVE, old) to the new one. Hiding the active window leaves none
// active. With none of ours active, a wrapper of a foreign window whose
// program's top-level window has the keyboard focus is the active window.
HWND GetActiveWindow();

// The top-level window that a message box or dialog shown without an owner
// belongs to: the active window's last active popup; when none of ours is
// active (an editor embedded in a host's window, no window manager), the
// last active popup of the top-level window holding the target of the
// thread's last input message. NULL when there is neither.
HWND GetDefaultOwnerWindow();
} // namespace wl

namespace wl::detail
{
struct WindowRecord;

// Makes a shown top-level window of the calling thread the active one.
void Activate(WindowRecord* window);
// Called when a window is hidden: the active window no longer is.
void DeactivateHidden(WindowRecord* window);
// Called when a window is being destroyed (before WM_DESTROY): when it is
// the active one, its owner, if shown and enabled, becomes active and gets
// back the focus it had when the window was activated.
void HandBackActivation(WindowRecord* window);
} // namespace wl::detail
