#pragma once

#include "graphics/C2DGraphicsBase.h"
#include "graphics/CImageCatalog.h"

namespace Orvik::Graphics
{
// Shows one frame of one picture of its catalog: the frames of a picture
// are stacked from top to bottom, or from left to right. A frame count
// below 1 counts as 1.
class CMultiFilmStripDrawer : public C2DGraphicsBase
{
public:
    CDynamicImageCatalog& GetCatalog() { return m_catalog; }
    void SetFrameCount(int count) { m_frameCount = count; }
    void SetVertical(bool vertical) { m_vertical = vertical; }

    // The largest picture's size, divided by the frame count along the strip.
    void UpdateSize();
    // Asks for a redraw unless both pictures are the same.
    void SetImageIndex(int index);
    void SetFrameIndex(int index);

    void Draw(IDrawSurface& surface) override;
    bool IsOpaque(const Core::C2DPoint& point) const override;
    bool SetOpacity(double opacity) override;
    bool IsTransparent() const override;

private:
    int GetFrameCount() const { return m_frameCount < 1 ? 1 : m_frameCount; }

    CDynamicImageCatalog m_catalog{0};
    int m_frameCount = 1;
    bool m_vertical = true;
    int m_imageIndex = 0;
    int m_frameIndex = 0;
};
} // namespace Orvik::Graphics
