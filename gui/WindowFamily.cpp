/*
 * Thin helpers over the native calls for parents, focus, cursor, messages and stacking order.
 * Those dealing with parents check for a child window first, and the stacking functions all end in
 * PlaceAfter, differing only in the window or special handle they insert behind.
 */
#include "gui/WindowFamily.h"

#include "gui/INativeEvent.h"
#include "gui/WindowStyles.h"
#include "windowing/core/Activation.h"
#include "windowing/core/Cursors.h"
#include "windowing/core/Focus.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/MouseInput.h"
#include "windowing/core/Styles.h"
#include "windowing/core/WindowTree.h"

namespace Orvik::GUI
{
namespace
{
// The zero position and size are ignored because of the no-move and no-size flags; only the
// stacking order changes, and owner windows keep their place.
void PlaceAfter(wl::HWND window, wl::HWND after)
{
    wl::SetWindowPos(window, after, 0, 0, 0, 0,
                     wl::SWP_NOMOVE | wl::SWP_NOSIZE | wl::SWP_NOACTIVATE | wl::SWP_NOOWNERZORDER);
}
} // namespace

wl::HWND GetParentWindow(wl::HWND window)
{
    // For an owned top-level window the native GetParent returns the owner, so the check keeps
    // owners from being taken for parents.
    return IsChildWindow(window) ? wl::GetParent(window) : nullptr;
}

void SetParentWindow(wl::HWND window, wl::HWND parent)
{
    if (IsChildWindow(window))
    {
        wl::SetParent(window, parent);
    }
}

wl::HWND GetTopLevelAncestor(wl::HWND window)
{
    // A null window, given or met on the way up, ends the loop and is returned.
    while (window != nullptr && IsChildWindow(window))
    {
        window = wl::GetParent(window);
    }
    return window;
}

wl::HWND GetActivePopup()
{
    const wl::HWND active = wl::GetActiveWindow();
    return active != nullptr ? wl::GetLastActivePopup(active) : nullptr;
}

bool HasKeyboardFocus(wl::HWND window)
{
    // GetFocus returns null when no window of the calling thread has the focus, so without the
    // first check a null window would count as focused.
    return window != nullptr && wl::GetFocus() == window;
}

wl::HWND GetCaptureWindow()
{
    return wl::GetCapture();
}

wl::HCURSOR GetCurrentCursor()
{
    return wl::GetCursor();
}

wl::HCURSOR SetCursorIfChanged(wl::HCURSOR cursor)
{
    const wl::HCURSOR current = wl::GetCursor();
    return current != cursor ? wl::SetCursor(cursor) : current;
}

void SendNativeMessage(wl::HWND window, INativeEvent& event)
{
    if (window != nullptr)
    {
        // SendMessage returns only after the window has handled the message, so the result is
        // ready when this function returns. With a null window the event's result is left alone.
        event.SetResult(wl::SendMessage(window, event.GetMessage(), event.GetWParam(), event.GetLParam()));
    }
}

void PlaceWindowAbove(wl::HWND window, wl::HWND other)
{
    // The native call can only insert behind a window, so "above other" means behind the one now
    // preceding it: with A, other the window goes behind A.
    const wl::HWND previous = wl::GetWindow(other, wl::GW_HWNDPREV);
    // Already in place; going on would ask to insert the window behind itself.
    if (previous == window)
    {
        return;
    }
    PlaceAfter(window, previous != nullptr ? previous : wl::HWND_TOP);
}

void PlaceWindowBelow(wl::HWND window, wl::HWND other)
{
    PlaceAfter(window, other);
}

void SendWindowToBack(wl::HWND window)
{
    PlaceAfter(window, wl::HWND_BOTTOM);
}

void BringWindowToTop(wl::HWND window)
{
    PlaceAfter(window, wl::HWND_TOP);
}

void SetWindowTopMost(wl::HWND window)
{
    // Unlike HWND_TOP, this also makes the window topmost, so it stays above ordinary windows when
    // they are activated.
    PlaceAfter(window, wl::HWND_TOPMOST);
}
} // namespace Orvik::GUI
