#pragma once

#include "graphics/IGradientDrawPattern.h"

namespace Orvik::Graphics
{
class IBitmap;

// New patterns (caller owns), null when cairo fails.
class IDrawPatternFactory
{
public:
    virtual IDrawPattern* NewRGB(double red, double green, double blue) = 0;
    virtual IDrawPattern* NewRGBA(double red, double green, double blue, double alpha) = 0;
    // The bitmap's origin at (x, y) in user space.
    virtual IDrawPattern* NewBitmap(const IBitmap& bitmap, double x, double y) = 0;
    virtual IGradientDrawPattern* NewLinearGradient(double x0, double y0, double x1, double y1) = 0;
    virtual IGradientDrawPattern* NewRadialGradient(double cx0, double cy0, double radius0, double cx1,
                                                    double cy1, double radius1) = 0;
    virtual ~IDrawPatternFactory() = default;
};
} // namespace Orvik::Graphics
