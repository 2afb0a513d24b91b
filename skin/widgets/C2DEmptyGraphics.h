#pragma once

#include "graphics/C2DGraphicsBase.h"

namespace Orvik::Graphics
{
// Draws nothing. Transparent, it lets what lies below show; hit everywhere
// inside its size, it takes the pointer over its whole rectangle.
class C2DEmptyGraphics : public C2DGraphicsBase
{
public:
    void Draw(IDrawSurface&) override {}
    bool IsOpaque(const Core::C2DPoint& point) const override
    {
        const Core::C2DSize size = GetSize();
        return point.x >= 0 && point.y >= 0 && point.x < size.width && point.y < size.height;
    }
    bool IsTransparent() const override { return true; }
    void ExcludeFromClip(IDrawSurface&, const Core::C2DPoint&, const Core::C2DRectangle&) override {}
};
} // namespace Orvik::Graphics
