#pragma once

namespace Orvik::Core
{
// An integer displacement of the user interface; a plain record copied by value.
class C2DVector
{
public:
    C2DVector() = default;
    C2DVector(int x, int y) : x(x), y(y) {}

    bool operator==(const C2DVector& other) const = default;

    int x = 0;
    int y = 0;
};
} // namespace Orvik::Core
