/*
 * Intersects, normalises and trims integer rectangles by comparing exclusive right and bottom
 * edges. Intersect replaces the rectangle, Normalize repairs negative extents, and Exclude cuts
 * off at most one side. None of them calls another, and Intersect and Exclude do not normalise
 * their input first.
 */
#include "foundation/core/C2DRectangle.h"

#include <algorithm>
#include <cstdint>

namespace Orvik::Core
{
namespace
{
// Edges are computed in 64 bits so that x + width cannot overflow.
std::int64_t Right(const C2DRectangle& r)
{
    return static_cast<std::int64_t>(r.x) + r.width;
}

std::int64_t Bottom(const C2DRectangle& r)
{
    return static_cast<std::int64_t>(r.y) + r.height;
}
} // namespace

void C2DRectangle::Intersect(const C2DRectangle& a, const C2DRectangle& b)
{
    const int newX = std::max(a.x, b.x);
    const int newY = std::max(a.y, b.y);
    // Columns 0 to 9 and 5 to 14 give min(10, 15) - 5 = 5; without an overlap the difference is
    // negative or zero and becomes 0.
    const std::int64_t newWidth = std::max<std::int64_t>(0, std::min(Right(a), Right(b)) - newX);
    const std::int64_t newHeight = std::max<std::int64_t>(0, std::min(Bottom(a), Bottom(b)) - newY);
    // Written last, because a or b may be this rectangle.
    Set(newX, newY, static_cast<int>(newWidth), static_cast<int>(newHeight));
}

void C2DRectangle::Normalize()
{
    if (width < 0)
    {
        // The origin moves before the sign flips: x = 10 with width = -4 becomes x = 6 with width
        // = 4.
        x += width;
        width = -width;
    }
    if (height < 0)
    {
        y += height;
        height = -height;
    }
}

void C2DRectangle::Exclude(const C2DRectangle& other)
{
    const std::int64_t right = Right(*this);
    const std::int64_t bottom = Bottom(*this);
    const std::int64_t otherRight = Right(other);
    const std::int64_t otherBottom = Bottom(other);

    if (x < other.x || right > otherRight)
    {
        // Only a part of other that spans the full height cuts off a side.
        if (other.y <= y && otherBottom >= bottom)
        {
            if (x < other.x)
            {
                if (otherRight >= right && right > other.x)
                {
                    width = other.x - x;
                }
            }
            else if (otherRight > x)
            {
                // Uses the right edge saved at the start: x = 0, width = 10 and otherRight = 4
                // give width 6 at x = 4.
                width = static_cast<int>(right - otherRight);
                x = static_cast<int>(otherRight);
            }
        }
    }
    else if (y < other.y)
    {
        if (otherBottom >= bottom && bottom > other.y)
        {
            height = other.y - y;
        }
    }
    else if (otherBottom > y)
    {
        height = static_cast<int>(std::max<std::int64_t>(bottom - otherBottom, 0));
        y = static_cast<int>(otherBottom);
    }

    width = std::max(width, 0);
    height = std::max(height, 0);
}
} // namespace Orvik::Core
