#pragma once

#include "windowing/core/Types.h"

namespace wl
{
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_SWAPBUTTON = 23;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;
constexpr int SM_XVIRTUALSCREEN = 76;
constexpr int SM_YVIRTUALSCREEN = 77;
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;

// Screen metrics come from the back-end's monitors (the screen is the primary
// monitor, the virtual screen their union), in device pixels; sizes are those
// at 96 DPI scaled to the system DPI, or to the given one. A DPI-unaware
// thread sees screen metrics divided by the system scale and sizes at 96 DPI.
// 0 for an unknown index.
int GetSystemMetrics(int index);
int GetSystemMetricsForDpi(int index, UINT dpi);
} // namespace wl
