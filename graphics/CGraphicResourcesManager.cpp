#include "graphics/CGraphicResourcesManager.h"

#include "foundation/core/CScopedLock.h"
#include "graphics/CDIBBitmap.h"
#include "graphics/CSharedBitmap.h"
#include "graphics/CombineImageWithMask.h"
#include "graphics/DrawTypes.h"
#include "graphics/IConstSVGImage.h"
#include "graphics/IDrawSurface.h"
#include "graphics/ImageFiles.h"
#include "graphics/RescaledBitmap.h"
#include "graphics/SVGImages.h"

#include <cstdint>
#include <memory>

namespace Orvik::Graphics
{
namespace
{
// Paints the image unscaled onto a new bitmap of its size and the depth;
// null when none can be made.
std::unique_ptr<CDIBBitmap> PaintInto(const IBitmap& image, int bitsPerPixel)
{
    const Core::C2DSize size = image.GetSize();
    auto bitmap = std::make_unique<CDIBBitmap>(size, bitsPerPixel);
    if (bitmap->GetHandle() == nullptr)
    {
        return nullptr;
    }
    const std::unique_ptr<IDrawSurface> surface(bitmap->CreateDrawSurface());
    if (surface == nullptr)
    {
        return nullptr;
    }
    surface->GetSource().SetBitmap(image, 0, 0, kExtendNone, kFilterBilinear);
    surface->GetPath().Clear();
    surface->GetPath().Rectangle(0, 0, size.width, size.height);
    surface->Paint();
    return bitmap;
}
} // namespace

ISharedBitmap* CGraphicResourcesManager::LoadImageBitmap(const CResourceKey& key, bool& hasAlpha)
{
    hasAlpha = false;
    if (IsSVGPath(key.path.c_str()))
    {
        Document* const document = GetSVGImage(key.path.c_str());
        if (document == nullptr)
        {
            return nullptr;
        }
        const wl::HBITMAP bitmap = RasterizeSVGImage(document->Get(), key.scale, &hasAlpha);
        document->Release();
        return bitmap != nullptr ? new CSharedBitmap(bitmap) : nullptr;
    }
    if (key.scale != 1.0)
    {
        const std::unique_ptr<ISharedBitmap> original(GetImageBitmap(key.path.c_str(), 1.0, &hasAlpha));
        return original != nullptr ? CreateRescaledBitmap(*original, key.scale) : nullptr;
    }
    const wl::HBITMAP bitmap = LoadImageFile(key.path.c_str(), hasAlpha);
    return bitmap != nullptr ? new CSharedBitmap(bitmap) : nullptr;
}

ISharedBitmap* CGraphicResourcesManager::LoadMaskBitmap(const CResourceKey& key)
{
    const std::unique_ptr<ISharedBitmap> image(GetImageBitmap(key.path.c_str(), key.scale, nullptr));
    return image != nullptr ? PaintInto(*image, 1).release() : nullptr;
}

ISharedBitmap* CGraphicResourcesManager::LoadAlphaMaskBitmap(const CResourceKey& key)
{
    bool hasAlpha = false;
    const std::unique_ptr<ISharedBitmap> image(GetImageBitmap(key.path.c_str(), key.scale, &hasAlpha));
    if (image == nullptr || !hasAlpha)
    {
        return nullptr;
    }
    const std::unique_ptr<CDIBBitmap> working = PaintInto(*image, 32);
    if (working == nullptr || working->GetBits() == nullptr)
    {
        return nullptr;
    }
    const Core::C2DSize size = working->GetSize();
    auto* const pixels = static_cast<std::uint32_t*>(working->GetBits());
    const std::size_t count = static_cast<std::size_t>(size.width) * size.height;
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t alpha = pixels[i] >> 24;
        pixels[i] = 0xFF000000u | alpha << 16 | alpha << 8 | alpha;
    }
    return PaintInto(*working, 8).release();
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
    if (!fromMaskCache && IsSVGPath(path))
    {
        return GetImageBitmap(path, scale, nullptr);
    }
    bool found = false;
    ISharedBitmap* const cached = FindCached(CResourceKey(path, scale), fromMaskCache, found, nullptr);
    if (found || scale == 1.0)
    {
        return cached;
    }
    bool hasAlpha = false;
    const std::unique_ptr<ISharedBitmap> original(
        FindCached(CResourceKey(path, 1.0), fromMaskCache, found, &hasAlpha));
    if (original == nullptr)
    {
        return nullptr;
    }
    ISharedBitmap* const scaled = CreateRescaledBitmap(*original, scale);
    if (scaled != nullptr)
    {
        InsertCached(CResourceKey(path, scale), fromMaskCache, scaled, hasAlpha);
    }
    return scaled;
}
} // namespace Orvik::Graphics
