/*
 * Paints a window and its visible descendants onto a surface, parents before children. Windows
 * backed by a widget draw themselves through DrawTo; others are asked to print into the surface's
 * device context. Each child is drawn by recursion with the origin moved to its corner and the
 * clip narrowed to its rectangle, so the given window lands at the surface's current origin.
 */
#include "gui/DrawWindowTree.h"

#include "graphics/CairoClip.h"
#include "graphics/DrawSurfaceHelpers.h"
#include "graphics/DrawTypes.h"
#include "graphics/IDrawSurface.h"
#include "graphics/IDrawTransform.h"
#include "gui/CWidgetBase.h"
#include "gui/PublicWindowFunctions.h"
#include "gui/WindowGeometry.h"
#include "gui/WindowProperties.h"
#include "gui/WindowStyles.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Styles.h"
#include "windowing/core/WindowTree.h"
#include "windowing/gdi/DeviceContext.h"

namespace Orvik::GUI
{
namespace
{
// The visibility flag matters for the window the walk starts at, whose visible style
// DrawWindowTree does not test.
constexpr wl::LPARAM kPrintTreeFlags =
    wl::PRF_CHECKVISIBLE | wl::PRF_NONCLIENT | wl::PRF_CLIENT | wl::PRF_ERASEBKGND | wl::PRF_CHILDREN;

void PrintForeignWindow(wl::HWND window, Graphics::IDrawSurface& surface)
{
    const auto dc = static_cast<wl::HDC>(surface.GetInterface(Graphics::kDeviceContextId));
    if (dc == nullptr)
    {
        return;
    }
    // Pending drawing must reach the bitmap before GDI paints over it, and MarkDirty afterwards
    // makes cairo notice pixels changed behind its back.
    surface.Flush();
    const int saved = wl::SaveDC(dc);
    if (auto* const cairo = static_cast<cairo_t*>(surface.GetInterface(Graphics::kCairoContextId)))
    {
        Graphics::SetDCViewportFromCairo(cairo, dc);
        Graphics::SelectCairoClipIntoDC(cairo, dc);
    }
    wl::SendMessage(window, wl::WM_PRINT, reinterpret_cast<wl::WPARAM>(dc), kPrintTreeFlags);
    wl::RestoreDC(dc, saved);
    surface.MarkDirty();
}
} // namespace

void DrawWindowTree(wl::HWND window, Graphics::IDrawSurface& surface)
{
    if (window == nullptr)
    {
        return;
    }
    if (CWidgetBase* const widget = GetWidgetBaseFromHandle(window))
    {
        widget->DrawTo(surface);
    }
    else
    {
        PrintForeignWindow(window, surface);
    }
    const wl::HWND first = wl::GetWindow(window, wl::GW_CHILD);
    // Starts at the bottom of the z-order and goes up, so that overlapping siblings cover each
    // other as on screen.
    for (wl::HWND child = first != nullptr ? wl::GetWindow(first, wl::GW_HWNDLAST) : nullptr;
         child != nullptr; child = wl::GetWindow(child, wl::GW_HWNDPREV))
    {
        if (!HasWindowStyle(child, wl::WS_VISIBLE))
        {
            continue;
        }
        const Core::C2DPoint offset = GetChildOffsetInParent(child);
        surface.SaveState();
        // The clip is set before the translation because the offset is in the parent's
        // coordinates. An empty clip skips the whole subtree, yet the state is still restored.
        Graphics::ClipToRect(surface, Core::C2DRectangle(offset, Public::GetWindowLogicalSize(child)));
        if (!Graphics::IsZeroSized(surface))
        {
            surface.GetTransform().Translate(offset.x, offset.y);
            DrawWindowTree(child, surface);
        }
        surface.RestoreState();
    }
}
} // namespace Orvik::GUI
