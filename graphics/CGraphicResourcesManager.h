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

protected:
    ISharedBitmap* LoadMaskBitmap(const CResourceKey& key) override;
    ISharedBitmap* LoadAlphaMaskBitmap(const CResourceKey& key) override;
    ISharedBitmap* LoadImageBitmap(const CResourceKey& key, bool& hasAlpha) override;
    ISharedBitmap* LoadMaskedImageBitmap(const char* path, const char* maskPath, bool& maskMissing,
                                         double scale, bool& hasAlpha) override;
};
} // namespace Orvik::Graphics
