/*
 * Declares the value type for pixel areas, with set operations that change the object in place and
 * a query for the region kind.
 */
#pragma once

#include "windowing/core/Types.h"

#include <pixman.h>

#include <vector>

namespace wl::detail
{
// A pixman region that frees itself.
class PixelRegion
{
public:
    PixelRegion();
    explicit PixelRegion(const RECT& rect);
    // Declaring the copy operations leaves the class without implicit moves, so a std::move copies
    // too.
    PixelRegion(const PixelRegion& other);
    PixelRegion& operator=(const PixelRegion& other);
    ~PixelRegion();

    // For direct pixman calls; the region stays owned by this object, so callers must not finish
    // it.
    pixman_region32_t* Get() { return &m_region; }
    const pixman_region32_t* Get() const { return &m_region; }

    bool Empty() const;
    RECT Box() const;
    std::vector<RECT> Rects() const;
    void Clear();
    void Union(const PixelRegion& other);
    void Union(const RECT& rect);
    void Intersect(const PixelRegion& other);
    void Intersect(const RECT& rect);
    void Subtract(const PixelRegion& other);
    void Subtract(const RECT& rect);
    void Translate(int dx, int dy);
    bool Contains(int x, int y) const;

private:
    pixman_region32_t m_region;
};

// Answers the region kind (NULLREGION, SIMPLEREGION, COMPLEXREGION).
int KindOf(const PixelRegion& region);
} // namespace wl::detail
