#pragma once

#include "windowing/core/LogFont.h"
#include "windowing/core/Types.h"

namespace wl
{
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_3DFACE = COLOR_BTNFACE;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;

// The fixed palette of the layer's windows and controls (red in the low
// byte); black for an unknown index.
COLORREF GetSysColor(int index);
// The font of messages and controls: "DejaVu Sans", em height 12 pixels at
// 96 DPI scaled to the system DPI, normal weight.
void GetMessageFont(LOGFONT& font);
} // namespace wl
