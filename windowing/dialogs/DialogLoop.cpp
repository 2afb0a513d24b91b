/*
 * Pumps the thread's messages for a modal dialog and finds the top-level window above a child. The
 * loop rereads the caller's done flag before each message, so a handler it dispatches, or onKey,
 * ends it by setting that flag.
 */
#include "windowing/dialogs/DialogLoop.h"

#include "windowing/core/InputMessages.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/PumpFilter.h"
#include "windowing/core/Styles.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowProps.h"
#include "windowing/core/WindowTree.h"

namespace wl::detail
{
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
            // PM_REMOVE took the quit message off the queue; without this repost the outer loop
            // would never see it.
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        if (RunPumpFilter(message))
        {
            continue;
        }
        if (message.message == WM_KEYDOWN && (message.wParam == VK_ESCAPE || message.wParam == VK_RETURN) &&
            (message.hwnd == dialog || IsChild(dialog, message.hwnd) != 0))
        {
            onKey(static_cast<UINT>(message.wParam));
            continue;
        }
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    // Also reached when the dialog was destroyed with done still false, so true alone does not
    // mean an answer was given.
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
