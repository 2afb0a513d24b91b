#pragma once

#include "graphics/CGraphicResourcesManagerBase.h"

namespace Orvik::Graphics
{
// The manager of one skin over a shared one: it keeps the skin's own
// handles on the target's bitmaps, so that clearing it releases exactly
// what the skin used. Its lock is always taken before the target's.
class CGraphicResourcesManagerProxy : public CGraphicResourcesManagerBase
{
public:
    // The target outlives the proxy.
    explicit CGraphicResourcesManagerProxy(IGraphicResourcesManager& target) : m_target(target) {}
    ~CGraphicResourcesManagerProxy() override;

    ISharedBitmap* FindScaledBitmap(const char* path, double scale, bool fromMaskCache) override;
    // Loads the set into the target, whose bitmaps this proxy's lookups share.
    std::vector<std::unique_ptr<ISharedBitmap>> LoadImageSet(const std::vector<std::string>& paths,
                                                             double scale) override
    {
        return m_target.LoadImageSet(paths, scale);
    }
    // Clears the own caches, then the target's unreferenced entries, as one
    // step for the target's other users.
    void Clear(bool all) override;
    void Purge() override;

protected:
    ISharedBitmap* LoadMaskBitmap(const CResourceKey& key) override;
    ISharedBitmap* LoadAlphaMaskBitmap(const CResourceKey& key) override;
    ISharedBitmap* LoadImageBitmap(const CResourceKey& key, bool& hasAlpha) override;
    ISharedBitmap* LoadMaskedImageBitmap(const char* path, const char* maskPath, bool& maskMissing,
                                         double scale, bool& hasAlpha) override;

private:
    IGraphicResourcesManager& m_target;
};
} // namespace Orvik::Graphics
