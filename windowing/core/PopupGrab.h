#pragma once

#include "windowing/core/Types.h"

namespace wl::detail
{
// Sends the display's pointer and keyboard to the native window of the
// popup's root while a menu or list runs, so a click on another program
// reaches the popup (which closes) instead of that program. Realises the
// shown popup first. False when the popup has no native window or another
// program holds a grab; the popup then works within our own windows only.
bool GrabForPopup(HWND popup);
// Ends the grab of GrabForPopup.
void ReleasePopupGrab();
} // namespace wl::detail
