/*
 * Carries clips and origins between cairo contexts and GDI device contexts. Towards GDI, user
 * coordinates go through CombinedMatrix and are rounded to whole pixels; towards cairo, region
 * rectangles become a path that is clipped to. SetDCViewportFromCairo has to run before
 * SelectCairoClipIntoDC, which reads the viewport origin to place the clip. Temporary regions are
 * deleted in the function that creates them.
 */
#include "graphics/CairoClip.h"

#include "windowing/core/Region.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/GdiObjects.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace Orvik::Graphics
{
namespace
{
// The context's transformation combined with the target's device scale and
// offset.
cairo_matrix_t CombinedMatrix(cairo_t* cairo)
{
    cairo_matrix_t matrix;
    cairo_get_matrix(cairo, &matrix);
    cairo_surface_t* const target = cairo_get_target(cairo);
    double sx = 1;
    double sy = 1;
    double ox = 0;
    double oy = 0;
    cairo_surface_get_device_scale(target, &sx, &sy);
    cairo_surface_get_device_offset(target, &ox, &oy);
    cairo_matrix_t device;
    cairo_matrix_init(&device, sx, 0, 0, sy, ox, oy);
    cairo_matrix_t combined;
    // The context's matrix applies first, then the device's: a translation of 10 with device scale
    // 2 and offset 3 gives x0 = 10 * 2 + 3 = 23.
    cairo_matrix_multiply(&combined, &matrix, &device);
    return combined;
}

int Round(double value)
{
    return static_cast<int>(std::round(value));
}
} // namespace

void SelectCairoClipIntoDC(cairo_t* cairo, wl::HDC dc)
{
    if (cairo == nullptr || dc == nullptr)
    {
        return;
    }
    std::vector<cairo_rectangle_t> rects;
    cairo_rectangle_list_t* const list = cairo_copy_clip_rectangle_list(cairo);
    if (list != nullptr && list->status == CAIRO_STATUS_SUCCESS)
    {
        rects.assign(list->rectangles, list->rectangles + list->num_rectangles);
    }
    else
    {
        // A clip that cairo cannot express as rectangles, such as a round one, is replaced by its
        // bounding box.
        double x1 = 0;
        double y1 = 0;
        double x2 = 0;
        double y2 = 0;
        cairo_clip_extents(cairo, &x1, &y1, &x2, &y2);
        if (x2 - x1 == 0 || y2 - y1 == 0)
        {
            cairo_rectangle_list_destroy(list);
            return;
        }
        rects.push_back({x1, y1, x2 - x1, y2 - y1});
    }
    cairo_rectangle_list_destroy(list);
    if (rects.empty())
    {
        return;
    }
    const cairo_matrix_t m = CombinedMatrix(cairo);
    wl::POINT origin;
    wl::GetViewportOrgEx(dc, &origin);
    const wl::HRGN region = wl::CreateRectRgn(0, 0, 0, 0);
    for (const cairo_rectangle_t& r : rects)
    {
        // A clip region is in device units, which the viewport origin does not shift, so the
        // origin is added here. Edges are rounded rather than widths, so neighbours still meet: at
        // scale 1.25, spans 0 to 3 and 3 to 6 become 0 to 4 and 4 to 8.
        const wl::HRGN piece = wl::CreateRectRgn(origin.x + Round(r.x * m.xx), origin.y + Round(r.y * m.yy),
                                                 origin.x + Round((r.x + r.width) * m.xx),
                                                 origin.y + Round((r.y + r.height) * m.yy));
        wl::CombineRgn(region, region, piece, wl::RGN_OR);
        wl::DeleteObject(wl::ToObject(piece));
    }
    // GDI selects a copy, so the region can be deleted right after.
    wl::SelectClipRgn(dc, region);
    wl::DeleteObject(wl::ToObject(region));
}

void SetDCViewportFromCairo(cairo_t* cairo, wl::HDC dc)
{
    if (cairo == nullptr || dc == nullptr)
    {
        return;
    }
    const cairo_matrix_t m = CombinedMatrix(cairo);
    // Adds to the present origin, so a second call shifts it again.
    wl::OffsetViewportOrgEx(dc, Round(m.x0), Round(m.y0), nullptr);
}

void ClipCairoToRegion(wl::HRGN region, cairo_t* cairo)
{
    if (region == nullptr || cairo == nullptr)
    {
        return;
    }
    // The first call only asks for the byte count; the second fills a buffer of that size.
    const wl::DWORD size = wl::GetRegionData(region, 0, nullptr);
    if (size < sizeof(wl::RGNDATAHEADER))
    {
        return;
    }
    std::vector<std::uint8_t> buffer(size);
    auto* const data = reinterpret_cast<wl::RGNDATA*>(buffer.data());
    if (wl::GetRegionData(region, size, data) == 0 || data->rdh.nCount == 0)
    {
        return;
    }
    const auto* const rects = reinterpret_cast<const wl::RECT*>(data->Buffer);
    // Drops any path already begun, which would otherwise become part of the clip.
    cairo_new_path(cairo);
    for (wl::DWORD i = 0; i < data->rdh.nCount; ++i)
    {
        cairo_rectangle(cairo, rects[i].left, rects[i].top, rects[i].right - rects[i].left,
                        rects[i].bottom - rects[i].top);
    }
    // One clip over all rectangles keeps their union. Clipping to each in turn would intersect
    // them and leave nothing of separate ones.
    cairo_clip(cairo);
}

void CopyDCClipToCairo(wl::HDC dc, cairo_t* cairo)
{
    if (dc == nullptr || cairo == nullptr)
    {
        return;
    }
    const wl::HRGN region = wl::CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn fills an existing region and returns 1 only when the DC has a clip; 0 means none
    // and -1 an error.
    if (wl::GetClipRgn(dc, region) == 1)
    {
        ClipCairoToRegion(region, cairo);
    }
    wl::DeleteObject(wl::ToObject(region));
}

void ReleaseOrDeleteDC(wl::HDC dc)
{
    if (dc == nullptr)
    {
        return;
    }
    // A DC obtained from a window must go back with ReleaseDC, while a created one, such as a
    // memory DC, has no window and must be deleted.
    const wl::HWND window = wl::WindowFromDC(dc);
    if (window != nullptr)
    {
        wl::ReleaseDC(window, dc);
    }
    else
    {
        wl::DeleteDC(dc);
    }
}

Core::C2DPoint GetViewportOrigin(wl::HDC dc)
{
    wl::POINT origin;
    wl::GetViewportOrgEx(dc, &origin);
    return {origin.x, origin.y};
}

void IntersectClipRectangle(wl::HDC dc, const Core::C2DRectangle& rect)
{
    wl::IntersectClipRect(dc, rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
}

bool IsRegionEmpty(wl::HRGN region)
{
    wl::RECT box;
    if (region == nullptr || wl::GetRgnBox(region, &box) == wl::ERROR_REGION)
    {
        return true;
    }
    return box.right - box.left == 0 || box.bottom - box.top == 0;
}
} // namespace Orvik::Graphics
