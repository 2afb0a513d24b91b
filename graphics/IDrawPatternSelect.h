#pragma once

namespace Orvik::Graphics
{
class IBitmap;

// Sets the source or the mask of a draw surface.
class IDrawPatternSelect
{
public:
    virtual void SetRGB(double red, double green, double blue) = 0;
    virtual void SetRGBA(double red, double green, double blue, double alpha) = 0;
    // The bitmap's pixel (x, y) lies at the user-space origin.
    virtual void SetBitmap(const IBitmap& bitmap, double x, double y, int extend, int filter) = 0;
    virtual ~IDrawPatternSelect() = default;
};
} // namespace Orvik::Graphics
