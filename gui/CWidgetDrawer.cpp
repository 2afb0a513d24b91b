/*
 * Paints a widget at its current opacity and asks its window about hits. Draw chooses between
 * printing directly and going through an off-screen bitmap, which survives between draws until its
 * size no longer fits or the opacity event finds the widget at exactly 1. The constructor
 * registers the listener for that event and the destructor removes it, so the widget must outlive
 * the drawer.
 */
#include "gui/CWidgetDrawer.h"

#include "graphics/CAdaptedCairoSurface.h"
#include "graphics/CDIBBitmap.h"
#include "graphics/DrawSurfaceHelpers.h"
#include "gui/CWidgetBase.h"
#include "gui/DpiScaling.h"
#include "windowing/core/GdiBridge.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Region.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/GdiObjects.h"

namespace Orvik::GUI
{
namespace
{
constexpr wl::LRESULT kHitError = -2;
constexpr int kBitsPerPixel = 32;

wl::LPARAM MakePointParam(int x, int y)
{
    // Masking stops a negative x from filling the upper half: (-5, 10) packs to 0x000AFFFB.
    return static_cast<wl::LPARAM>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                   static_cast<std::uint32_t>(x & 0xFFFF));
}
} // namespace

CWidgetDrawer::CWidgetDrawer(CWidgetBase& widget)
    : m_widget(widget),
      m_opacityListener(new Core::TCommand<CWidgetDrawer>(this, &CWidgetDrawer::OnOpacityChanged))
{
    m_widget.GetOpacityChangedEvent().AddListener(m_opacityListener);
}

CWidgetDrawer::~CWidgetDrawer()
{
    Core::ICommand* listener = m_opacityListener;
    m_widget.GetOpacityChangedEvent().RemoveListener(listener, true);
}

void CWidgetDrawer::OnOpacityChanged()
{
    if (m_widget.GetOpacity() == 1.0f)
    {
        m_bitmap.reset();
    }
}

void CWidgetDrawer::Draw(wl::HDC dc)
{
    const wl::HWND window = m_widget.GetNativeHandle();
    if (!m_widget.IsVisible() || window == nullptr || dc == nullptr)
    {
        return;
    }
    wl::RECT rect{};
    wl::GetWindowRect(window, &rect);
    const Core::C2DSize size(rect.right - rect.left, rect.bottom - rect.top);
    // Both exits below restore this state, which undoes the clipping to the window's pixel size.
    const int saved = wl::SaveDC(dc);
    wl::IntersectClipRect(dc, 0, 0, size.width, size.height);
    // Rounds to the nearest step: opacity 0.5 gives 128, while 0.999 already gives 255 and takes
    // the direct path.
    const int alpha = static_cast<int>(m_widget.GetOpacity() * 255.0 + 0.5);
    if (alpha >= 255 || m_widget.ApplyOpacity())
    {
        m_widget.PrintTo(dc);
        wl::RestoreDC(dc, saved);
        return;
    }
    if (m_bitmap != nullptr && m_bitmap->GetSize() != size)
    {
        m_bitmap.reset();
    }
    if (m_bitmap == nullptr)
    {
        m_bitmap = std::make_unique<Graphics::CDIBBitmap>(size, kBitsPerPixel);
    }
    // A reused bitmap still holds the last picture, which would show wherever the widget paints
    // nothing.
    m_bitmap->Clear();
    const wl::HDC memory = wl::CreateCompatibleDC(dc);
    const wl::HGDIOBJ previous = wl::SelectObject(memory, wl::ToObject(m_bitmap->GetHandle()));
    const wl::HRGN clip = wl::CreateRectRgn(0, 0, 0, 0);
    // A result of 1 means there is a clip region. It comes in device coordinates, so the viewport
    // origin is subtracted to fit the bitmap: a left edge of 130 with the origin at 100 becomes
    // 30.
    if (wl::GetClipRgn(dc, clip) == 1)
    {
        wl::POINT origin{};
        wl::GetViewportOrgEx(dc, &origin);
        wl::OffsetRgn(clip, -origin.x, -origin.y);
        wl::SelectClipRgn(memory, clip);
    }
    // SelectClipRgn works on a copy, so the region can go now.
    wl::DeleteObject(wl::ToObject(clip));
    m_widget.PrintTo(memory);
    // The bitmap outlives this memory context, and GDI lets a bitmap be selected into only one
    // context at a time.
    wl::SelectObject(memory, previous);
    wl::DeleteDC(memory);
    if (Graphics::IAdaptedDrawSurface* const surface = Graphics::CreateAdaptedDrawSurface(dc))
    {
        Graphics::DrawImageRegionWithOpacity(*surface, *m_bitmap, Core::C2DPoint(), Core::C2DPoint(), size,
                                             alpha);
        surface->Detach();
        delete surface;
    }
    wl::RestoreDC(dc, saved);
}

bool CWidgetDrawer::HitTest(const Core::C2DPoint& point)
{
    const wl::HWND window = m_widget.GetNativeHandle();
    if (window == nullptr)
    {
        return false;
    }
    // ClientToScreen works in pixels and WM_NCHITTEST expects screen coordinates, hence the two
    // conversions.
    const Core::C2DPoint device = LogicalToDevicePoint(window, point);
    wl::POINT screen{device.x, device.y};
    wl::ClientToScreen(window, &screen);
    const wl::LRESULT answer =
        wl::SendMessage(window, wl::WM_NCHITTEST, 0, MakePointParam(screen.x, screen.y));
    return answer != kHitError && answer != wl::HTTRANSPARENT && answer != wl::HTNOWHERE;
}
} // namespace Orvik::GUI
