#pragma once

#include "graphics/C2DGraphicsBase.h"
#include "graphics/CDIBBitmap.h"
#include "graphics/CImageCatalog.h"

namespace Orvik::Graphics
{
// Shows one image in the drawer's area: at its own size, tiled or
// stretched. Tiled and stretched images are rendered once into a cache at
// device resolution and painted from it.
class CImageGraphics : public C2DGraphicsBase
{
public:
    enum FillMode
    {
        kFillPlain = 0,
        kFillRepeat = 1,
        kFillStretch = 2
    };

    CImageGraphics();

    // Takes both resources (the mask may be null).
    void SetImage(ISharedImageResource* image, ISharedImageResource* mask);
    Core::C2DSize GetImageSize() const { return m_catalog.GetImageSize(0); }
    void SizeToImage() { SetSize(GetImageSize()); }
    void SetFillMode(int mode);
    void SetStretchWidth(bool stretch);
    void SetStretchHeight(bool stretch);
    // Flags of SnapRectangleToDevicePixels.
    void SetSnapEdges(int edges);

    void Draw(IDrawSurface& surface) override;
    bool IsOpaque(const Core::C2DPoint& point) const override;
    bool SetOpacity(double opacity) override;
    bool IsTransparent() const override;

    // The cache as last rendered.
    const CDIBBitmap& GetCache() const { return m_cache; }

private:
    const IBitmap& GetTiledCache(double sx, double sy);
    const IBitmap& GetStretchedCache(double sx, double sy);
    void ResizeCache(const Core::C2DSize& size);

    CImageCatalog m_catalog{1};
    int m_fillMode = kFillPlain;
    CDIBBitmap m_cache{Core::C2DSize(), 32};
    bool m_cacheDirty = false;
    double m_cachedScale = 0.0;
    double m_opacity = 1.0;
    int m_snapEdges = 0;
    bool m_stretchWidth = false;
    bool m_stretchHeight = false;
};
} // namespace Orvik::Graphics
