#pragma once

namespace Orvik::Core
{
// An RGB colour of three bytes; a plain record copied by value.
class CColor
{
public:
    CColor() = default;
    CColor(unsigned char red, unsigned char green, unsigned char blue) : red(red), green(green), blue(blue) {}

    bool operator==(const CColor& other) const = default;

    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
};
} // namespace Orvik::Core
