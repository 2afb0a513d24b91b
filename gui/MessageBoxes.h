#pragma once

#include "windowing/core/Types.h"

#include <string>

namespace Orvik::GUI
{
// A box with custom buttons, as ShowMessageBox shows it.
struct CMessageBoxRequest
{
    // Null: the thread's active popup.
    wl::HWND parent = nullptr;
    // Null: empty.
    const char* text = nullptr;
    const char* caption = nullptr;
    // The first buttonCount texts are shown, at most four.
    const char* buttons[4] = {};
    int buttonCount = 0;
    // Closes the box after that many seconds when positive.
    int timeoutSeconds = 0;
    // 1 information, 2 error, 3 warning, anything else no icon.
    int icon = 0;
};

// Modal boxes with one button and the icon of their name; texts are UTF-8.
void ShowErrorMessageBox(wl::HWND parent, const char* text, const char* caption);
void ShowInfoMessageBox(wl::HWND parent, const char* text, const char* caption);
void ShowWarningMessageBox(wl::HWND parent, const char* text, const char* caption);

// The index of the button pressed (0 to 3), -1 when the box was closed or
// timed out.
int ShowMessageBox(const CMessageBoxRequest& request);

// The box's button captions: at most four, joined by "\n" (a caption's own
// line breaks become blanks), cut to 259 bytes.
std::string JoinMessageBoxButtons(const CMessageBoxRequest& request);
} // namespace Orvik::GUI
