#pragma once

#include "graphics/CGraphicResourcesManagerBase.h"

namespace Orvik::Graphics
{
// The manager that reads image files and derives masks, scaled variants and
// masked images from them.
class CGraphicResourcesManager : public CGraphicResourcesManagerBase
{
public:
    ISharedBitmap* FindScaledBitmap(const char* path, double scale, bool fromMaskCache) override;
    std::vector<std::unique_ptr<ISharedBitmap>> LoadImageSet(const std::vector<std::string>& paths,
                                                             double scale) override;

protected:
    ISharedBitmap* LoadMaskBitmap(const CResourceKey& key) override;
    ISharedBitmap* LoadAlphaMaskBitmap(const CResourceKey& key) override;
    ISharedBitmap* LoadImageBitmap(const CResourceKey& key, bool& hasAlpha) override;
    ISharedBitmap* LoadMaskedImageBitmap(const char* path, const char* maskPath, bool& maskMissing,
                                         double scale, bool& hasAlpha) override;

private:
    // Files a share of the bitmap in the image cache unless the key is there.
    void FileUnlessCached(const CResourceKey& key, ISharedBitmap* bitmap, bool hasAlpha);
};
} // namespace Orvik::Graphics
