#pragma once

#include "windowing/core/Types.h"

#include <string>
#include <vector>

// The drop-down list of a "ComboBox": an owned popup below the field that
// captures the mouse and reports to the combo box with layer-private
// messages.
namespace wl::detail
{
// wParam: the index picked; lParam: the list (a list that is no longer the
// combo box's own is ignored).
constexpr UINT WM_COMBOLIST_PICK = 0x0390;
// A click outside the list or the capture lost; lParam: the list.
constexpr UINT WM_COMBOLIST_CANCEL = 0x0391;

constexpr int kComboListMaxRows = 12;

// Opens the list under the combo box with the row selected; NULL when it
// cannot.
HWND OpenComboList(HWND combo, const std::vector<std::string>& items, int selected, HFONT font);
// Moves the list's highlighted row by the step (keys of the combo box while
// the list is open); the highlighted row, or -1.
int MoveComboListSelection(HWND list, int step);
int ComboListSelection(HWND list);
// The height of one row with the font.
int ComboListRowHeight(HWND list, HFONT font);

void RegisterComboListClass();
} // namespace wl::detail
