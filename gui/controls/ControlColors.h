#pragma once

#include "foundation/core/CColor.h"
#include "windowing/core/Types.h"

namespace Orvik::GUI::Widgets
{
// Colours of the controls as the window layer takes them (red in the low
// byte) and back.
wl::COLORREF ToColorRef(const Core::CColor& color);
Core::CColor FromColorRef(wl::COLORREF color);
// A system colour (COLOR_WINDOW, COLOR_WINDOWTEXT, ...).
Core::CColor GetSystemColorOf(int index);
} // namespace Orvik::GUI::Widgets
