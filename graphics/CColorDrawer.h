/*
 * Keeps the colour, an opacity and an opaque flag for a solid fill; hit tests answer from the flag
 * alone.
 */
#pragma once

#include "foundation/core/CColor.h"
#include "graphics/C2DGraphicsBase.h"

namespace Orvik::Graphics
{
// Fills its area with a colour.
class CColorDrawer : public C2DGraphicsBase
{
public:
    // Opacity is the caller's statement: it is not derived from the colour, and later SetColor or
    // SetOpacity calls leave it as it is.
    CColorDrawer(const Core::CColor& color, bool opaque) : m_color(color), m_opaque(opaque) {}

    void Draw(IDrawSurface& surface) override;
    bool IsOpaque(const Core::C2DPoint&) const override { return m_opaque; }
    bool IsTransparent() const override { return false; }
    bool SetOpacity(double opacity) override;

    const Core::CColor& GetColor() const { return m_color; }
    void SetColor(const Core::CColor& color);

private:
    Core::CColor m_color;
    bool m_opaque;
    double m_opacity = 1.0;
};
} // namespace Orvik::Graphics
