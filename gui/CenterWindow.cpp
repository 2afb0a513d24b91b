/*
 * Computes a centred position from the current sizes of the window and its owner or the screen,
 * clamps it and hands it to SetPosition.
 */
#include "gui/CenterWindow.h"

#include "gui/DpiScaling.h"
#include "gui/IWindow.h"
#include "gui/WindowGeometry.h"
#include "windowing/core/SystemMetrics.h"

namespace Orvik::GUI
{
void CenterWindow(IWindow& window)
{
    const Core::C2DSize before = window.GetSize();
    CenterWindowOnce(window);
    // At most one more pass, so a window whose size differs between two monitors cannot move back
    // and forth endlessly.
    if (window.GetSize() != before)
    {
        CenterWindowOnce(window);
    }
}

void CenterWindowOnce(IWindow& window)
{
    const wl::HWND owner = window.GetOwnerWindowHandle();
    const Core::C2DSize size = window.GetSize();
    Core::C2DPoint position;
    if (owner == nullptr)
    {
        position = {(GetSystemMetricsLogical(wl::SM_CXSCREEN) - size.width) / 2,
                    (GetSystemMetricsLogical(wl::SM_CYSCREEN) - size.height) / 2};
    }
    else
    {
        const Core::C2DPoint ownerPosition = GetWindowScreenPosition(owner);
        const Core::C2DSize ownerSize = GetWindowRectSize(owner);
        // An owner at x 100, 800 wide, puts a window 300 wide at 100 + 250 = 350; one 1000 wide
        // gets 100 - 100 = 0 and overhangs both sides equally.
        position = {ownerPosition.x + (ownerSize.width - size.width) / 2,
                    ownerPosition.y + (ownerSize.height - size.height) / 2};
    }
    // An owned window stays inside the work area of its owner's monitor.
    const Core::C2DRectangle rect(position, size);
    window.SetPosition(owner == nullptr ? ClampPositionToVirtualScreen(rect)
                                        : ClampPositionToWorkArea(owner, rect));
}
} // namespace Orvik::GUI
