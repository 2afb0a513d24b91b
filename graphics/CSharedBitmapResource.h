#pragma once

#include "graphics/ISharedImageResource.h"

#include <memory>
#include <string>

namespace Orvik::Graphics
{
class IGraphicResourcesManager;

// A cached bitmap (image, mask or masked image) drawn at its logical size,
// with a device-resolution copy for scaled devices. The logical size is the
// picture's size at scale 1 (pixel size / load scale) times load scale and
// draw scale.
class CSharedBitmapResource : public ISharedImageResource
{
public:
    // Takes the bitmap; the manager (may be null) outlives the resource.
    CSharedBitmapResource(ISharedBitmap* bitmap, double drawScale, bool hasAlpha,
                          IGraphicResourcesManager* manager, const char* key);
    ~CSharedBitmapResource() override;

    // The scale at which the bitmap was fetched, and whether it comes from
    // the mask cache.
    void SetLoadScale(double scale) { m_loadScale = scale; }
    void SetMaskCache(bool mask) { m_maskCache = mask; }

    Core::C2DSize GetSize() const override;
    ISharedBitmap* GetBitmapForScale(double scale) const override;
    bool HasTransparency() const override { return m_hasAlpha; }
    void SetPadEdges(bool pad) override { m_padEdges = pad; }
    const void* GetSourceIdentity() const override;
    void Draw(IDrawSurface& surface) override;
    // The luminance of the base bitmap's pixel under the point.
    bool IsOpaque(const Core::C2DPoint& point) const override;
    bool SetOpacity(double opacity) override;

private:
    bool m_maskCache = false;
    double m_loadScale = 1.0;
    std::unique_ptr<ISharedBitmap> m_bitmap;
    double m_drawScale;
    bool m_hasAlpha;
    IGraphicResourcesManager* m_manager;
    std::string m_key;
    std::unique_ptr<ISharedBitmap> m_deviceBitmap;
    double m_opacity = 1.0;
    bool m_padEdges = false;
};

// The scale a to use at device scale b so that a picture of the pixel size
// lands exactly on the logical size times b.
double AdjustScaleToPixelGrid(double a, double b, double pixelWidth, double pixelHeight,
                              const Core::C2DSize& logical);
} // namespace Orvik::Graphics
