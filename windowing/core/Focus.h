#pragma once

#include "windowing/core/Types.h"

namespace wl
{
// The keyboard focus of the calling thread. SetFocus sends WM_KILLFOCUS(new)
// to the old window, then WM_SETFOCUS(old) to the new one; a new window that
// is destroyed or disabled meanwhile leaves the focus NULL. Focusing into an
// inactive top-level window activates it first. Disabled windows take no
// focus. Answers the previous focus.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
// The enabled, visible window owned by the window (directly or through
// other owned windows) that was active last; the window itself when there is
// none.
HWND GetLastActivePopup(HWND hwnd);
} // namespace wl

namespace wl::detail
{
struct WindowRecord;

// Remembers the window as the last active popup of its owners.
void NoteActivated(WindowRecord* window);
// A press in a window activates its top-level window, unless that has
// WS_EX_NOACTIVATE.
void ActivateOnClick(HWND hwnd);
// A press on a disabled window raises and activates its last active popup.
void RaiseEnabledPopup(HWND disabled);
} // namespace wl::detail
