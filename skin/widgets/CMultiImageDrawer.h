#pragma once

#include "graphics/C2DGraphicsBase.h"
#include "graphics/CImageCatalog.h"

namespace Orvik::Graphics
{
// Shows one picture of its catalog, chosen by index, at its top-left
// corner; it is hit where that picture is (or its mask says so).
class CMultiImageDrawer : public C2DGraphicsBase
{
public:
    CDynamicImageCatalog& GetCatalog() { return m_catalog; }
    // Takes both resources.
    void SetImage(int index, ISharedImageResource* image, ISharedImageResource* mask);
    // Asks for a redraw when the index changes.
    void SetIndex(int index);
    int GetIndex() const { return m_index; }
    // The largest width and the largest height among the pictures.
    void FitToImages();

    void Draw(IDrawSurface& surface) override;
    bool IsOpaque(const Core::C2DPoint& point) const override;
    bool SetOpacity(double opacity) override;
    bool IsTransparent() const override;

private:
    CDynamicImageCatalog m_catalog{0};
    int m_index = 0;
};
} // namespace Orvik::Graphics
