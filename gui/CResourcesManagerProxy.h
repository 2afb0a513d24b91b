#pragma once

#include "graphics/CGraphicResourcesManagerProxy.h"
#include "gui/IResourcesManager.h"

namespace Orvik::GUI
{
// The resources of one skin over the shared manager: its graphic proxy keeps
// the skin's own handles, so that clearing or destroying it releases exactly
// what the skin used and then lets the shared manager drop what nobody uses
// any more. Cursors come from the shared manager.
class CResourcesManagerProxy : public IResourcesManager
{
public:
    // The parent outlives the proxy.
    explicit CResourcesManagerProxy(IResourcesManager& parent);
    CResourcesManagerProxy(const CResourcesManagerProxy&) = delete;
    CResourcesManagerProxy& operator=(const CResourcesManagerProxy&) = delete;
    ~CResourcesManagerProxy() override;

    Graphics::IGraphicResourcesManager& GetGraphicResourcesManager() override { return m_graphics; }
    CCursor* GetCursor(const char* path) override { return m_parent.GetCursor(path); }
    void Clear(bool all) override;
    void Purge() override;

private:
    IResourcesManager& m_parent;
    Graphics::CGraphicResourcesManagerProxy m_graphics;
};
} // namespace Orvik::GUI
