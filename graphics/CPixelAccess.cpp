/*
 * Reads and writes single pixels through GDI. The bitmap variant creates its own memory DC, keeps
 * the bitmap selected there and undoes both on destruction; it does not delete the bitmap.
 */
#include "graphics/CPixelAccess.h"

#include "graphics/CairoClip.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/GdiObjects.h"

namespace Orvik::Graphics
{
Core::CColor CPixelAccess::GetPixel(const Core::C2DPoint& point) const
{
    const wl::COLORREF color = wl::GetPixel(m_dc, point.x, point.y);
    return {wl::GetRValue(color), wl::GetGValue(color), wl::GetBValue(color)};
}

void CPixelAccess::SetPixel(const Core::C2DPoint& point, const Core::CColor& color)
{
    wl::SetPixel(m_dc, point.x, point.y, wl::RGB(color.red, color.green, color.blue));
}

CSysBitmapPixelAccess::CSysBitmapPixelAccess(wl::HBITMAP bitmap)
    : CPixelAccess(wl::CreateCompatibleDC(nullptr))
{
    if (bitmap != nullptr)
    {
        m_previous = wl::SelectObject(m_dc, wl::ToObject(bitmap));
    }
}

CSysBitmapPixelAccess::~CSysBitmapPixelAccess()
{
    // The bitmap must leave the DC first, because GDI does not let a bitmap be selected into two
    // DCs at once.
    wl::SelectObject(m_dc, m_previous);
    ReleaseOrDeleteDC(m_dc);
}
} // namespace Orvik::Graphics
