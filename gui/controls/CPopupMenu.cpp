/*
 * Shows a context menu and completes the choice before returning. Tracking leaves the choice as a
 * posted message, which Track takes from the queue and dispatches itself.
 */
#include "gui/controls/CPopupMenu.h"

#include "gui/DpiScaling.h"
#include "gui/controls/ObjectWindows.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/controls/Menu.h"
#include "windowing/controls/MenuTracker.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"

namespace Orvik::GUI
{
CPopupMenu::CPopupMenu() : CMenuBase(wl::CreatePopupMenu(), nullptr) {}

int CPopupMenu::Track(wl::HWND owner, const Core::C2DPoint& screenPoint)
{
    const Core::C2DPoint device = GetDeviceScreenPosition(screenPoint);
    wl::TrackPopupMenu(GetNativeHandle(), wl::TPM_RIGHTBUTTON, device.x, device.y, 0, owner, nullptr);
    wl::MSG message;
    // The filter takes only WM_MENUCOMMAND, so other messages stay queued. An empty queue means
    // nothing was chosen.
    if (wl::PeekMessage(&message, owner, wl::WM_MENUCOMMAND, wl::WM_MENUCOMMAND, wl::PM_REMOVE) == 0)
    {
        return -1;
    }
    if (message.hwnd == owner)
    {
        // The chosen action may destroy this menu: nothing of it is used after.
        return DispatchMenuCommand(message);
    }
    // Peeking for the owner also finds messages of its child windows; such a message goes to its
    // own window procedure.
    wl::DispatchMessage(&message);
    return -1;
}

int CPopupMenu::TrackForWidget(IObject* object, const Core::C2DPoint& screenPoint)
{
    return Track(GetNativeHandleOf(object), screenPoint);
}
} // namespace Orvik::GUI
