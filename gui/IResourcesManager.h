#pragma once

namespace Orvik::Graphics
{
class IGraphicResourcesManager;
}

namespace Orvik::GUI
{
class CCursor;

// The pictures and mouse cursors that skins load from files, shared between
// the skins of the process.
class IResourcesManager
{
public:
    virtual ~IResourcesManager() = default;
    virtual Graphics::IGraphicResourcesManager& GetGraphicResourcesManager() = 0;
    // A new cursor object, owned by the caller, sharing the cursor of the
    // file that is kept for later requests; null for an empty path or a
    // file that cannot be loaded.
    virtual CCursor* GetCursor(const char* path) = 0;
    // All: every cached picture; otherwise those nobody else references.
    // The kept cursors go in both cases.
    virtual void Clear(bool all) = 0;
    // Drops the unreferenced pictures when the cache passes its memory
    // limit, and the kept cursors.
    virtual void Purge() = 0;
};
} // namespace Orvik::GUI
