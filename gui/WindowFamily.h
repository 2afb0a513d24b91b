#pragma once

#include "windowing/core/Types.h"

namespace Orvik::GUI
{
class INativeEvent;

// The parent of a child window; null for a top-level window, owned or not.
wl::HWND GetParentWindow(wl::HWND window);
// Re-parents a child window; top-level windows are left as they are.
void SetParentWindow(wl::HWND window, wl::HWND parent);
// The first window without WS_CHILD from the window up.
wl::HWND GetTopLevelAncestor(wl::HWND window);
// The last active popup of the active window; null when none is active.
wl::HWND GetActivePopup();
bool HasKeyboardFocus(wl::HWND window);
wl::HWND GetCaptureWindow();
wl::HCURSOR GetCurrentCursor();
// Sets the cursor unless it is the current one already; answers the current.
wl::HCURSOR SetCursorIfChanged(wl::HCURSOR cursor);
// Sends the event's message and stores the answer as its result.
void SendNativeMessage(wl::HWND window, INativeEvent& event);

// Z-order among siblings; nothing is activated.
// Directly above the other window (on top when the other is first).
void PlaceWindowAbove(wl::HWND window, wl::HWND other);
// Directly below the other window.
void PlaceWindowBelow(wl::HWND window, wl::HWND other);
void SendWindowToBack(wl::HWND window);
void BringWindowToTop(wl::HWND window);
void SetWindowTopMost(wl::HWND window);
} // namespace Orvik::GUI
