#pragma once

#include "windowing/dnd/IDropTarget.h"

namespace wl
{
// Makes the target (one reference kept) the receiver of drags over a window
// of the calling thread and its children without a target of their own.
// DRAGDROP_E_INVALIDHWND for no such window, DRAGDROP_E_ALREADYREGISTERED
// when it has one.
HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target);
// Drops the window's target; DRAGDROP_E_NOTREGISTERED when it has none.
// Targets of destroyed windows and those left at the last ReleaseLayer are
// dropped by the layer.
HRESULT RevokeDragDrop(HWND hwnd);
} // namespace wl

namespace wl::detail
{
// The target of the deepest window of the calling thread under the screen
// point, or of its nearest registered ancestor, with a reference for the
// caller; NULL when there is none.
IDropTarget* DropTargetAt(POINT screen);
// Releases the targets of windows that are gone.
void ForgetDeadTargets();
} // namespace wl::detail
