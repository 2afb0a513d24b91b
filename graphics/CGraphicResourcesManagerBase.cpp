/*
 * Caches masks, images and SVG documents and builds image resources from them. A getter takes the
 * lock, looks the key up, and on a miss calls a virtual loader and files the result. Bitmaps are
 * handed out as shares: the cache keeps one and the caller owns the other, so a count of 1 means
 * that only the cache is left. Documents follow the same rule with explicit references. Purge and
 * Clear rely on those counts to decide what may go.
 */
#include "graphics/CGraphicResourcesManagerBase.h"

#include "foundation/core/CScopedLock.h"
#include "foundation/core/OwnedPtr.h"
#include "foundation/core/RefCountItem.h"
#include "graphics/CSharedBitmap.h"
#include "graphics/CSharedBitmapResource.h"
#include "graphics/CSharedSVGResource.h"
#include "graphics/IConstSVGImage.h"
#include "graphics/ISharedBitmap.h"
#include "graphics/SVGImages.h"

#include <cstring>

namespace Orvik::Graphics
{
namespace
{
constexpr std::size_t kInitialBuckets = 16;
constexpr const char* kAlphaSuffix = ":alpha";
constexpr const char* kMaskSeparator = "<+>";

using DocumentItem = Core::RefCountItem<IConstSVGImage&, Core::OwnedPtr<IConstSVGImage>>;

std::int64_t BitmapBytes(const ISharedBitmap* bitmap)
{
    if (bitmap == nullptr)
    {
        return 0;
    }
    const Core::C2DSize size = bitmap->GetSize();
    // Widened before multiplying, so large bitmaps do not overflow int. A 100 by 50 bitmap at 32
    // bits counts as 20000 bytes.
    return static_cast<std::int64_t>(size.width) * size.height * bitmap->GetBitsPerPixel() / 8;
}

bool IsEmpty(const char* text)
{
    return text == nullptr || *text == '\0';
}

// Removes the entries only the cache references, except those kept; null
// entries stay.
template <class Cache, class BitmapOf, class Kept>
void RemoveUnreferencedEntries(Cache& cache, std::int64_t& bytes, BitmapOf bitmapOf, Kept kept)
{
    for (auto entry = cache.begin(); entry != cache.end();)
    {
        ISharedBitmap* const bitmap = bitmapOf(entry->second);
        // A count of 1 is the cache's own share; a higher one means the bitmap is in use
        // elsewhere, and dropping it would free no pixels.
        if (bitmap != nullptr && bitmap->GetRefCount() == 1 && !kept(entry->first))
        {
            // The size must be taken before the delete, and must equal what InsertCached added, or
            // the total drifts.
            bytes -= BitmapBytes(bitmap);
            delete bitmap;
            entry = cache.erase(entry);
        }
        else
        {
            ++entry;
        }
    }
}
} // namespace

CGraphicResourcesManagerBase::CGraphicResourcesManagerBase()
{
    // Set before reserve, which works out the bucket count from the load factor.
    m_masks.max_load_factor(1.0f);
    m_masks.reserve(kInitialBuckets);
    m_images.max_load_factor(1.0f);
    m_images.reserve(kInitialBuckets);
    m_documents.max_load_factor(1.0f);
    m_documents.reserve(kInitialBuckets);
}

CGraphicResourcesManagerBase::~CGraphicResourcesManagerBase()
{
    Clear(true);
}

bool CGraphicResourcesManagerBase::IsSVGPath(const char* path)
{
    // Only the text from the last dot counts, and case matters: "a.svg" matches, "a.svg.png" and
    // "a.SVG" do not. Null is not an SVG path.
    const char* const dot = path != nullptr ? std::strrchr(path, '.') : nullptr;
    return dot != nullptr && std::strcmp(dot, ".svg") == 0;
}

// Answers a new share for the caller. The found flag separates a cached null (an earlier load
// failed) from a missing entry. The alpha flag is written only for an image entry that was found,
// so callers set it beforehand. The lock must be held.
ISharedBitmap* CGraphicResourcesManagerBase::FindCached(const CResourceKey& key, bool fromMaskCache,
                                                        bool& found, bool* hasAlpha)
{
    ISharedBitmap* bitmap = nullptr;
    found = false;
    if (fromMaskCache)
    {
        const auto entry = m_masks.find(key);
        if (entry != m_masks.end())
        {
            found = true;
            bitmap = entry->second;
        }
    }
    else
    {
        const auto entry = m_images.find(key);
        if (entry != m_images.end())
        {
            found = true;
            bitmap = entry->second.bitmap;
            if (hasAlpha != nullptr)
            {
                *hasAlpha = entry->second.hasAlpha;
            }
        }
    }
    return bitmap != nullptr ? bitmap->Share() : nullptr;
}

// Files a share of its own and leaves the given one with the caller. The key must be absent:
// emplace keeps an existing entry, yet the share would be made and its bytes counted. The alpha
// flag is not kept for masks.
void CGraphicResourcesManagerBase::InsertCached(const CResourceKey& key, bool intoMaskCache,
                                                ISharedBitmap* bitmap, bool hasAlpha)
{
    ISharedBitmap* const share = bitmap != nullptr ? bitmap->Share() : nullptr;
    if (intoMaskCache)
    {
        m_masks.emplace(key, share);
        m_maskBytes += BitmapBytes(share);
    }
    else
    {
        m_images.emplace(key, ImageEntry{share, hasAlpha});
        m_imageBytes += BitmapBytes(share);
    }
}

ISharedBitmap* CGraphicResourcesManagerBase::GetMaskBitmap(const char* path, double scale)
{
    const Core::CScopedLock lock(*this);
    if (IsEmpty(path))
    {
        return nullptr;
    }
    const CResourceKey key(path, scale);
    bool found = false;
    ISharedBitmap* const cached = FindCached(key, true, found, nullptr);
    if (found)
    {
        return cached;
    }
    ISharedBitmap* const bitmap = LoadMaskBitmap(key);
    // A null result is filed as well, so a path that fails to load is not read again until the
    // whole cache is cleared.
    InsertCached(key, true, bitmap, false);
    return bitmap;
}

ISharedBitmap* CGraphicResourcesManagerBase::GetAlphaMaskBitmap(const char* path, double scale)
{
    const Core::CScopedLock lock(*this);
    if (IsEmpty(path))
    {
        return nullptr;
    }
    // The suffix keeps the alpha mask apart from the monochrome mask of the same path, since both
    // live in the mask cache; the loader gets the plain path.
    const CResourceKey key(std::string(path) + kAlphaSuffix, scale);
    bool found = false;
    ISharedBitmap* const cached = FindCached(key, true, found, nullptr);
    if (found)
    {
        return cached;
    }
    ISharedBitmap* const bitmap = LoadAlphaMaskBitmap(CResourceKey(path, scale));
    InsertCached(key, true, bitmap, false);
    return bitmap;
}

ISharedBitmap* CGraphicResourcesManagerBase::GetImageBitmap(const char* path, double scale, bool* hasAlpha)
{
    const Core::CScopedLock lock(*this);
    // Cleared first, so that the early returns and a miss leave a defined value.
    if (hasAlpha != nullptr)
    {
        *hasAlpha = false;
    }
    if (IsEmpty(path))
    {
        return nullptr;
    }
    const CResourceKey key(path, scale);
    bool found = false;
    ISharedBitmap* const cached = FindCached(key, false, found, hasAlpha);
    if (found)
    {
        return cached;
    }
    bool loadedAlpha = false;
    ISharedBitmap* const bitmap = LoadImageBitmap(key, loadedAlpha);
    InsertCached(key, false, bitmap, loadedAlpha);
    if (hasAlpha != nullptr)
    {
        *hasAlpha = loadedAlpha;
    }
    return bitmap;
}

ISharedBitmap* CGraphicResourcesManagerBase::GetMaskedImageBitmap(const char* path, const char* maskPath,
                                                                  double scale, bool* hasAlpha)
{
    const Core::CScopedLock lock(*this);
    if (IsEmpty(maskPath))
    {
        // Without a mask this is a plain image and shares the plain image's cache entry.
        return GetImageBitmap(path, scale, hasAlpha);
    }
    if (hasAlpha != nullptr)
    {
        *hasAlpha = false;
    }
    if (IsEmpty(path))
    {
        return nullptr;
    }
    // Image "a.png" with mask "m.png" is filed as "a.png<+>m.png" among the images, next to the
    // unmasked "a.png".
    const CResourceKey key(std::string(path) + kMaskSeparator + maskPath, scale);
    bool found = false;
    ISharedBitmap* const cached = FindCached(key, false, found, hasAlpha);
    if (found)
    {
        return cached;
    }
    bool maskMissing = false;
    bool loadedAlpha = false;
    ISharedBitmap* const bitmap = LoadMaskedImageBitmap(path, maskPath, maskMissing, scale, loadedAlpha);
    // With the mask missing, the bitmap is just the plain image; leaving it out of the cache lets
    // a later call pick up the mask once it can be loaded.
    if (!maskMissing)
    {
        InsertCached(key, false, bitmap, loadedAlpha);
    }
    if (hasAlpha != nullptr)
    {
        *hasAlpha = loadedAlpha;
    }
    return bitmap;
}

ISharedImageResource* CGraphicResourcesManagerBase::CreateBitmapResource(ISharedBitmap* bitmap,
                                                                         double drawScale, double loadScale,
                                                                         bool hasAlpha, bool mask,
                                                                         const std::string& key)
{
    // No bitmap means no resource, so the create methods pass a failed fetch straight through.
    if (bitmap == nullptr)
    {
        return nullptr;
    }
    auto* const resource = new CSharedBitmapResource(bitmap, drawScale, hasAlpha, this, key.c_str());
    resource->SetLoadScale(loadScale);
    resource->SetMaskCache(mask);
    return resource;
}

ISharedImageResource* CGraphicResourcesManagerBase::CreateMaskResource(const char* path, double scale)
{
    // Splits the scale between fetching and drawing. An SVG at 1.5 is rendered at 1.5 and drawn at
    // 1.0, which keeps it sharp; a PNG at 1.5, or an SVG at 0.5, is fetched at 1.0 and drawn at
    // the full scale. The product of the two is the requested scale in each case.
    const bool fetchScaled = IsSVGPath(path) && scale > 1.0;
    const double fetch = fetchScaled ? scale : 1.0;
    return CreateBitmapResource(GetMaskBitmap(path, fetch), fetchScaled ? 1.0 : scale, fetch, false, true,
                                path != nullptr ? path : "");
}

ISharedImageResource* CGraphicResourcesManagerBase::CreateAlphaMaskResource(const char* path, double scale)
{
    const bool fetchScaled = IsSVGPath(path) && scale > 1.0;
    const double fetch = fetchScaled ? scale : 1.0;
    return CreateBitmapResource(GetAlphaMaskBitmap(path, fetch), fetchScaled ? 1.0 : scale, fetch, false,
                                true, path != nullptr ? path : "");
}

ISharedImageResource* CGraphicResourcesManagerBase::CreateImageResource(const char* path, double scale)
{
    // An SVG resource gets the document instead of a bitmap, so the rendering scale is not fixed
    // here. Other images are fetched at 1.0 and scaled when drawn.
    if (IsSVGPath(path))
    {
        Document* const document = GetSVGImage(path);
        return document != nullptr ? new CSharedSVGResource(document, scale, this, path) : nullptr;
    }
    bool hasAlpha = false;
    ISharedBitmap* const bitmap = GetImageBitmap(path, 1.0, &hasAlpha);
    return CreateBitmapResource(bitmap, scale, 1.0, hasAlpha, false, path != nullptr ? path : "");
}

ISharedImageResource*
CGraphicResourcesManagerBase::CreateMaskedImageResource(const char* path, const char* maskPath, double scale)
{
    if (IsEmpty(maskPath))
    {
        return CreateImageResource(path, scale);
    }
    // The image path alone decides: an SVG enlarged here has its mask fetched at the same scale,
    // whatever the mask's file type.
    const bool fetchScaled = IsSVGPath(path) && scale > 1.0;
    const double fetch = fetchScaled ? scale : 1.0;
    bool hasAlpha = false;
    ISharedBitmap* const bitmap = GetMaskedImageBitmap(path, maskPath, fetch, &hasAlpha);
    const std::string key = std::string(path != nullptr ? path : "") + kMaskSeparator + maskPath;
    return CreateBitmapResource(bitmap, fetchScaled ? 1.0 : scale, fetch, hasAlpha, false, key);
}

CGraphicResourcesManagerBase::Document* CGraphicResourcesManagerBase::GetSVGImage(const char* path)
{
    const Core::CScopedLock lock(*this);
    if (IsEmpty(path))
    {
        return nullptr;
    }
    const auto entry = m_documents.find(path);
    if (entry != m_documents.end())
    {
        // The reference added here belongs to the caller, who must release it.
        entry->second->AddRef();
        return entry->second;
    }
    IConstSVGImage* const image = LoadSVGImage(path);
    if (image == nullptr)
    {
        // Unlike a failed bitmap, a failed document is not remembered, so the next call parses the
        // file again.
        return nullptr;
    }
    Document* const document = new DocumentItem(image);
    m_documents.emplace(path, document);
    // One reference stays with the cache and this second one goes to the caller;
    // RemoveUnreferenced depends on that split.
    document->AddRef();
    return document;
}

ISharedBitmap* CGraphicResourcesManagerBase::RasterizeSVGDocument(const CResourceKey& key, bool& hasAlpha)
{
    Document* const document = GetSVGImage(key.path.c_str());
    if (document == nullptr)
    {
        return nullptr;
    }
    const wl::HBITMAP bitmap = RasterizeSVGImage(document->Get(), key.scale, &hasAlpha);
    // Returns the reference from GetSVGImage; the document itself stays cached, so rendering at
    // another scale needs no new parse.
    document->Release();
    return bitmap != nullptr ? new CSharedBitmap(bitmap) : nullptr;
}

IConstSVGImage* CGraphicResourcesManagerBase::LoadSVGImage(const char* path)
{
    return ParseSVGFile(path);
}

// An SVG document's rendering stays while a resource holds the document: the
// resource's hit tests and transparency read that rendering, and the alpha
// mask made from it at the build would otherwise be followed by a second
// rendering after the purge that ends the build.
bool CGraphicResourcesManagerBase::IsRasterOfHeldDocument(const CResourceKey& key) const
{
    if (!IsSVGPath(key.path.c_str()))
    {
        return false;
    }
    const auto document = m_documents.find(key.path);
    // A count above 1 means someone besides the cache holds the document. Combined keys such as
    // "a.svg<+>m.svg" end in .svg too, but no document is filed under them.
    return document != m_documents.end() && document->second->GetRefCount() > 1;
}

// Drops what only the cache holds; the caller must have the lock. Masks have no exception, images
// do for held documents, and documents go by their own count. Remembered failures stay, as they
// are null.
void CGraphicResourcesManagerBase::RemoveUnreferenced()
{
    RemoveUnreferencedEntries(
        m_masks, m_maskBytes, [](ISharedBitmap* bitmap) { return bitmap; },
        [](const CResourceKey&) { return false; });
    RemoveUnreferencedEntries(
        m_images, m_imageBytes, [](const ImageEntry& entry) { return entry.bitmap; },
        [this](const CResourceKey& key) { return IsRasterOfHeldDocument(key); });
    for (auto entry = m_documents.begin(); entry != m_documents.end();)
    {
        if (entry->second->GetRefCount() == 1)
        {
            // Releases the cache's last reference; the map stores just the pointer, so the entry
            // can still be erased afterwards.
            entry->second->Release();
            entry = m_documents.erase(entry);
        }
        else
        {
            ++entry;
        }
    }
}

void CGraphicResourcesManagerBase::Clear(bool all)
{
    const Core::CScopedLock lock(*this);
    if (!all)
    {
        RemoveUnreferenced();
        return;
    }
    for (const auto& entry : m_masks)
    {
        // Deletes the cache's shares without looking at the counts; null entries are fine for
        // delete. Clearing everything is also what forgets failed loads.
        delete entry.second;
    }
    m_masks.clear();
    for (const auto& entry : m_images)
    {
        delete entry.second.bitmap;
    }
    m_images.clear();
    // Reset outright, since no entry is left to count.
    m_maskBytes = 0;
    m_imageBytes = 0;
    for (const auto& entry : m_documents)
    {
        entry.second->Release();
    }
    m_documents.clear();
}

void CGraphicResourcesManagerBase::Purge()
{
    const Core::CScopedLock lock(*this);
    // Sweeps only when the total is above the limit: at a limit of 1000, a total of 1000 stays and
    // 1001 is swept. Bitmaps in use survive, so the total can remain above the limit. Documents
    // are not part of it.
    if (m_memoryLimit < m_imageBytes + m_maskBytes)
    {
        RemoveUnreferenced();
    }
}

void CGraphicResourcesManagerBase::SetMemoryLimit(std::int64_t bytes)
{
    const Core::CScopedLock lock(*this);
    // Takes effect at the next Purge; lowering the limit removes nothing by itself.
    m_memoryLimit = bytes;
}
} // namespace Orvik::Graphics
