#pragma once

namespace Orvik::Core
{
// An integer size of the user interface, in pixels; a plain record copied by value.
class C2DSize
{
public:
    C2DSize() = default;
    C2DSize(int width, int height) : width(width), height(height) {}

    void Set(int newWidth, int newHeight)
    {
        width = newWidth;
        height = newHeight;
    }

    bool operator==(const C2DSize& other) const = default;

    // Component-wise addition in place.
    void Offset(const C2DSize& other)
    {
        width += other.width;
        height += other.height;
    }

    void Negate()
    {
        width = -width;
        height = -height;
    }

    int width = 0;
    int height = 0;
};
} // namespace Orvik::Core
