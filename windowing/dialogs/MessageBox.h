#pragma once

#include "windowing/core/Types.h"

namespace wl
{
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr UINT MB_ICONMASK = 0x000000F0;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
// The answers of custom buttons 1 to 4.
constexpr int ID_CUSTOM_BUTTON_FIRST = 23;
// The answer of a box whose time-out ran out.
constexpr int ID_TIMEOUT = -1;

struct MESSAGEBOXPARAMS
{
    // Up to four button captions joined by "\n" (at most 260 bytes are
    // read); empty for one "OK" button.
    const char* customButtons = nullptr;
    // 0 for none; counted on the layer's clock.
    UINT timeoutSeconds = 0;
};

// A modal box drawn by the layer with the owner disabled meanwhile; Enter,
// Escape and closing answer IDOK. A NULL owner becomes the last active popup
// of the thread's active window, so the box never opens behind it. A
// WM_QUIT retrieved meanwhile ends the box with 0 and stays posted.
int MessageBox(HWND owner, const char* text, const char* caption, UINT style);

// As MessageBox, with custom buttons answering 23 to 26 (Enter picks the
// first), Escape and closing answering IDCANCEL, and ID_TIMEOUT after the
// time-out. Style bits other than the icon are accepted and ignored.
int MessageBoxEx(HWND owner, const char* text, const char* caption, UINT style,
                 const MESSAGEBOXPARAMS& params);
} // namespace wl
