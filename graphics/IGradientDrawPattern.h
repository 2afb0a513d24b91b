/*
 * Adds colour stops to a draw pattern, which is still selected as source or mask through its base.
 */
#pragma once

#include "graphics/IDrawPattern.h"

namespace Orvik::Graphics
{
class IGradientDrawPattern : public virtual IDrawPattern
{
public:
    virtual void AddColorStopRGB(double offset, double red, double green, double blue) = 0;
    virtual void AddColorStopRGBA(double offset, double red, double green, double blue, double alpha) = 0;
};
} // namespace Orvik::Graphics
