#pragma once

#include "windowing/core/Types.h"

namespace wl
{
constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_ENABLEHOOK = 0x00000010;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

using LPCCHOOKPROC = UINT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

struct CHOOSECOLOR
{
    DWORD lStructSize = 0;
    HWND hwndOwner = nullptr;
    HWND hInstance = nullptr;
    // In with CC_RGBINIT: the starting colour; out: the chosen one.
    COLORREF rgbResult = 0;
    // 16 colours; kept as they are (the dialog offers no custom colours).
    COLORREF* lpCustColors = nullptr;
    DWORD Flags = 0;
    LPARAM lCustData = 0;
    LPCCHOOKPROC lpfnHook = nullptr;
    const char* lpTemplateName = nullptr;
};

// Identifiers of the colour dialog's controls; the hook's WM_COMMAND
// carries the one the user changed.
constexpr int IDC_COLOR_FIELD = 0x2C0;
constexpr int IDC_COLOR_VALUE = 0x2C1;
constexpr int IDC_COLOR_RED = 0x2C2;
constexpr int IDC_COLOR_GREEN = 0x2C3;
constexpr int IDC_COLOR_BLUE = 0x2C4;

// A modal colour dialog drawn by the layer (hue and saturation field, value
// bar, red, green and blue edits, OK and Cancel) with the owner disabled
// meanwhile. With CC_ENABLEHOOK the hook gets WM_COMMAND after each change
// the user makes and reads the colour with GetChooseColorCurrent. OK (or
// Enter) stores the colour in rgbResult and answers TRUE; Cancel, Escape or
// closing answer FALSE and leave rgbResult alone.
BOOL ChooseColor(CHOOSECOLOR* record);
// The colour a running colour dialog shows; 0 for another window.
COLORREF GetChooseColorCurrent(HWND dialog);
} // namespace wl
