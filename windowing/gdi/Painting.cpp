/*
 * Connects the core window code to this library's device contexts and runs the paint cycle. One
 * static Bridge lets default painting, erasing and printing reach the DC functions. BeginPaint
 * takes the update region, gets a DC for it and asks the window to erase its background. EndPaint
 * needs the same PAINTSTRUCT to repair the children, release the DC and repaint the frame.
 */
#include "windowing/gdi/Painting.h"

#include "windowing/core/Compositor.h"
#include "windowing/core/FrameControls.h"
#include "windowing/core/GdiBridge.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/PaintInternals.h"
#include "windowing/core/Region.h"
#include "windowing/core/RegionObjects.h"
#include "windowing/core/Styles.h"
#include "windowing/core/WindowProps.h"
#include "windowing/core/WindowRecord.h"
#include "windowing/gdi/Brushes.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/GdiObjectTable.h"

namespace wl
{
namespace
{
// DefWindowProc's painting, erasing and printing through this library.
class Bridge : public detail::IGdiBridge
{
public:
    // BeginPaint takes the update region and sends any erase message, so nothing needs drawing in
    // between. EndPaint is due only when there is a DC.
    void PaintDefault(HWND hwnd) override
    {
        PAINTSTRUCT paint;
        if (BeginPaint(hwnd, &paint) != nullptr)
        {
            EndPaint(hwnd, &paint);
        }
    }

    void FillBackground(HDC hdc, HBRUSH brush) override
    {
        RECT box;
        if (GetClipBox(hdc, &box) != ERROR_REGION)
        {
            FillRect(hdc, &box, brush);
        }
    }

    // The origin moves before the clip is cut, so the rectangle is in the child's own coordinates:
    // from a parent origin of 0, 0, a 100 by 50 child at 30, 40 is held to 30, 40 through 130, 90.
    // The returned level must go to EndChildPrint, which undoes both.
    int BeginChildPrint(HDC hdc, POINT origin, SIZE size) override
    {
        const int saved = SaveDC(hdc);
        OffsetViewportOrgEx(hdc, origin.x, origin.y, nullptr);
        IntersectClipRect(hdc, 0, 0, size.cx, size.cy);
        return saved;
    }

    void EndChildPrint(HDC hdc, int saved) override
    {
        if (saved > 0)
        {
            RestoreDC(hdc, saved);
        }
    }

    void WindowDestroyed(HWND hwnd) override { detail::ForgetOwnDC(hwnd); }
};

Bridge g_bridge;
// Installed at start-up whenever this library's DCs are linked in.
[[maybe_unused]] const bool g_installed = (detail::SetGdiBridge(&g_bridge), true);
} // namespace

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint)
{
    if (paint == nullptr)
    {
        return nullptr;
    }
    *paint = PAINTSTRUCT{};
    detail::PixelRegion update;
    bool erase = false;
    if (!detail::TakeUpdateRegion(hwnd, update, erase))
    {
        return nullptr;
    }
    const HDC hdc = detail::WindowDC(hwnd, &update);
    if (hdc == nullptr)
    {
        return nullptr;
    }
    paint->hdc = hdc;
    paint->rcPaint = update.Box();
    paint->fErase = erase ? 1 : 0;
    if (erase)
    {
        // The message is handled before BeginPaint returns. An answer of 0 leaves fErase at 1,
        // telling the caller that the background is still to be erased; another answer clears it.
        paint->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) == 0 ? 1 : 0;
    }
    return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint)
{
    if (paint == nullptr)
    {
        return 0;
    }
    const std::shared_ptr<detail::DeviceContext> dc = detail::FindDC(paint->hdc);
    // A DC of another window is refused before anything is repaired or released.
    if (dc == nullptr || dc->hwnd != hwnd)
    {
        return 0;
    }
    {
        // The layer lock covers only the repair of the children; releasing the DC and painting the
        // frame happen without it.
        std::lock_guard lock(detail::Layer().lock);
        if (detail::WindowRecord* const window = detail::FindLocked(hwnd))
        {
            detail::RepairChildrenLocked(window, dc->systemClip);
        }
    }
    ReleaseDC(hwnd, paint->hdc);
    // The frame's edges and scroll bars go over what the parent painted there.
    if ((GetWindowLongPtr(hwnd, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL | WS_BORDER)) != 0 ||
        (GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0)
    {
        if (detail::IFrameControls* const frame = detail::FrameControls())
        {
            frame->PaintFrame(hwnd);
        }
    }
    return 1;
}
} // namespace wl

namespace wl::detail
{
// AddDC calls this for each new DC, so it can run many times; it passes the same static object
// each time.
void InstallGdiBridge()
{
    SetGdiBridge(&g_bridge);
}
} // namespace wl::detail
