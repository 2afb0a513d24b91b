#pragma once

#include "foundation/core/ILock.h"
#include "graphics/ISharedBitmap.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::Graphics
{
class ISharedImageResource;

// Pictures loaded once per path and scale and shared. Paths are UTF-8; every
// bitmap or resource answered is a new reference the caller deletes; null
// means nothing could be made. Every operation holds the manager's lock.
class IGraphicResourcesManager : public virtual Core::ILock
{
public:
    // A 1-bit two-colour rendering of the image.
    virtual ISharedBitmap* GetMaskBitmap(const char* path, double scale) = 0;
    // An 8-bit grey rendering of the image's alpha; null for an opaque image.
    virtual ISharedBitmap* GetAlphaMaskBitmap(const char* path, double scale) = 0;
    // 32-bit premultiplied; has-alpha may be null.
    virtual ISharedBitmap* GetImageBitmap(const char* path, double scale, bool* hasAlpha) = 0;
    // The image with the mask's luminance as alpha; an empty mask path gives
    // the plain image.
    virtual ISharedBitmap* GetMaskedImageBitmap(const char* path, const char* maskPath, double scale,
                                                bool* hasAlpha) = 0;
    virtual ISharedImageResource* CreateMaskResource(const char* path, double scale) = 0;
    virtual ISharedImageResource* CreateAlphaMaskResource(const char* path, double scale) = 0;
    virtual ISharedImageResource* CreateImageResource(const char* path, double scale) = 0;
    virtual ISharedImageResource* CreateMaskedImageResource(const char* path, const char* maskPath,
                                                            double scale) = 0;
    // The cached picture at the scale, made from the scale-1 one when
    // missing (an SVG image is rasterised instead).
    virtual ISharedBitmap* FindScaledBitmap(const char* path, double scale, bool fromMaskCache) = 0;
    // All: every entry; otherwise the entries nobody else references
    // (remembered failures stay).
    virtual void Clear(bool all) = 0;
    // Clear(false) when the cached bytes pass the memory limit.
    virtual void Purge() = 0;
    virtual void SetMemoryLimit(std::int64_t bytes) = 0;
    // Decodes the set's PNG files not cached yet on a few threads at once and
    // caches each at scale 1 and as drawn at the scale; the lookups then find
    // them. Other files, and files that fail, are left to the lookups. The
    // answer holds the set's pictures at both scales: they stay cached
    // through purges while the caller keeps it.
    virtual std::vector<std::unique_ptr<ISharedBitmap>> LoadImageSet(const std::vector<std::string>& paths,
                                                                     double scale) = 0;
};
} // namespace Orvik::Graphics
