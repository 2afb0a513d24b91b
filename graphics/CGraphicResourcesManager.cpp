/*
 * Supplies the loaders that the base class calls on a cache miss. Derived bitmaps start from
 * GetImageBitmap, so the source image lands in the cache too and serves later masks and scales.
 * Those calls take the manager's lock again while the caller already holds it, so the lock must be
 * re-entrant. Local unique_ptrs hold the caller's shares and drop them on return.
 */
#include "graphics/CGraphicResourcesManager.h"

#include "foundation/core/CScopedLock.h"
#include "graphics/CSharedBitmap.h"
#include "graphics/CombineImageWithMask.h"
#include "graphics/DerivedMasks.h"
#include "graphics/ImageFiles.h"
#include "graphics/RescaledBitmap.h"

#include <memory>

namespace Orvik::Graphics
{
ISharedBitmap* CGraphicResourcesManager::LoadImageBitmap(const CResourceKey& key, bool& hasAlpha)
{
    hasAlpha = false;
    // Tested before the scale, because an SVG is rendered directly at the wanted scale instead of
    // being resampled from 1.0.
    if (IsSVGPath(key.path.c_str()))
    {
        return RasterizeSVGDocument(key, hasAlpha);
    }
    if (key.scale != 1.0)
    {
        // The alpha flag of the unscaled image is passed on for the scaled one.
        const std::unique_ptr<ISharedBitmap> original(GetImageBitmap(key.path.c_str(), 1.0, &hasAlpha));
        return original != nullptr ? CreateRescaledBitmap(*original, key.scale) : nullptr;
    }
    const wl::HBITMAP bitmap = LoadImageFile(key.path.c_str(), hasAlpha);
    return bitmap != nullptr ? new CSharedBitmap(bitmap) : nullptr;
}

ISharedBitmap* CGraphicResourcesManager::LoadMaskBitmap(const CResourceKey& key)
{
    const std::unique_ptr<ISharedBitmap> image(GetImageBitmap(key.path.c_str(), key.scale, nullptr));
    return image != nullptr ? CreateMonochromeMask(*image) : nullptr;
}

ISharedBitmap* CGraphicResourcesManager::LoadAlphaMaskBitmap(const CResourceKey& key)
{
    bool hasAlpha = false;
    const std::unique_ptr<ISharedBitmap> image(GetImageBitmap(key.path.c_str(), key.scale, &hasAlpha));
    // An image without alpha gives null, which the base class caches as the answer.
    return image != nullptr && hasAlpha ? CreateAlphaMask(*image) : nullptr;
}

ISharedBitmap* CGraphicResourcesManager::LoadMaskedImageBitmap(const char* path, const char* maskPath,
                                                               bool& maskMissing, double scale,
                                                               bool& hasAlpha)
{
    maskMissing = false;
    std::unique_ptr<ISharedBitmap> image(GetImageBitmap(path, scale, &hasAlpha));
    if (image == nullptr)
    {
        return nullptr;
    }
    const std::unique_ptr<ISharedBitmap> mask(GetImageBitmap(maskPath, scale, nullptr));
    if (mask == nullptr)
    {
        // The plain image is still returned, with its own alpha flag, but the caller must know not
        // to file it under the combined key.
        maskMissing = true;
        return image.release();
    }
    hasAlpha = true;
    return CombineImageWithMask(*image, *mask);
}

ISharedBitmap* CGraphicResourcesManager::FindScaledBitmap(const char* path, double scale, bool fromMaskCache)
{
    const Core::CScopedLock lock(*this);
    if (path == nullptr || *path == '\0')
    {
        return nullptr;
    }
    // SVG images may be loaded here; the other cases below use only what is already cached and
    // never read a file.
    if (!fromMaskCache && IsSVGPath(path))
    {
        return GetImageBitmap(path, scale, nullptr);
    }
    bool found = false;
    ISharedBitmap* const cached = FindCached(CResourceKey(path, scale), fromMaskCache, found, nullptr);
    // A cached null counts as found. At scale 1.0 there is no other entry to derive from, so a
    // miss ends here.
    if (found || scale == 1.0)
    {
        return cached;
    }
    bool hasAlpha = false;
    // For a request at 2.0 with only 1.0 cached, the 1.0 entry is rescaled and filed under 2.0, so
    // the next request finds it directly.
    const std::unique_ptr<ISharedBitmap> original(
        FindCached(CResourceKey(path, 1.0), fromMaskCache, found, &hasAlpha));
    if (original == nullptr)
    {
        return nullptr;
    }
    ISharedBitmap* const scaled = CreateRescaledBitmap(*original, scale);
    // A failed rescale is not cached, so it can be tried again.
    if (scaled != nullptr)
    {
        InsertCached(CResourceKey(path, scale), fromMaskCache, scaled, hasAlpha);
    }
    return scaled;
}
} // namespace Orvik::Graphics
