#pragma once

#include "windowing/core/Backend.h"

#include <string_view>
#include <vector>

typedef struct _XDisplay Display;

namespace wl::x11
{
class X11Connection;

// The DPI an X resource database text sets with "Xft.dpi" (rounded), or 96
// when it sets none or an implausible one.
UINT ParseXftDpi(std::string_view resources);
// The DPI of the root window's RESOURCE_MANAGER property.
UINT ReadSystemDpi(Display* display, unsigned long rootWindow, unsigned long resourceManager);

// The monitors (XRandR) and system DPI, cached for every thread: threads
// without a connection of their own ask these too. A connection refreshes
// the cache when it opens and when the screen or the resources change.
void UpdateScreenCache(X11Connection& connection);
std::vector<MonitorInfo> CachedMonitors();
UINT CachedSystemDpi();
void ResetScreenCache();
} // namespace wl::x11
