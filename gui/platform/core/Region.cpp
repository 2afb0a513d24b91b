/*
 * Implements region handles on top of pixman. PixelRegion owns one pixman region, and a store
 * guarded by a mutex maps handle ids to such regions. The public functions copy regions out with
 * ReadRegion, compute on the copies without the lock and put results back with WriteRegion. An
 * unknown handle makes them fail with ERROR_REGION or 0.
 */
#include "gui/platform/core/RegionObjects.h"

#include "gui/platform/core/Handles.h"
#include "gui/platform/core/Region.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

namespace wl::detail
{
namespace
{
struct RegionStore
{
    std::mutex mutex;
    std::unordered_map<std::uint64_t, PixelRegion> regions;
};

// Leaky, so that static destructors may still delete regions.
RegionStore& Store()
{
    static RegionStore* const store = new RegionStore;
    return *store;
}
} // namespace

PixelRegion::PixelRegion()
{
    pixman_region32_init(&m_region);
}

// An empty or inverted rectangle gives an empty region: (5, 5, 5, 9) has no width. The test also
// keeps negative sizes out of the unsigned casts.
PixelRegion::PixelRegion(const RECT& rect)
{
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
    // Copying expects an initialized target, as it may reuse or free storage the target already
    // has.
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
    // Frees the rectangle list that pixman allocates for regions of several rectangles.
    pixman_region32_fini(&m_region);
}

bool PixelRegion::Empty() const
{
    return pixman_region32_not_empty(&m_region) == 0;
}

// The smallest rectangle around the region, all zeros when it is empty.
RECT PixelRegion::Box() const
{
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
    // The array belongs to the region and is valid only until it changes, so the boxes are copied.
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
    // Without this check a rectangle from 10 to 4 would turn its width of -6 into a huge unsigned
    // value and clip nothing on the right.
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

// Judged by the number of rectangles pixman keeps: none, one or several. An L shape needs two and
// is therefore complex.
int KindOf(const PixelRegion& region)
{
    const int count = pixman_region32_n_rects(region.Get());
    return count == 0 ? NULLREGION : count == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Gives the caller a copy, so the lock is held only for the copying. For an unknown handle the
// output stays untouched.
bool ReadRegion(HRGN handle, PixelRegion& region)
{
    RegionStore& store = Store();
    std::lock_guard lock(store.mutex);
    const auto found = store.regions.find(IdFromHandle(handle));
    if (found == store.regions.end())
    {
        return false;
    }
    region = found->second;
    return true;
}

// Replaces the content of an existing region only; a deleted handle is not brought back.
bool WriteRegion(HRGN handle, const PixelRegion& region)
{
    RegionStore& store = Store();
    std::lock_guard lock(store.mutex);
    const auto found = store.regions.find(IdFromHandle(handle));
    if (found == store.regions.end())
    {
        return false;
    }
    found->second = region;
    return true;
}

// The store takes a copy, which lives until DeleteRegion is called with the returned handle.
HRGN NewRegion(const PixelRegion& region)
{
    const std::uint64_t id = NewHandleId();
    RegionStore& store = Store();
    std::lock_guard lock(store.mutex);
    store.regions.emplace(id, region);
    return HandleFromId<HRGN>(id);
}

bool DeleteRegion(HRGN handle)
{
    RegionStore& store = Store();
    std::lock_guard lock(store.mutex);
    return store.regions.erase(IdFromHandle(handle)) != 0;
}
} // namespace wl::detail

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

// The destination must exist already and may be one of the sources, since the work is done on
// copies. It is written last, so an unknown source or mode leaves it unchanged.
int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode)
{
    PixelRegion a;
    PixelRegion b;
    // A plain copy does not read the second handle, which may then be null.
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
        // The overlap is taken before the union changes the first operand. Spans 0 to 10 and 5 to
        // 15 of equal height share 5 to 10, which leaves 0 to 5 and 10 to 15, a complex region.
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

// An empty region succeeds with NULLREGION and a box of zeros; only a null box or an unknown
// handle is an error.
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
    // Only the local copy is cut, the stored region keeps its shape. An empty rectangle clears the
    // copy, so the answer is 0.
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
    return pixman_region32_equal(a.Get(), b.Get()) != 0 ? 1 : 0;
}

// Call it with null data to learn the size, then with a buffer of at least that many bytes. A
// buffer that is too small gets nothing written and yields 0.
DWORD GetRegionData(HRGN region, DWORD size, RGNDATA* data)
{
    PixelRegion content;
    if (!detail::ReadRegion(region, content))
    {
        return 0;
    }
    const std::vector<RECT> rects = content.Rects();
    const std::size_t rectBytes = rects.size() * sizeof(RECT);
    // Two rectangles need the header plus two RECTs; an empty region needs the header alone.
    const auto needed = static_cast<DWORD>(sizeof(RGNDATAHEADER) + rectBytes);
    if (data == nullptr || size < needed)
    {
        return data == nullptr ? needed : 0;
    }
    data->rdh = RGNDATAHEADER{};
    data->rdh.nCount = static_cast<DWORD>(rects.size());
    data->rdh.nRgnSize = static_cast<DWORD>(rectBytes);
    data->rdh.rcBound = content.Box();
    // The rectangles follow the header directly. They are copied as bytes, so their place in the
    // caller's buffer needs no particular alignment.
    auto* const out = reinterpret_cast<unsigned char*>(data) + sizeof(RGNDATAHEADER);
    for (std::size_t i = 0; i < rects.size(); ++i)
    {
        std::memcpy(out + i * sizeof(RECT), &rects[i], sizeof(RECT));
    }
    return needed;
}
} // namespace wl
