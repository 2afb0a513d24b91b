/*
 * Keeps a region in one GDI handle and converts between rectangles given by size and the edges GDI
 * works with. IntersectWithRectangle and Offset change that handle in place, while
 * GetIntersectionBox works on a temporary region and leaves the object as it was.
 */
#include "graphics/CSimple2DRegion.h"

#include "windowing/core/Region.h"
#include "windowing/gdi/GdiObjects.h"

namespace Orvik::Graphics
{
namespace
{
wl::HRGN RegionOf(const Core::C2DRectangle& rect)
{
    return wl::CreateRectRgn(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
}

Core::C2DRectangle BoxOf(wl::HRGN region)
{
    wl::RECT box;
    if (wl::GetRgnBox(region, &box) == wl::ERROR_REGION)
    {
        return {};
    }
    return {box.left, box.top, box.right - box.left, box.bottom - box.top};
}
} // namespace

CSimple2DRegion::CSimple2DRegion(const Core::C2DRectangle& rect) : m_region(RegionOf(rect)) {}

CSimple2DRegion::~CSimple2DRegion()
{
    wl::DeleteObject(wl::ToObject(m_region));
}

Core::C2DRectangle CSimple2DRegion::GetBoundingBox() const
{
    return BoxOf(m_region);
}

bool CSimple2DRegion::IsEmpty() const
{
    const Core::C2DRectangle box = GetBoundingBox();
    return box.width == 0 || box.height == 0;
}

ISimple2DRegion* CSimple2DRegion::Clone() const
{
    // CombineRgn writes into an existing region, so an empty one is made first. The new object
    // owns the copy, and the caller owns the object.
    const wl::HRGN copy = wl::CreateRectRgn(0, 0, 0, 0);
    wl::CombineRgn(copy, m_region, nullptr, wl::RGN_COPY);
    return new CSimple2DRegion(copy);
}

void CSimple2DRegion::IntersectWithRectangle(const Core::C2DRectangle& rect)
{
    const wl::HRGN other = RegionOf(rect);
    wl::CombineRgn(m_region, m_region, other, wl::RGN_AND);
    wl::DeleteObject(wl::ToObject(other));
}

void CSimple2DRegion::Offset(const Core::C2DPoint& offset)
{
    wl::OffsetRgn(m_region, offset.x, offset.y);
}

Core::C2DRectangle CSimple2DRegion::GetIntersectionBox(const Core::C2DRectangle& rect) const
{
    const wl::HRGN other = RegionOf(rect);
    // The temporary is both source and destination, which keeps m_region unchanged. Its box must
    // be read before the handle is deleted.
    wl::CombineRgn(other, other, m_region, wl::RGN_AND);
    const Core::C2DRectangle box = BoxOf(other);
    wl::DeleteObject(wl::ToObject(other));
    return box;
}
} // namespace Orvik::Graphics
