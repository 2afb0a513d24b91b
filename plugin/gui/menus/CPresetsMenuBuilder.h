#pragma once

#include "foundation/containers/IVector.h"

#include <functional>
#include <string>

namespace Orvik::Core
{
class IMessageLog;
}

namespace Orvik::GUI
{
class IMenu;
}

namespace Orvik::Audio::Plugin
{
class IPreset;
struct CPresetFolder;

// Adds presets folder trees to menus, one item per preset that loads it by
// its path (the lists may be rescanned while the menu is open).
// With a bank (not -1) the items are numbered "bbb/ppp - " by bank and
// program count, up to the 128th program of a bank, and the folders
// "bbb - "; the current preset carries a check mark. One builder serves one
// filling of a menu: it walks at most kMaxDepth folder levels below the
// folder it starts from and adds at most kMaxEntries folders and presets
// together; the rest is left out, with one line in the log.
class CPresetsMenuBuilder
{
public:
    static constexpr int kMaxDepth = 8;
    static constexpr int kMaxEntries = 4096;
    // Programs 0 to 127 of a bank are numbered.
    static constexpr int kNumberedPrograms = 128;

    using Loader = std::function<void(const std::string& path)>;
    // The loader runs with the preset's path when its item is chosen; the
    // log may be null.
    CPresetsMenuBuilder(Loader load, Core::IMessageLog* log);

    // The folder as a sub-menu of the parent menu named by the folder
    // ("(None)", greyed, when it is empty); gives the number of presets
    // added.
    int BuildPresetsMenu(GUI::IMenu& parent, const CPresetFolder& folder,
                         Containers::IVector<IPreset>& presets, int bank, int count, int current);
    // The folder's sub-folders as sub-menus, then its own presets, into the
    // menu. Per bank, each sub-folder starts a new bank after it. Indexes
    // beyond the list are skipped. Gives the number of presets added.
    int AddPresetItemsWithBanks(GUI::IMenu& menu, const CPresetFolder& folder,
                                Containers::IVector<IPreset>& presets, int bank, int count, int current,
                                bool perBank);

private:
    // Counts the folder or preset as an entry; false (logged once) when the
    // limits leave it out.
    bool Admit(bool folder);

    Loader m_load;
    Core::IMessageLog* m_log;
    int m_depth = 0;
    int m_entries = 0;
    bool m_logged = false;
};
} // namespace Orvik::Audio::Plugin
