#pragma once

#include "windowing/core/Types.h"

namespace wl
{
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// Shows the popup menu at the screen point (kept on its monitor) and runs a
// modal loop that dispatches other messages and timers until a choice or a
// cancel. Submenus open after 400 ms hover or with Right; arrows, Enter,
// Escape and "&" mnemonics navigate. A choice posts WM_MENUCOMMAND (position,
// the item's own menu) to the owner when the menu has MNS_NOTIFYBYPOS, else
// WM_COMMAND (identifier), before answering nonzero; with TPM_RETURNCMD it
// posts nothing and answers the identifier. A cancel, also by the owner's
// destruction during the loop, posts nothing and answers 0. One menu at a
// time per thread.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
} // namespace wl
