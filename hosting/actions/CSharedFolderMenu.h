#pragma once

#include <memory>
#include <string>

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::GUI
{
class IMenu;
}

namespace Orvik::AppEngine
{
class CDirectoryMenuBuilder;
}

namespace Orvik::Audio::PluginHost
{
// A "Select" menu that lists the files of folders, with its builder, shared by
// the load-audio-plug-in actions configured with the same folders, file types
// and root path. A process-wide registry keeps one per key while any action
// holds it; the last holder's release removes the entry and frees the menu.
// Used on the GUI thread; the registry itself is guarded.
class CSharedFolderMenu
{
public:
    // The menu for the attributes "directories", "file_types" and
    // "root_path": the registered one of the same key, else a new one.
    static std::shared_ptr<CSharedFolderMenu> Acquire(const Containers::IConstNamedAttributes& attributes);
    static bool IsRegistered(const std::string& key);

    CSharedFolderMenu(const CSharedFolderMenu&) = delete;
    CSharedFolderMenu& operator=(const CSharedFolderMenu&) = delete;
    ~CSharedFolderMenu();

    const std::string& GetKey() const { return m_key; }
    GUI::IMenu& GetMenu() { return *m_menu; }
    AppEngine::CDirectoryMenuBuilder& GetBuilder() { return *m_builder; }

private:
    CSharedFolderMenu(std::string key, const Containers::IConstNamedAttributes& attributes);

    std::string m_key;
    // The builder empties the menu when it goes, so it goes first.
    std::unique_ptr<GUI::IMenu> m_menu;
    std::unique_ptr<AppEngine::CDirectoryMenuBuilder> m_builder;
};
} // namespace Orvik::Audio::PluginHost
