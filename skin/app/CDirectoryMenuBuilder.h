#pragma once

#include "skin/app/CBoundedFolderWalk.h"
#include "skin/app/CFakeMenu.h"
#include "skin/app/gui_actions/CRootFolders.h"

#include "foundation/core/TCommand.h"
#include "skin/ui/IDirectoryMenuBuilder.h"

#include <set>
#include <string>
#include <vector>

namespace Orvik::AppEngine
{
// Lists the files of folders in a menu: each sub-folder a sub-menu, each
// file with an accepted extension an item named after the file. Choosing an
// item writes the file's path (relative to the first root folder that holds
// it), name, root index and entry index into the model objects, and a change
// of the path string or the index parameter selects the matching entry. The
// folders are walked with the bounds of CBoundedFolderWalk.
class CDirectoryMenuBuilder : public virtual IDirectoryMenuBuilder
{
public:
    // The menu is not owned and outlives the builder.
    explicit CDirectoryMenuBuilder(GUI::IMenu& target);
    CDirectoryMenuBuilder(const CDirectoryMenuBuilder&) = delete;
    CDirectoryMenuBuilder& operator=(const CDirectoryMenuBuilder&) = delete;
    ~CDirectoryMenuBuilder() override;

    void Configure(const Containers::IConstNamedAttributes& attributes) override;
    void SetShowSubItemsBefore(bool before) override { m_showSubItemsBefore = before; }
    void SetFilePathString(DataModel::ICaptureString* string) override;
    void SetFileNameString(DataModel::ICaptureString* string) override { m_fileNameString = string; }
    void SetRootIndexParam(DataModel::ICaptureParam* param) override { m_rootIndexParam = param; }
    void SetSelectedIndexParam(DataModel::ICaptureParam* param) override;
    void SetAllowedFolders(const System::CAllowedFolders& folders) override { m_allowedFolders = folders; }
    void Rebuild() override;
    GUI::IMenu& GetCustomItems() override { return m_customItems; }
    void Disconnect() override;

    // Whether the selected entry's item is checked (on by default).
    void SetCheckMarks(bool checkMarks) { m_checkMarks = checkMarks; }
    // The key under which builders of the same attributes can be shared.
    static std::string GetCacheKey(const Containers::IConstNamedAttributes& attributes);

    // The first entry with the path and, unless rootIndex is -1, the root
    // index (with any root when none has it); -1 when none.
    int FindEntry(const std::string& path, int rootIndex) const;
    void SelectEntry(int index);
    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
    int GetCurrentEntry() const { return m_current; }

private:
    struct CEntry
    {
        std::string path;
        std::string name;
        int itemIndex;
        GUI::IMenu* menu;
        int rootIndex;
    };
    class CMenuFiller;

    void AddDirectory(CBoundedFolderWalk& walk, const std::string& folder);
    void AddEntry(GUI::IMenu& menu, const std::string& path, const std::string& name);
    bool Accepts(const std::string& fileName) const;
    void OnSelectedIndexChanged();
    void OnFilePathChanged();
    void CheckItem(int index, bool checked);
    int RootIndexValue() const;

    GUI::IMenu& m_target;
    std::vector<std::string> m_folders;
    System::CAllowedFolders m_allowedFolders;
    std::set<std::string> m_extensions;
    GUIActions::CRootFolders m_roots;
    bool m_checkMarks = true;
    bool m_showSubItemsBefore = false;
    CFakeMenu m_customItems;
    Core::TCommand<CDirectoryMenuBuilder> m_selectedIndexCommand;
    Core::TCommand<CDirectoryMenuBuilder> m_filePathCommand;
    std::vector<CEntry> m_entries;
    DataModel::ICaptureString* m_filePathString = nullptr;
    DataModel::ICaptureString* m_fileNameString = nullptr;
    DataModel::ICaptureParam* m_selectedIndexParam = nullptr;
    DataModel::ICaptureParam* m_rootIndexParam = nullptr;
    int m_current = -1;
};
} // namespace Orvik::AppEngine
