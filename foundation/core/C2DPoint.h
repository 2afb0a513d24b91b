#pragma once

namespace Orvik::Core
{
// An integer point of the user interface, in pixels; a plain record copied by value.
class C2DPoint
{
public:
    C2DPoint() = default;
    C2DPoint(int x, int y) : x(x), y(y) {}

    void Set(int newX, int newY)
    {
        x = newX;
        y = newY;
    }

    bool operator==(const C2DPoint& other) const = default;

    // Component-wise addition in place.
    void Offset(const C2DPoint& other)
    {
        x += other.x;
        y += other.y;
    }

    void Negate()
    {
        x = -x;
        y = -y;
    }

    int x = 0;
    int y = 0;
};
} // namespace Orvik::Core
