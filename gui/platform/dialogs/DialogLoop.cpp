/*
 * Runs a nested message loop for a dialog and finds the nearest window at or above a handle that
 * is not a child.
 */
#include "gui/platform/dialogs/DialogLoop.h"

#include "gui/platform/core/InputMessages.h"
#include "gui/platform/core/MessageQueue.h"
#include "gui/platform/core/PumpFilter.h"
#include "gui/platform/core/Styles.h"
#include "gui/platform/core/VirtualKeys.h"
#include "gui/platform/core/Window.h"
#include "gui/platform/core/WindowProps.h"
#include "gui/platform/core/WindowTree.h"

namespace wl::detail
{
// The flag is a reference read again on every pass, so a handler run from here can end the loop.
// False is returned for WM_QUIT only; a destroyed dialog gives true.
bool RunDialogLoop(HWND dialog, const bool& done, const std::function<void(UINT key)>& onKey)
{
    MSG message;
    while (!done && IsWindow(dialog) != 0)
    {
        if (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE) == 0)
        {
            WaitMessage();
            continue;
        }
        if (message.message == WM_QUIT)
        {
            // The quit message was already removed from the queue, so it is posted again for the
            // enclosing loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        if (RunPumpFilter(message))
        {
            continue;
        }
        // Caught before dispatch, so a focused control does not receive these two keys.
        if (message.message == WM_KEYDOWN && (message.wParam == VK_ESCAPE || message.wParam == VK_RETURN) &&
            (message.hwnd == dialog || IsChild(dialog, message.hwnd) != 0))
        {
            onKey(static_cast<UINT>(message.wParam));
            continue;
        }
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return true;
}

HWND TopLevelOf(HWND hwnd)
{
    while (hwnd != nullptr && (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) != 0)
    {
        hwnd = GetParent(hwnd);
    }
    return hwnd;
}
} // namespace wl::detail
