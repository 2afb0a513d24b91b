#pragma once

#include "graphics/CGraphicResourcesManager.h"
#include "gui/CCursor.h"
#include "gui/IResourcesManager.h"
#include "system/CCriticalSection.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace Orvik::GUI
{
// The process's resources: the graphic resources manager that reads the
// image files, and the cursors loaded from files, one per path.
class CResourcesManager : public IResourcesManager
{
public:
    CResourcesManager() = default;
    CResourcesManager(const CResourcesManager&) = delete;
    CResourcesManager& operator=(const CResourcesManager&) = delete;
    ~CResourcesManager() override;

    Graphics::IGraphicResourcesManager& GetGraphicResourcesManager() override { return m_graphics; }
    CCursor* GetCursor(const char* path) override;
    void Clear(bool all) override;
    void Purge() override;

private:
    Graphics::CGraphicResourcesManager m_graphics;
    std::unordered_map<std::string, std::unique_ptr<CCursor>> m_cursors;
    System::CCriticalSection m_lock;
};
} // namespace Orvik::GUI
