#include "windowing/gdi/ParentBackground.h"

#include "windowing/core/Geometry.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/WindowTree.h"
#include "windowing/gdi/DeviceContext.h"

namespace wl
{
BOOL DrawParentBackground(HWND child, HDC hdc)
{
    const HWND parent = GetParent(child);
    RECT client;
    if (parent == nullptr || GetClientRect(child, &client) == 0)
    {
        return 0;
    }
    POINT origin{};
    MapWindowPoints(child, parent, &origin, 1);
    const int saved = SaveDC(hdc);
    if (saved == 0)
    {
        return 0;
    }
    // The parent draws nothing into a DC without an application clip, so one
    // is always set: the child's client area.
    IntersectClipRect(hdc, 0, 0, client.right, client.bottom);
    OffsetViewportOrgEx(hdc, -origin.x, -origin.y, nullptr);
    const auto dc = reinterpret_cast<WPARAM>(hdc);
    SendMessage(parent, WM_ERASEBKGND, dc, 0);
    SendMessage(parent, WM_PRINTCLIENT, dc, PRF_CLIENT);
    RestoreDC(hdc, saved);
    return 1;
}
} // namespace wl
