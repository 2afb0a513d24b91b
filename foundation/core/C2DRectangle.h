#pragma once

#include "foundation/core/C2DPoint.h"
#include "foundation/core/C2DSize.h"

namespace Orvik::Core
{
// An integer rectangle of the user interface. It covers the columns x to
// x + width - 1 and the rows y to y + height - 1, so its right (x + width) and
// bottom (y + height) edges are exclusive; a width or height of 0 or less
// makes it empty.
class C2DRectangle
{
public:
    C2DRectangle() = default;
    C2DRectangle(int x, int y, int width, int height) : x(x), y(y), width(width), height(height) {}
    C2DRectangle(const C2DPoint& position, const C2DSize& size)
        : x(position.x), y(position.y), width(size.width), height(size.height)
    {
    }
    // The corners are inclusive: both belong to the rectangle.
    C2DRectangle(const C2DPoint& topLeft, const C2DPoint& bottomRight)
        : x(topLeft.x), y(topLeft.y), width(bottomRight.x - topLeft.x + 1),
          height(bottomRight.y - topLeft.y + 1)
    {
    }

    void Set(int newX, int newY, int newWidth, int newHeight)
    {
        x = newX;
        y = newY;
        width = newWidth;
        height = newHeight;
    }

    bool operator==(const C2DRectangle& other) const = default;

    // Makes this rectangle the intersection of a and b (either may be this one).
    // Rectangles that do not meet give an empty rectangle at the larger origin.
    void Intersect(const C2DRectangle& a, const C2DRectangle& b);

    // Turns a negative width or height positive, moving the origin by it.
    void Normalize();

    // Removes other from this rectangle where what is left is still one
    // rectangle; when the rest would be two rectangles nothing changes.
    void Exclude(const C2DRectangle& other);

    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
} // namespace Orvik::Core
