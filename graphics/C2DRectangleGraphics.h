/*
 * Declares a drawer that paints only a frame and leaves its interior open.
 */
#pragma once

#include "foundation/core/CColor.h"
#include "graphics/C2DGraphicsBase.h"

namespace Orvik::Graphics
{
// Outlines its area with a one-pixel frame.
class C2DRectangleGraphics : public C2DGraphicsBase
{
public:
    void Draw(IDrawSurface& surface) override;
    bool IsOpaque(const Core::C2DPoint&) const override { return false; }
    // Makes the base's ExcludeFromClip return at once, so whatever lies behind the frame can still
    // be painted.
    bool IsTransparent() const override { return true; }
    bool SetOpacity(double opacity) override;

    const Core::CColor& GetColor() const { return m_color; }
    void SetColor(const Core::CColor& color);

private:
    Core::CColor m_color{255, 255, 255};
    double m_opacity = 1.0;
};
} // namespace Orvik::Graphics
