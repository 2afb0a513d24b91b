/*
 * Builds preset menus through two methods that call each other: BuildPresetsMenu makes the
 * sub-menu for a folder, and AddPresetItemsWithBanks fills it and calls back for each child. Both
 * ask Admit before adding, and its entry count, depth and log flag last as long as the builder.
 * The returned numbers of presets carry the program count from one folder to the next.
 */
#include "plugin/gui/menus/CPresetsMenuBuilder.h"

#include "plugin/gui/controller/CFunctionCommand.h"

#include "plugin/CPresetFolder.h"
#include "plugin/IPreset.h"

#include "datamodel/objects/CAction.h"
#include "foundation/core/IMessageLog.h"
#include "gui/controls/CMenu.h"

#include <cstdio>
#include <string>
#include <utility>

namespace Orvik::Audio::Plugin
{
namespace
{
constexpr const char* kEmptyFolderText = "(None)";

// Bank 2 and the name "Keys" give "002 - Keys".
std::string PresetFolderText(const std::string& name, int bank)
{
    if (bank == -1)
        return name;
    char prefix[32];
    std::snprintf(prefix, sizeof(prefix), "%.3d - ", bank);
    return prefix + name;
}

std::string PresetItemText(const char* name, int bank, int count)
{
    const std::string text = name != nullptr ? name : "";
    // Bank 2 and count 5 give "002/005 - Lead"; from count 128 on the plain name is shown.
    if (bank == -1 || count >= CPresetsMenuBuilder::kNumberedPrograms)
        return text;
    char prefix[48];
    std::snprintf(prefix, sizeof(prefix), "%.3d/%.3d - ", bank, count);
    return prefix + text;
}
} // namespace

CPresetsMenuBuilder::CPresetsMenuBuilder(Loader load, Core::IMessageLog* log)
    : m_load(std::move(load)), m_log(log)
{
}

bool CPresetsMenuBuilder::Admit(bool folder)
{
    // Depth limits folders only; presets are held back by the entry count alone.
    const bool admitted = m_entries < kMaxEntries && (!folder || m_depth < kMaxDepth);
    if (!admitted && !m_logged && m_log != nullptr)
    {
        const std::string text = "Presets menu: folders and presets beyond " + std::to_string(kMaxEntries) +
                                 " entries and folders deeper than " + std::to_string(kMaxDepth) +
                                 " levels are left out.";
        m_log->Log(Core::IMessageLog::WarningLevel, text.c_str(), 0);
    }
    // Set even when there is no log, and never cleared, so one builder warns at most once.
    m_logged = m_logged || !admitted;
    m_entries += admitted ? 1 : 0;
    return admitted;
}

int CPresetsMenuBuilder::BuildPresetsMenu(GUI::IMenu& parent, const CPresetFolder& folder,
                                          Containers::IVector<IPreset>& presets, int bank, int count,
                                          int current)
{
    // The folder uses up an entry here, even if adding its menu then fails.
    if (!Admit(true))
        return 0;
    // The parent owns the sub-menu from here on, also when adding fails.
    auto* const sub = new GUI::CMenu(PresetFolderText(folder.name, bank).c_str());
    if (parent.AddSubMenu(sub, true) < 0)
        return 0;
    GUI::IMenu& menu = *sub;
    if (folder.children.empty() && folder.presets.empty())
    {
        menu.SetItemEnabled(menu.AddTextItem(kEmptyFolderText, nullptr), false);
        return 0;
    }
    // Raised only while the contents are added, so sibling folders are tested at the same depth.
    ++m_depth;
    const int added = AddPresetItemsWithBanks(menu, folder, presets, bank, count, current, false);
    --m_depth;
    return added;
}

int CPresetsMenuBuilder::AddPresetItemsWithBanks(GUI::IMenu& menu, const CPresetFolder& folder,
                                                 Containers::IVector<IPreset>& presets, int bank, int count,
                                                 int current, bool perBank)
{
    int added = 0;
    for (const CPresetFolder& child : folder.children)
    {
        const int made = BuildPresetsMenu(menu, child, presets, bank, count, current);
        added += made;
        // Numbering runs on across folders: after a child with 3 presets, a count of 0 becomes 3.
        count += made;
        if (perBank && bank != -1)
        {
            // Starting at bank 0, a first child with 10 presets takes 000/000 to 000/009 and the
            // next child starts at 001/000. BuildPresetsMenu passes false for perBank, so deeper
            // folders stay within their bank.
            count = 0;
            ++bank;
        }
    }
    for (const int index : folder.presets)
    {
        // A skipped index uses neither a program number nor an entry.
        if (index < 0 || index >= presets.GetCount())
            continue;
        // Stopping is right here, as the entry count never falls and later presets would be
        // refused too.
        if (!Admit(false))
            break;
        const IPreset* preset = presets.GetAt(index);
        // The item holds copies of the loader and path, so it does not depend on the builder or
        // the preset list.
        auto* const action = new DataModel::Objects::CAction(
            new CFunctionCommand([load = m_load, path = preset->GetPath()] { load(path); }), true);
        action->GetActionInfo().SetName(PresetItemText(preset->GetName(), bank, count).c_str());
        const int position = menu.AddCommandItem(action, true, "");
        if (position < 0)
            break;
        // current is an index into the preset list, not a menu position.
        if (index == current)
            menu.SetItemChecked(position, true);
        ++added;
        ++count;
    }
    return added;
}
} // namespace Orvik::Audio::Plugin
