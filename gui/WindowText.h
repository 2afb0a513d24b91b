#pragma once

#include "foundation/core/CCharString.h"
#include "foundation/core/CColor.h"
#include "windowing/core/Types.h"

namespace Orvik::GUI
{
// The window text (UTF-8); empty for a null window.
void GetWindowTextUtf8(wl::HWND window, Core::CCharString& text);
void SetWindowTextUtf8(wl::HWND window, const char* text);
// Kind 0 the window text colour, 1 to 3 the window colour, else black.
Core::CColor GetSystemColor(int kind);
} // namespace Orvik::GUI
