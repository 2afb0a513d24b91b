#pragma once

#include "windowing/core/Types.h"

#include <functional>

namespace wl::detail
{
// The modal loop of a layer-drawn dialog: dispatches the thread's messages
// until done is set or the dialog is gone. Enter and Escape pressed in the
// dialog or its controls go to onKey instead. False when a WM_QUIT ended the
// loop (it stays posted for the outer loop).
bool RunDialogLoop(HWND dialog, const bool& done, const std::function<void(UINT key)>& onKey);

// A window's top-level window: itself unless it is a child.
HWND TopLevelOf(HWND hwnd);
} // namespace wl::detail
