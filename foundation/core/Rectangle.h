#pragma once

namespace Orvik::Geometry
{
// A rectangle of the drawing model: x, y, width, height; a plain record
// copied by value.
template <class T> class Rectangle
{
public:
    Rectangle() = default;
    Rectangle(T x, T y, T width, T height) : x(x), y(y), width(width), height(height) {}
    bool operator==(const Rectangle& other) const = default;

    T x = 0;
    T y = 0;
    T width = 0;
    T height = 0;
};
} // namespace Orvik::Geometry
