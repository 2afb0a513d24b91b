/*
 * Gives pixman's regions value semantics: an object owns its region from construction to
 * destruction, and a copy has its own rectangles. Set operations work in place, with the object as
 * both source and destination. Rectangles exclude their right and bottom edges, and an empty or
 * inverted one counts as no pixels.
 */
#include "windowing/core/PixelRegion.h"

#include "windowing/core/Region.h"

namespace wl::detail
{
PixelRegion::PixelRegion()
{
    pixman_region32_init(&m_region);
}

PixelRegion::PixelRegion(const RECT& rect)
{
    // Pixman takes width and height as unsigned, so an inverted rectangle must be caught first: a
    // width of -5 would become about four billion.
    if (rect.right > rect.left && rect.bottom > rect.top)
    {
        pixman_region32_init_rect(&m_region, rect.left, rect.top,
                                  static_cast<unsigned>(rect.right - rect.left),
                                  static_cast<unsigned>(rect.bottom - rect.top));
    }
    else
    {
        pixman_region32_init(&m_region);
    }
}

PixelRegion::PixelRegion(const PixelRegion& other)
{
    // The copy looks at the storage the destination already has, so the destination must be
    // initialised beforehand.
    pixman_region32_init(&m_region);
    pixman_region32_copy(&m_region, &other.m_region);
}

PixelRegion& PixelRegion::operator=(const PixelRegion& other)
{
    if (this != &other)
    {
        pixman_region32_copy(&m_region, &other.m_region);
    }
    return *this;
}

PixelRegion::~PixelRegion()
{
    pixman_region32_fini(&m_region);
}

bool PixelRegion::Empty() const
{
    return pixman_region32_not_empty(&m_region) == 0;
}

RECT PixelRegion::Box() const
{
    // Pixman may keep a position in the extents of an empty region; callers get a zero rectangle
    // instead.
    if (Empty())
    {
        return RECT{};
    }
    const pixman_box32_t* const box = pixman_region32_extents(&m_region);
    return RECT{box->x1, box->y1, box->x2, box->y2};
}

std::vector<RECT> PixelRegion::Rects() const
{
    int count = 0;
    // The boxes stay owned by the region and become invalid when it changes, so they are copied
    // out.
    const pixman_box32_t* const boxes = pixman_region32_rectangles(&m_region, &count);
    std::vector<RECT> rects;
    rects.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        rects.push_back(RECT{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
    }
    return rects;
}

void PixelRegion::Clear()
{
    pixman_region32_clear(&m_region);
}

void PixelRegion::Union(const PixelRegion& other)
{
    pixman_region32_union(&m_region, &m_region, &other.m_region);
}

void PixelRegion::Union(const RECT& rect)
{
    Union(PixelRegion(rect));
}

void PixelRegion::Intersect(const PixelRegion& other)
{
    pixman_region32_intersect(&m_region, &m_region, &other.m_region);
}

void PixelRegion::Intersect(const RECT& rect)
{
    // Nothing survives an intersection with an empty rectangle, and its size must not reach the
    // unsigned parameters below.
    if (rect.right <= rect.left || rect.bottom <= rect.top)
    {
        Clear();
        return;
    }
    pixman_region32_intersect_rect(&m_region, &m_region, rect.left, rect.top,
                                   static_cast<unsigned>(rect.right - rect.left),
                                   static_cast<unsigned>(rect.bottom - rect.top));
}

void PixelRegion::Subtract(const PixelRegion& other)
{
    pixman_region32_subtract(&m_region, &m_region, &other.m_region);
}

void PixelRegion::Subtract(const RECT& rect)
{
    Subtract(PixelRegion(rect));
}

void PixelRegion::Translate(int dx, int dy)
{
    pixman_region32_translate(&m_region, dx, dy);
}

bool PixelRegion::Contains(int x, int y) const
{
    return pixman_region32_contains_point(&m_region, x, y, nullptr) != 0;
}

int KindOf(const PixelRegion& region)
{
    const int count = pixman_region32_n_rects(region.Get());
    return count == 0 ? NULLREGION : count == 1 ? SIMPLEREGION : COMPLEXREGION;
}
} // namespace wl::detail
