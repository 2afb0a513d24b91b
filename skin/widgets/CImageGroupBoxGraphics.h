#pragma once

#include "graphics/C2DGraphicsBase.h"
#include "graphics/CImageGraphics.h"

#include <array>

namespace Orvik::DataModel::GUIWidgets
{
// A resizable frame of nine pictures: corners at their natural size, edges
// filling the space between them and a centre filling the inside (tiled,
// or stretched). Parts: 0 top-left, 1 top, 2 top-right, 3 left, 4 centre,
// 5 right, 6 bottom-left, 7 bottom, 8 bottom-right; a missing one is empty
// and its neighbours start at the box's edge.
class CImageGroupBoxGraphics : public Graphics::C2DGraphicsBase
{
public:
    static constexpr int kParts = 9;

    CImageGroupBoxGraphics();

    // Takes both resources; the layout follows at the next resize.
    void SetPartImage(int index, Graphics::ISharedImageResource* image, Graphics::ISharedImageResource* mask);
    // Graphics::CImageGraphics::kFillRepeat or kFillStretch, for edges and centre.
    void SetFillMode(int mode);
    Core::C2DRectangle GetPartRectangle(int index) const;

    // Lays the parts out, even at an unchanged size.
    void SetSize(const Core::C2DSize& size) override;
    void Draw(Graphics::IDrawSurface& surface) override;
    bool IsOpaque(const Core::C2DPoint& point) const override;
    bool SetOpacity(double opacity) override;
    bool IsTransparent() const override;
    void ExcludeFromClip(Graphics::IDrawSurface& surface, const Core::C2DPoint& offset,
                         const Core::C2DRectangle& clip) override;

private:
    std::array<Graphics::CImageGraphics, kParts> m_parts;
    std::array<Core::C2DPoint, kParts> m_positions;
    int m_fillMode;
};
} // namespace Orvik::DataModel::GUIWidgets
