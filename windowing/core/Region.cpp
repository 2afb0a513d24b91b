/*
 * Implements the region calls on handles. Each call reads a private copy of the stored region,
 * computes on that copy and, where the call changes a region, writes the result back. A handle
 * that cannot be read ends the call with ERROR_REGION or 0.
 */
#include "windowing/core/Region.h"

#include "windowing/core/RegionObjects.h"

#include <cstring>
#include <vector>

namespace wl
{
using detail::PixelRegion;

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    return detail::NewRegion(PixelRegion(RECT{left, top, right, bottom}));
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    return rect != nullptr ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode)
{
    PixelRegion a;
    PixelRegion b;
    // RGN_COPY ignores the second region, so its handle may be null or stale in that mode.
    if (!detail::ReadRegion(first, a) || (mode != RGN_COPY && !detail::ReadRegion(second, b)))
    {
        return ERROR_REGION;
    }
    switch (mode)
    {
    case RGN_AND:
        a.Intersect(b);
        break;
    case RGN_OR:
        a.Union(b);
        break;
    case RGN_XOR:
    {
        // The overlap must be taken before the union changes a. With spans 0 to 10 and 5 to 15,
        // both is 5 to 10, the union 0 to 15, and the result 0 to 5 and 10 to 15.
        PixelRegion both = a;
        both.Intersect(b);
        a.Union(b);
        a.Subtract(both);
        break;
    }
    case RGN_DIFF:
        a.Subtract(b);
        break;
    case RGN_COPY:
        break;
    default:
        return ERROR_REGION;
    }
    // Written last and from copies, which lets the destination be a source too; an unknown mode
    // has already returned and left it untouched.
    return detail::WriteRegion(destination, a) ? detail::KindOf(a) : ERROR_REGION;
}

int OffsetRgn(HRGN region, int dx, int dy)
{
    PixelRegion content;
    if (!detail::ReadRegion(region, content))
    {
        return ERROR_REGION;
    }
    content.Translate(dx, dy);
    detail::WriteRegion(region, content);
    return detail::KindOf(content);
}

int GetRgnBox(HRGN region, RECT* box)
{
    PixelRegion content;
    if (box == nullptr || !detail::ReadRegion(region, content))
    {
        return ERROR_REGION;
    }
    *box = content.Box();
    return detail::KindOf(content);
}

BOOL PtInRegion(HRGN region, int x, int y)
{
    PixelRegion content;
    return detail::ReadRegion(region, content) && content.Contains(x, y) ? 1 : 0;
}

BOOL RectInRegion(HRGN region, const RECT* rect)
{
    PixelRegion content;
    if (rect == nullptr || !detail::ReadRegion(region, content))
    {
        return 0;
    }
    // An empty or inverted rectangle clears the copy, so the answer is 0.
    content.Intersect(*rect);
    return content.Empty() ? 0 : 1;
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom)
{
    return detail::WriteRegion(region, PixelRegion(RECT{left, top, right, bottom})) ? 1 : 0;
}

BOOL EqualRgn(HRGN first, HRGN second)
{
    PixelRegion a;
    PixelRegion b;
    if (!detail::ReadRegion(first, a) || !detail::ReadRegion(second, b))
    {
        return 0;
    }
    // Pixman keeps regions in a canonical banded form, so equal areas compare equal however they
    // were built up.
    return pixman_region32_equal(a.Get(), b.Get()) != 0 ? 1 : 0;
}

DWORD GetRegionData(HRGN region, DWORD size, RGNDATA* data)
{
    PixelRegion content;
    if (!detail::ReadRegion(region, content))
    {
        return 0;
    }
    const std::vector<RECT> rects = content.Rects();
    const std::size_t rectBytes = rects.size() * sizeof(RECT);
    const auto needed = static_cast<DWORD>(sizeof(RGNDATAHEADER) + rectBytes);
    if (data == nullptr || size < needed)
    {
        return data == nullptr ? needed : 0;
    }
    // The fresh header brings dwSize and iType from its default initialisers; the other fields are
    // filled in below.
    data->rdh = RGNDATAHEADER{};
    data->rdh.nCount = static_cast<DWORD>(rects.size());
    data->rdh.nRgnSize = static_cast<DWORD>(rectBytes);
    data->rdh.rcBound = content.Box();
    // The rectangles follow the header directly and run past the one declared byte of Buffer, into
    // the space that the size check has ensured.
    auto* const out = reinterpret_cast<unsigned char*>(data) + sizeof(RGNDATAHEADER);
    for (std::size_t i = 0; i < rects.size(); ++i)
    {
        std::memcpy(out + i * sizeof(RECT), &rects[i], sizeof(RECT));
    }
    return needed;
}
} // namespace wl
