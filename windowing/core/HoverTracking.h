#pragma once

#include "windowing/core/Types.h"

namespace wl
{
constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_CANCEL = 0x80000000;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;

struct TRACKMOUSEEVENT
{
    DWORD cbSize = sizeof(TRACKMOUSEEVENT);
    DWORD dwFlags = 0;
    HWND hwndTrack = nullptr;
    DWORD dwHoverTime = HOVER_DEFAULT;
};

// TME_HOVER: one WM_MOUSEHOVER after the pointer rested over the window
// within 4 x 4 pixels for the hover time (HOVER_DEFAULT 400 ms); the next
// call arms it again. TME_LEAVE: WM_MOUSELEAVE once the window under the
// pointer (by hit test, whatever the capture) is another one, a child
// included; at once when the pointer is not over it now. TME_CANCEL ends
// the given tracking.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);
} // namespace wl
