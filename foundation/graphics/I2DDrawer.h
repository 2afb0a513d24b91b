#pragma once

#include "foundation/core/C2DPoint.h"

namespace Orvik::Graphics
{
class IDrawSurface;

// Draws something onto a draw surface.
class I2DDrawer
{
public:
    virtual void Draw(IDrawSurface& surface) = 0;
    // True when the drawing covers the point (in the drawer's coordinates);
    // used for hit tests.
    virtual bool IsOpaque(const Core::C2DPoint& point) const = 0;
    // True when the drawer itself will draw with that opacity, false when it
    // cannot.
    virtual bool SetOpacity(double opacity) = 0;
    virtual ~I2DDrawer() = default;
};
} // namespace Orvik::Graphics
