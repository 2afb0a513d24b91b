#pragma once

#include "windowing/core/Types.h"

namespace Orvik::GUI
{
class INativeEvent;

// Replacing a native window's procedure with an object's own and handing the
// messages on to the one it replaced. A null previous procedure stands for
// DefWindowProc.

// Installs procedure; previous takes the procedure it replaced, unless that
// was procedure itself (installed twice).
void InstallWindowProcedure(wl::HWND window, wl::WNDPROC procedure, wl::WNDPROC& previous);
// Gives the window its previous procedure back.
void RestoreWindowProcedure(wl::HWND window, wl::WNDPROC previous);
// The previous procedure's answer to the event.
wl::LRESULT CallPreviousProcedure(wl::WNDPROC previous, const INativeEvent& event);
// The event's result becomes the previous procedure's answer when the event is
// for window, else 0.
void PassToPreviousProcedure(wl::HWND window, wl::WNDPROC previous, INativeEvent& event);
} // namespace Orvik::GUI
