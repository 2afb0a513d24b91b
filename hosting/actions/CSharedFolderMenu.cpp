/*
 * Hands out one menu with its builder per cache key, so that equal configurations share a single
 * listing. A process-wide map holds weak pointers only; the shared pointers returned by Acquire
 * are what keep a menu alive. Acquire, IsRegistered and the destructor take the same lock around
 * their use of the map.
 */
#include "hosting/actions/CSharedFolderMenu.h"

#include "skin/app/CDirectoryMenuBuilder.h"
#include "skin/model/SplitList.h"

#include "foundation/containers/IConstNamedAttributes.h"
#include "gui/controls/CMenu.h"
#include "system/CAllowedFolders.h"

#include <map>
#include <mutex>

namespace Orvik::Audio::PluginHost
{
namespace
{
struct CFolderMenuRegistry
{
    std::mutex lock;
    std::map<std::string, std::weak_ptr<CSharedFolderMenu>> menus;
};

CFolderMenuRegistry& FolderMenus()
{
    static CFolderMenuRegistry registry;
    return registry;
}
} // namespace

std::shared_ptr<CSharedFolderMenu>
CSharedFolderMenu::Acquire(const Containers::IConstNamedAttributes& attributes)
{
    std::string key = AppEngine::CDirectoryMenuBuilder::GetCacheKey(attributes);
    CFolderMenuRegistry& registry = FolderMenus();
    const std::lock_guard guard(registry.lock);
    // A new key gets an empty weak pointer, which locks to null just like an expired one, so both
    // cases lead to a new menu below.
    std::weak_ptr<CSharedFolderMenu>& entry = registry.menus[key];
    std::shared_ptr<CSharedFolderMenu> menu = entry.lock();
    if (menu == nullptr)
    {
        // The constructor is private, which rules out std::make_shared. Moving key is fine here,
        // as the map already holds its own copy.
        menu.reset(new CSharedFolderMenu(std::move(key), attributes));
        entry = menu;
    }
    return menu;
}

bool CSharedFolderMenu::IsRegistered(const std::string& key)
{
    CFolderMenuRegistry& registry = FolderMenus();
    const std::lock_guard guard(registry.lock);
    const auto found = registry.menus.find(key);
    // An expired entry can linger until the destructor erases it, so finding the key is not
    // enough.
    return found != registry.menus.end() && !found->second.expired();
}

CSharedFolderMenu::CSharedFolderMenu(std::string key, const Containers::IConstNamedAttributes& attributes)
    : m_key(std::move(key)), m_menu(std::make_unique<GUI::CMenu>("Select")),
      m_builder(std::make_unique<AppEngine::CDirectoryMenuBuilder>(*m_menu))
{
    m_builder->Configure(attributes);
    // The folders come already limited to those the skin may read; the
    // listing stays inside them.
    System::CAllowedFolders listed;
    for (const std::string& folder : AppEngine::SplitList(attributes.GetValue("directories")))
        listed.AddReadFolder(folder.c_str());
    m_builder->SetAllowedFolders(listed);
}

CSharedFolderMenu::~CSharedFolderMenu()
{
    // Done before the lock is taken, so the registry is not held up while the builder empties the
    // menu.
    m_builder.reset();
    CFolderMenuRegistry& registry = FolderMenus();
    const std::lock_guard guard(registry.lock);
    // A new menu of the same key may have been made since this one expired.
    const auto found = registry.menus.find(m_key);
    // An entry that is not expired belongs to a newer menu; erasing it would make the next Acquire
    // create a second one for the same key.
    if (found != registry.menus.end() && found->second.expired())
    {
        registry.menus.erase(found);
    }
}
} // namespace Orvik::Audio::PluginHost
