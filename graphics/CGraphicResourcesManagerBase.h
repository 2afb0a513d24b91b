#pragma once

#include "foundation/core/IRefCountItem.h"
#include "graphics/CResourceKey.h"
#include "graphics/IGraphicResourcesManager.h"
#include "system/CCriticalSection.h"

#include <string>
#include <unordered_map>

namespace Orvik::Graphics
{
class IConstSVGImage;

// The caches of a graphic resources manager (masks, images, SVG documents),
// their byte counters and the resources made over them. The loaders that
// fill the caches on a miss are the derived manager's.
class CGraphicResourcesManagerBase : public virtual IGraphicResourcesManager
{
public:
    using Document = Core::IRefCountItem<IConstSVGImage&>;

    CGraphicResourcesManagerBase();
    ~CGraphicResourcesManagerBase() override;
    CGraphicResourcesManagerBase(const CGraphicResourcesManagerBase&) = delete;
    CGraphicResourcesManagerBase& operator=(const CGraphicResourcesManagerBase&) = delete;

    void Lock() override { m_lock.Lock(); }
    void Unlock() override { m_lock.Unlock(); }

    ISharedBitmap* GetMaskBitmap(const char* path, double scale) override;
    ISharedBitmap* GetAlphaMaskBitmap(const char* path, double scale) override;
    ISharedBitmap* GetImageBitmap(const char* path, double scale, bool* hasAlpha) override;
    ISharedBitmap* GetMaskedImageBitmap(const char* path, const char* maskPath, double scale,
                                        bool* hasAlpha) override;
    ISharedImageResource* CreateMaskResource(const char* path, double scale) override;
    ISharedImageResource* CreateAlphaMaskResource(const char* path, double scale) override;
    ISharedImageResource* CreateImageResource(const char* path, double scale) override;
    ISharedImageResource* CreateMaskedImageResource(const char* path, const char* maskPath,
                                                    double scale) override;
    void Clear(bool all) override;
    void Purge() override;
    void SetMemoryLimit(std::int64_t bytes) override;

    // The cached document with one more reference (the caller releases it
    // under this manager's lock), parsed on a miss; null when it cannot be
    // had (not remembered).
    Document* GetSVGImage(const char* path);
    // Bytes counted for the two caches.
    std::int64_t GetImageBytes() const { return m_imageBytes; }
    std::int64_t GetMaskBytes() const { return m_maskBytes; }

    // Whether the text from the path's last '.' is exactly ".svg".
    static bool IsSVGPath(const char* path);

protected:
    struct ImageEntry
    {
        ISharedBitmap* bitmap;
        bool hasAlpha;
    };
    using MaskCache = std::unordered_map<CResourceKey, ISharedBitmap*, CResourceKeyHash>;
    using ImageCache = std::unordered_map<CResourceKey, ImageEntry, CResourceKeyHash>;

    virtual ISharedBitmap* LoadMaskBitmap(const CResourceKey& key) = 0;
    virtual ISharedBitmap* LoadAlphaMaskBitmap(const CResourceKey& key) = 0;
    virtual ISharedBitmap* LoadImageBitmap(const CResourceKey& key, bool& hasAlpha) = 0;
    virtual ISharedBitmap* LoadMaskedImageBitmap(const char* path, const char* maskPath, bool& maskMissing,
                                                 double scale, bool& hasAlpha) = 0;
    // The parsed file, null when it cannot be read or parsed.
    virtual IConstSVGImage* LoadSVGImage(const char* path);

    // The cached document of the key's SVG file drawn at the key's scale,
    // null when it cannot be had.
    ISharedBitmap* RasterizeSVGDocument(const CResourceKey& key, bool& hasAlpha);
    // Share of the entry at the key in the chosen cache; found tells
    // whether there is one.
    ISharedBitmap* FindCached(const CResourceKey& key, bool fromMaskCache, bool& found, bool* hasAlpha);
    // Files a share of the bitmap (null allowed) under the key.
    void InsertCached(const CResourceKey& key, bool intoMaskCache, ISharedBitmap* bitmap, bool hasAlpha);

private:
    ISharedImageResource* CreateBitmapResource(ISharedBitmap* bitmap, double drawScale, double loadScale,
                                               bool hasAlpha, bool mask, const std::string& key);
    bool IsRasterOfHeldDocument(const CResourceKey& key) const;
    void RemoveUnreferenced();

    MaskCache m_masks;
    ImageCache m_images;
    std::unordered_map<std::string, Document*> m_documents;
    std::int64_t m_imageBytes = 0;
    std::int64_t m_maskBytes = 0;
    std::int64_t m_memoryLimit = 0;
    System::CCriticalSection m_lock;
};
} // namespace Orvik::Graphics
