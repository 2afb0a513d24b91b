/*
 * Fills a menu from folders on disk and keeps its selection in step with model objects. Configure
 * stores the folders, extensions and roots; Rebuild then empties the menu, walks the folders
 * through CMenuFiller, which calls AddEntry for each accepted file, and looks up the former
 * selection again. A chosen item, a changed path string and a changed index parameter meet in
 * SelectEntry, which writes the model objects and moves the check mark. An entry's position in
 * m_entries is its public index, so entries, commands and the parameter's range have to change
 * together.
 */
#include "skin/app/CDirectoryMenuBuilder.h"

#include "skin/app/CBoundedFolderWalk.h"
#include "skin/app/IFolderWalkVisitor.h"
#include "skin/app/gui_actions/ActionAttributes.h"
#include "skin/app/gui_actions/ParamIndex.h"

#include "datamodel/objects/CAction.h"
#include "datamodel/objects/IParamInfo.h"
#include "foundation/core/TArgCommand.h"
#include "foundation/core/TArgCommandWrapper.h"
#include "gui/controls/CMenu.h"
#include "skin/model/SplitList.h"

#include <cmath>

namespace Orvik::AppEngine
{
namespace
{
// The ";"-separated file patterns with "*." made ".": the accepted
// extensions; a pattern that becomes ".*" accepts every file and ends the
// list (the set stays empty).
std::vector<std::string> Extensions(const char* list)
{
    std::vector<std::string> extensions;
    for (std::string pattern : SplitList(list))
    {
        // "*.png" becomes ".png" and "*.*" becomes ".*", which the test below takes as every file,
        // dropping extensions collected before it.
        for (std::size_t at = pattern.find("*."); at != std::string::npos; at = pattern.find("*.", at + 1))
        {
            pattern.replace(at, 2, ".");
        }
        if (pattern == ".*")
        {
            return {};
        }
        extensions.push_back(pattern);
    }
    return extensions;
}

std::vector<std::string> Folders(const char* list)
{
    std::vector<std::string> folders;
    for (const std::string& folder : SplitList(list))
    {
        folders.push_back(GUIActions::NormalizedPath(folder));
    }
    return folders;
}

// The text from the name's last '.', or "" without one.
std::string ExtensionOf(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? "" : name.substr(dot);
}
} // namespace

// Fills the target menu while the folders are walked: a sub-menu per folder,
// an item per accepted file.
class CDirectoryMenuBuilder::CMenuFiller : public IFolderWalkVisitor
{
public:
    CMenuFiller(CDirectoryMenuBuilder& builder, GUI::IMenu& menu) : m_builder(builder), m_menus{&menu} {}

    bool EnterFolder(const char*, const char* name) override
    {
        // The parent owns the sub-menu once it is added; a negative index means it was refused and
        // is deleted here. Returning false makes the walk skip the folder without LeaveFolder, so
        // the stack stays balanced.
        auto* subMenu = new GUI::CMenu(name);
        if (m_menus.back()->AddSubMenu(subMenu, true) < 0)
        {
            delete subMenu;
            return false;
        }
        m_menus.push_back(subMenu);
        return true;
    }
    void LeaveFolder() override { m_menus.pop_back(); }
    void VisitFile(const char* path, const char* name) override
    {
        if (m_builder.Accepts(name))
        {
            m_builder.AddEntry(*m_menus.back(), path, name);
        }
    }

private:
    CDirectoryMenuBuilder& m_builder;
    // The last menu belongs to the folder being walked. The target stays at the bottom, so files
    // of a listed folder go straight into it.
    std::vector<GUI::IMenu*> m_menus;
};

CDirectoryMenuBuilder::CDirectoryMenuBuilder(GUI::IMenu& target)
    : m_target(target), m_selectedIndexCommand(this, &CDirectoryMenuBuilder::OnSelectedIndexChanged),
      m_filePathCommand(this, &CDirectoryMenuBuilder::OnFilePathChanged)
{
}

// Disconnecting comes first, so that no model object keeps a listener that points into a destroyed
// builder.
CDirectoryMenuBuilder::~CDirectoryMenuBuilder()
{
    Disconnect();
    // The menu's items run this builder's commands and show the custom
    // items' actions, which go with the builder.
    m_target.RemoveAllItems(false);
}

void CDirectoryMenuBuilder::Configure(const Containers::IConstNamedAttributes& attributes)
{
    m_folders = Folders(attributes.GetValue("directories"));
    const std::vector<std::string> extensions = Extensions(attributes.GetValue("file_types"));
    m_extensions = std::set<std::string>(extensions.begin(), extensions.end());
    m_roots = GUIActions::CRootFolders::FromList(attributes.GetValue("root_path"));
}

// Parses the lists with the same helpers as Configure, so "*.png" and ".png" give the same key.
std::string CDirectoryMenuBuilder::GetCacheKey(const Containers::IConstNamedAttributes& attributes)
{
    std::string key = "directories=[";
    for (const std::string& folder : Folders(attributes.GetValue("directories")))
    {
        key += folder;
    }
    key += "]-filetypes=[";
    for (const std::string& extension : Extensions(attributes.GetValue("file_types")))
    {
        key += extension;
    }
    key += "]-root_path=[";
    const GUIActions::CRootFolders roots =
        GUIActions::CRootFolders::FromList(attributes.GetValue("root_path"));
    for (int i = 0; i < roots.GetCount(); ++i)
    {
        key += roots.GetAt(i);
    }
    return key + "]";
}

void CDirectoryMenuBuilder::SetFilePathString(DataModel::ICaptureString* string)
{
    Core::ICommand* listener = &m_filePathCommand;
    if (m_filePathString != nullptr)
    {
        m_filePathString->GetValueChangedEvent().RemoveListener(listener, false);
    }
    m_filePathString = string;
    if (m_filePathString != nullptr)
    {
        // Selects the entry for the string's present value before listening, so the writes
        // SelectEntry makes here do not come back through this listener.
        OnFilePathChanged();
        m_filePathString->GetValueChangedEvent().AddListener(&m_filePathCommand);
    }
}

// Unlike the path string, the parameter's present value selects nothing on connection; its next
// change does.
void CDirectoryMenuBuilder::SetSelectedIndexParam(DataModel::ICaptureParam* param)
{
    Core::ICommand* listener = &m_selectedIndexCommand;
    if (m_selectedIndexParam != nullptr)
    {
        m_selectedIndexParam->GetValueChangedEvent().RemoveListener(listener, false);
    }
    m_selectedIndexParam = param;
    if (m_selectedIndexParam != nullptr)
    {
        m_selectedIndexParam->GetValueChangedEvent().AddListener(&m_selectedIndexCommand);
    }
}

// Goes through the two setters that remove listeners; the other two objects have none, so clearing
// the pointer is enough.
void CDirectoryMenuBuilder::Disconnect()
{
    SetFilePathString(nullptr);
    SetSelectedIndexParam(nullptr);
    m_fileNameString = nullptr;
    m_rootIndexParam = nullptr;
}

int CDirectoryMenuBuilder::RootIndexValue() const
{
    return GUIActions::ParamIndex(m_rootIndexParam);
}

void CDirectoryMenuBuilder::Rebuild()
{
    // SelectEntry stores whatever index it is given, so a value out of range is turned into -1
    // before it is used to index the entries.
    if (m_current < 0 || m_current >= GetEntryCount())
    {
        m_current = -1;
    }
    // The selection is remembered by path, since indexes can shift when the folders are read
    // again. A connected path string takes precedence over the old entry.
    std::string selected = m_current >= 0 ? m_entries[static_cast<std::size_t>(m_current)].path : "";
    if (m_filePathString != nullptr)
    {
        const char* value = m_filePathString->GetValue();
        selected = GUIActions::NormalizedPath(value != nullptr ? value : "");
    }
    // The recorded targets and the entries refer to items of the emptied menu, so both are dropped
    // before anything new is added.
    m_target.RemoveAllItems(false);
    m_customItems.ForgetReplay();
    m_entries.clear();
    if (m_showSubItemsBefore)
    {
        m_customItems.ReplayInto(m_target);
    }
    // One walker serves all the folders: they share the entry bound, and a folder listed twice
    // appears once.
    CBoundedFolderWalk walk(m_allowedFolders);
    for (const std::string& folder : m_folders)
    {
        AddDirectory(walk, folder);
    }
    if (m_selectedIndexParam != nullptr)
    {
        // The index parameter's range follows the entries; its owner's
        // description is writable.
        if (auto* info = dynamic_cast<DataModel::Objects::IParamInfo*>(
                const_cast<DataModel::Objects::IConstParamInfo*>(&m_selectedIndexParam->GetInfo())))
        {
            info->SetMax(GetEntryCount() - 1);
        }
    }
    const int found = FindEntry(selected, RootIndexValue());
    const int previous = m_current;
    // Cleared first, so that SelectEntry does not uncheck whichever new item now has the old
    // index. If a new file moves the selection from 2 to 3, SelectEntry(3) writes the new index to
    // the model; if it is still 2, just the check mark is put back.
    m_current = -1;
    if (found != previous)
    {
        SelectEntry(found);
    }
    else if (m_checkMarks && found != -1)
    {
        CheckItem(found, true);
        m_current = found;
    }
    if (!m_showSubItemsBefore)
    {
        m_customItems.ReplayInto(m_target);
    }
}

void CDirectoryMenuBuilder::AddDirectory(CBoundedFolderWalk& walk, const std::string& folder)
{
    CMenuFiller filler(*this, m_target);
    walk.Walk(folder.c_str(), filler);
}

// The comparison is exact: "a.PNG" does not match ".png". An empty set accepts every name.
bool CDirectoryMenuBuilder::Accepts(const std::string& fileName) const
{
    return m_extensions.empty() || m_extensions.count(ExtensionOf(fileName)) != 0;
}

void CDirectoryMenuBuilder::AddEntry(GUI::IMenu& menu, const std::string& path, const std::string& name)
{
    // "warm.pad.wav" is shown as "warm.pad"; ".hidden" has nothing before its last dot and gets no
    // item.
    const std::size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    if (stem.empty())
    {
        return;
    }
    std::string relative = path;
    const int root = m_roots.FindRoot(relative);
    // The command carries this index, so it must equal the position the entry gets below. A
    // refused item adds no entry, and the next file takes the same index.
    const int index = GetEntryCount();
    using Select = Core::TArgCommand<CDirectoryMenuBuilder, int>;
    auto* action = new DataModel::Objects::CAction(
        new Core::TArgCommandWrapper<Select>(this, &CDirectoryMenuBuilder::SelectEntry, index), true);
    action->GetActionInfo().SetName(stem.c_str());
    const int item = menu.AddCommandItem(action, true, nullptr);
    if (item < 0)
    {
        delete action;
        return;
    }
    m_entries.push_back({relative, stem, item, &menu, root});
}

int CDirectoryMenuBuilder::FindEntry(const std::string& path, int rootIndex) const
{
    for (int i = 0; i < GetEntryCount(); ++i)
    {
        const CEntry& entry = m_entries[static_cast<std::size_t>(i)];
        if (entry.path == path && (rootIndex == -1 || entry.rootIndex == rootIndex))
        {
            return i;
        }
    }
    // The second search passes -1 and so cannot recurse again.
    return rootIndex != -1 ? FindEntry(path, -1) : -1;
}

// Ignores an index out of range, so callers can pass -1 for no selection.
void CDirectoryMenuBuilder::CheckItem(int index, bool checked)
{
    if (index >= 0 && index < GetEntryCount())
    {
        const CEntry& entry = m_entries[static_cast<std::size_t>(index)];
        entry.menu->SetItemChecked(entry.itemIndex, checked);
    }
}

void CDirectoryMenuBuilder::SelectEntry(int index)
{
    if (index >= 0 && index < GetEntryCount())
    {
        // A copy, because the writes below can run listeners, and a rebuild among them would
        // replace m_entries.
        const CEntry entry = m_entries[static_cast<std::size_t>(index)];
        // The root index is written before the path: OnFilePathChanged looks entries up by both,
        // and with the old root it could pick a file of the same relative path under another root.
        if (m_rootIndexParam != nullptr)
        {
            m_rootIndexParam->BeginCapture();
            m_rootIndexParam->SetValue(entry.rootIndex);
            m_rootIndexParam->EndCapture();
        }
        for (DataModel::ICaptureString* string : {m_filePathString, m_fileNameString})
        {
            if (string != nullptr)
            {
                string->BeginCapture();
                string->SetValue(string == m_filePathString ? entry.path.c_str() : entry.name.c_str());
                string->EndCapture();
            }
        }
        if (DataModel::ICaptureParam* selected = m_selectedIndexParam)
        {
            // The builder stops listening during its own write, which would otherwise select the
            // same entry a second time.
            Core::ICommand* listener = &m_selectedIndexCommand;
            selected->GetValueChangedEvent().RemoveListener(listener, false);
            selected->BeginCapture();
            selected->SetValue(index);
            selected->EndCapture();
            selected->GetValueChangedEvent().AddListener(&m_selectedIndexCommand);
        }
    }
    // With -1 nothing was written to the model above, but the old check mark is still removed.
    // m_current changes after the writes, so listeners called by them still see the previous
    // selection.
    if (m_checkMarks && index != m_current)
    {
        CheckItem(m_current, false);
        CheckItem(index, true);
        m_current = index;
    }
}

void CDirectoryMenuBuilder::OnSelectedIndexChanged()
{
    // A value out of range leaves the selection as it is.
    const int index = GUIActions::ParamIndex(m_selectedIndexParam);
    if (index >= 0 && index < GetEntryCount())
    {
        SelectEntry(index);
    }
}

void CDirectoryMenuBuilder::OnFilePathChanged()
{
    const char* value = m_filePathString->GetValue();
    const std::string path = GUIActions::NormalizedPath(value != nullptr ? value : "");
    // Nothing happens when the current entry already has this path. A path that matches no entry
    // gives -1, which clears the mark and leaves the string as it was set.
    if (m_current < 0 || m_current >= GetEntryCount() ||
        m_entries[static_cast<std::size_t>(m_current)].path != path)
    {
        SelectEntry(FindEntry(path, RootIndexValue()));
    }
}
} // namespace Orvik::AppEngine
