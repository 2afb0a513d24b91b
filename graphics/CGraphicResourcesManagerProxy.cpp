/*
 * Serves one skin's pictures from a shared target manager, while drawing SVG pictures from
 * documents of its own. The base class looks in the skin's caches first and calls the Load methods
 * here on a miss, which turn to the target or to the own document. Clearing and purging work on
 * both managers with both locks held.
 */
#include "graphics/CGraphicResourcesManagerProxy.h"

#include "foundation/core/CScopedLock.h"
#include "graphics/CSharedBitmapProxy.h"
#include "graphics/DerivedMasks.h"

#include <memory>

namespace Orvik::Graphics
{
namespace
{
// Null stays null, so a failed lookup in the target remains recognisable to the caller.
ISharedBitmap* Wrap(ISharedBitmap* bitmap)
{
    return bitmap != nullptr ? new CSharedBitmapProxy(bitmap) : nullptr;
}
} // namespace

CGraphicResourcesManagerProxy::~CGraphicResourcesManagerProxy()
{
    // Done here because the base destructor can no longer reach this class's override or the
    // target.
    Clear(true);
}

ISharedBitmap* CGraphicResourcesManagerProxy::LoadMaskBitmap(const CResourceKey& key)
{
    return Wrap(m_target.GetMaskBitmap(key.path.c_str(), key.scale));
}

// An SVG picture is drawn from the document this proxy keeps for the skin's
// resources, rather than parsed again by the target, which drops its copy
// at every purge.
ISharedBitmap* CGraphicResourcesManagerProxy::LoadAlphaMaskBitmap(const CResourceKey& key)
{
    if (IsSVGPath(key.path.c_str()))
    {
        bool hasAlpha = false;
        const std::unique_ptr<ISharedBitmap> image(GetImageBitmap(key.path.c_str(), key.scale, &hasAlpha));
        // No mask results when the picture cannot be had or has no alpha. The picture's handle is
        // needed only while the mask is made and is released on return.
        return image != nullptr && hasAlpha ? CreateAlphaMask(*image) : nullptr;
    }
    return m_target.GetAlphaMaskBitmap(key.path.c_str(), key.scale);
}

ISharedBitmap* CGraphicResourcesManagerProxy::LoadImageBitmap(const CResourceKey& key, bool& hasAlpha)
{
    if (IsSVGPath(key.path.c_str()))
    {
        return RasterizeSVGDocument(key, hasAlpha);
    }
    return Wrap(m_target.GetImageBitmap(key.path.c_str(), key.scale, &hasAlpha));
}

ISharedBitmap* CGraphicResourcesManagerProxy::LoadMaskedImageBitmap(const char* path, const char* maskPath,
                                                                    bool& maskMissing, double scale,
                                                                    bool& hasAlpha)
{
    // The target's call returns only the bitmap and the alpha flag, so the mask is reported as
    // present whatever the result.
    maskMissing = false;
    return Wrap(m_target.GetMaskedImageBitmap(path, maskPath, scale, &hasAlpha));
}

ISharedBitmap* CGraphicResourcesManagerProxy::FindScaledBitmap(const char* path, double scale,
                                                               bool fromMaskCache)
{
    const Core::CScopedLock lock(*this);
    if (!fromMaskCache && IsSVGPath(path))
    {
        return GetImageBitmap(path, scale, nullptr);
    }
    // The result goes straight to the caller and is not filed in the skin's own caches.
    return Wrap(m_target.FindScaledBitmap(path, scale, fromMaskCache));
}

void CGraphicResourcesManagerProxy::Clear(bool all)
{
    const Core::CScopedLock own(*this);
    const Core::CScopedLock target(m_target);
    // The own handles must go first: entries that only this skin used become unreferenced by that,
    // and the target's Clear(false) can then drop them. The all flag stays with the own caches,
    // since other users share the target.
    CGraphicResourcesManagerBase::Clear(all);
    m_target.Clear(false);
}

void CGraphicResourcesManagerProxy::Purge()
{
    const Core::CScopedLock own(*this);
    const Core::CScopedLock target(m_target);
    // Same order as in Clear, for the same reason: the target can drop only what is no longer
    // referenced here.
    CGraphicResourcesManagerBase::Purge();
    m_target.Clear(false);
}
} // namespace Orvik::Graphics
