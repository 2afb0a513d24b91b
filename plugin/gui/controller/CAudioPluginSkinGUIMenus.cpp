// The main menu and the presets menu, and the program change channel that
// the presets menu sets.
#include "plugin/gui/controller/CAudioPluginSkinGUI.h"

#include "plugin/gui/controller/CFunctionCommand.h"
#include "plugin/gui/controller/SkinFile.h"
#include "plugin/gui/controller/SkinPaths.h"
#include "plugin/gui/menus/BuildSkinsMenu.h"
#include "plugin/gui/menus/CPresetsMenuBuilder.h"

#include "plugin/CAudioPluginDefaultSettings.h"
#include "plugin/CPresetFolder.h"
#include "plugin/IAudioPluginDataPath.h"
#include "plugin/IPreset.h"
#include "plugin/IPresetsManager.h"

#include "datamodel/objects/IConstProductInfo.h"
#include "dsp/IConstFilterProductInfo.h"

#include "foundation/core/CScopedLock.h"
#include "gui/WindowGeometry.h"
#include "gui/controls/CMenu.h"
#include "gui/controls/CPopupMenu.h"
#include "system/Folders.h"

#include <cstdio>
#include <cstring>

namespace Orvik::Audio::Plugin
{
namespace
{
constexpr const char* kMakerVendor = "Tarnwell Audio";
constexpr const char* kStandaloneFormat = "App";
// Channel values run from -1 to 16: -1 is off, 0 is all channels and 1 to 16 are single ones. The
// submenu therefore has 18 entries, and SetProgramChangeChannel refuses anything outside this
// range.
constexpr int kFirstChannel = -1;
constexpr int kLastChannel = 16;

// The enabled state is fixed when the item is made. That is enough here because OpenMainMenu and
// OpenPresetsMenu build a new menu for each opening.
DataModel::Objects::CAction* NewMenuAction(const char* name, std::function<void()> run, bool enabled)
{
    auto* const action = new DataModel::Objects::CAction(new CFunctionCommand(std::move(run)), true);
    action->GetActionInfo().SetName(name);
    action->SetEnabled(enabled);
    return action;
}

std::string ChannelText(int channel)
{
    if (channel == -1)
        return "Disabled";
    if (channel == 0)
        return "All Channels";
    // Large enough for any 32-bit int: 8 characters of "Channel ", at most 11 for the number and
    // the closing zero make 20.
    char text[32];
    std::snprintf(text, sizeof(text), "Channel %d", channel);
    return text;
}
} // namespace

void CAudioPluginSkinGUI::OpenMainMenu()
{
    GUI::CPopupMenu menu;
    BuildMainMenu(menu);
    menu.TrackForWidget(&m_widget, GUI::GetMouseScreenPosition());
}

void CAudioPluginSkinGUI::OpenPresetsMenu()
{
    GUI::CPopupMenu menu;
    FillPresetsMenu(menu);
    menu.TrackForWidget(&m_widget, GUI::GetMouseScreenPosition());
}

// Takes what it needs from the connections in one lock and builds the menu afterwards, so m_lock
// is not held during the folder scans and the preset rescan. Sections whose data is missing are
// left out.
void CAudioPluginSkinGUI::BuildMainMenu(GUI::IMenu& menu)
{
    CPluginOptions options;
    const IAudioPluginDataPath* paths = nullptr;
    const DataModel::Objects::IConstProductInfo* product = nullptr;
    bool presets = false;
    bool useDefault = true;
    {
        Core::CScopedLock lock(m_lock);
        options = m_connections.GetOptions();
        paths = m_connections.GetDataPaths();
        product = m_connections.GetProductInfo();
        presets = m_connections.GetPresetsManager() != nullptr;
        useDefault = m_useDefaultSkin;
    }
    if (presets)
    {
        auto* const sub = new GUI::CMenu("Presets");
        // A negative position means the submenu was not added, so it is filled only when the menu
        // accepted it.
        if (menu.AddSubMenu(sub, true) >= 0)
            FillPresetsMenu(*sub);
        menu.AddSeparator();
    }
    if (options.guiOption1)
    {
        auto* const skins = new GUI::CMenu("Preset Skin");
        if (paths != nullptr)
        {
            SkinFolder factory;
            SkinFolder user;
            const int found = ListSkinFiles(paths->GetFactorySkinsFolderPath(), factory, false) +
                              ListSkinFiles(paths->GetUserSkinsFolderPath(), user, true);
            // The folders are listed on each build, so skin files added or removed since the last
            // opening show up. A separator follows only a group that put something in the menu.
            if (found > 0)
            {
                const auto select = [this](const std::string& path) { SelectSkinFile(path); };
                if (BuildSkinsMenu(*skins, factory, select) > 0)
                    skins->AddSeparator();
                if (BuildSkinsMenu(*skins, user, select) > 0)
                    skins->AddSeparator();
            }
        }
        // With the global skin in use this item is checked and disabled. With a preset's own skin
        // it is unchecked and can be chosen, and so can "Save As Global Skin" below.
        const int global =
            skins->AddCommandItem(NewMenuAction(
                                      "Use Global Skin", [this] { UseGlobalSkin(); }, !useDefault),
                                  true, "");
        skins->SetItemChecked(global, useDefault);
        skins->AddCommandItem(NewMenuAction(
                                  "Load...", [this] { ChoosePresetSkin(); }, true),
                              true, "");
        skins->AddSeparator();
        skins->AddCommandItem(NewMenuAction(
                                  "Save As Global Skin", [this] { SaveAsGlobalSkin(); }, !useDefault),
                              true, "");
        menu.AddSubMenu(skins, true);
        menu.AddSeparator();
    }
    // The false goes with actions that this object keeps in m_undo, m_redo and m_actions and uses
    // again for the next menu. Items made by NewMenuAction for one menu pass true instead.
    if (m_undo != nullptr)
        menu.AddCommandItem(m_undo.get(), false, "");
    if (m_redo != nullptr)
        menu.AddCommandItem(m_redo.get(), false, "");
    menu.AddSeparator();
    menu.AddCommandItem(m_actions[kPresetSettings].get(), false, "");
    menu.AddCommandItem(m_actions[kGlobalSettings].get(), false, "");
    menu.AddSeparator();
    if (paths != nullptr && IsExistingFile(paths->GetManualFilePath()))
        menu.AddCommandItem(m_actions[kUserManual].get(), false, "");
    // The null test has to stand before strcmp, which must not be given a null pointer. The update
    // item needs both the matching vendor and a web address.
    const char* vendor = product != nullptr ? product->GetVendor() : nullptr;
    if (vendor != nullptr && std::strcmp(vendor, kMakerVendor) == 0 && !WebAddress().empty())
    {
        menu.AddCommandItem(m_actions[kCheckForUpdates].get(), false, "");
        menu.AddSeparator();
    }
    if (paths != nullptr && System::FolderExists(paths->GetLegalFolderPath()))
        menu.AddCommandItem(m_actions[kLegalInformation].get(), false, "");
    menu.AddCommandItem(m_actions[kAbout].get(), false, "");
}

// Fills either the submenu of the main menu or the menu of OpenPresetsMenu. Without a presets
// manager it adds nothing; without a state it stops after the channel submenu, as there is nothing
// to save, copy or paste.
void CAudioPluginSkinGUI::FillPresetsMenu(GUI::IMenu& menu)
{
    IPresetsManager* presets = nullptr;
    Core::TIValue<int>* channel = nullptr;
    bool state = false;
    bool direct = true;
    {
        Core::CScopedLock lock(m_lock);
        presets = m_connections.GetPresetsManager();
        channel = m_connections.GetProgramChangeChannel();
        state = m_connections.GetState() != nullptr;
        direct = m_connections.GetOptions().defaultPresetSource != 0;
    }
    if (presets == nullptr)
        return;
    // A value of 0 means all channels and so counts as on; only a negative value is off.
    const bool programChange = channel != nullptr && channel->GetValue() >= 0;
    presets->RescanPresets();
    // A rescan on another thread (a program change) replaces the lists.
    const Core::CScopedLock listsLock(presets->GetPresetsLock());
    // The manager hands its lists read-only; the items keep only paths.
    auto& factory = const_cast<Containers::IVector<IPreset>&>(presets->GetFactoryPresets());
    auto& user = const_cast<Containers::IVector<IPreset>&>(presets->GetUserPresets());
    // The text item is there only to be read, so it is disabled at the position AddTextItem
    // returns.
    if (factory.GetCount() == 0 && user.GetCount() == 0)
        menu.SetItemEnabled(menu.AddTextItem("(None)", nullptr), false);
    int current = presets->GetCurrentPresetIndex();
    CPresetsMenuBuilder builder([this](const std::string& path) { LoadPresetFromMenu(path); },
                                m_widget.GetFactory().GetElementsHandler().GetMessageLog());
    if (factory.GetCount() > 0)
    {
        // Factory presets use bank 0 and user presets bank 1 while program changes are on; -1
        // stands for no bank when they are off.
        const int bank = programChange ? 0 : -1;
        if (direct)
            builder.AddPresetItemsWithBanks(menu, presets->GetFactoryFolders(), factory, bank, 0, current,
                                            false);
        else
            builder.BuildPresetsMenu(menu, presets->GetFactoryFolders(), factory, bank, 0, current);
        // The current index counts through the factory list and then the user list. With 10
        // factory presets, index 12 lies past the factory items and becomes 2 among the user ones,
        // while index 3 becomes -7 and matches no user preset.
        current -= factory.GetCount();
    }
    builder.AddPresetItemsWithBanks(menu, presets->GetUserFolders(), user, programChange ? 1 : -1, 0, current,
                                    true);
    menu.AddSeparator();
    if (channel != nullptr)
    {
        auto* const sub = new GUI::CMenu("MIDI Program Change");
        const int value = channel->GetValue();
        for (int entry = kFirstChannel; entry <= kLastChannel; ++entry)
        {
            // The entry is captured by value, because the loop variable is gone by the time the
            // user chooses an item.
            const int position = sub->AddCommandItem(
                NewMenuAction(
                    ChannelText(entry).c_str(), [this, entry] { SetProgramChangeChannel(entry); }, true),
                true, "");
            if (entry == value)
                sub->SetItemChecked(position, true);
        }
        menu.AddSubMenu(sub, true);
        menu.AddSeparator();
    }
    if (!state)
        return;
    for (const EAction action : {kLoad, kRevert, kSave, kSaveAs})
        menu.AddCommandItem(m_actions[action].get(), false, "");
    menu.AddSeparator();
    menu.AddCommandItem(m_actions[kCopy].get(), false, "");
    menu.AddCommandItem(m_actions[kPaste].get(), false, "");
    menu.AddSeparator();
    menu.AddCommandItem(m_actions[kSaveAsUserDefault].get(), false, "");
    menu.AddCommandItem(m_actions[kClearUserDefault].get(), false, "");
}

// Sets the live value in every format, but writes it to the global settings only in the standalone
// application. Out of range values change nothing.
void CAudioPluginSkinGUI::SetProgramChangeChannel(int channel)
{
    if (channel < kFirstChannel || channel > kLastChannel)
        return;
    Core::TIValue<int>* value = nullptr;
    CAudioPluginDefaultSettings* settings = nullptr;
    bool standalone = false;
    {
        Core::CScopedLock lock(m_lock);
        value = m_connections.GetProgramChangeChannel();
        settings = m_connections.GetGlobalSettings();
        standalone = std::strcmp(m_connections.GetFormatName(), kStandaloneFormat) == 0;
    }
    if (value != nullptr)
        value->SetValue(channel);
    // The settings are stored even when there is no live value to set. The text from the save is
    // passed on to ShowUnsavedSettings under the menu's own title.
    if (standalone && settings != nullptr)
    {
        settings->SetProgramChangeChannel(channel);
        ShowUnsavedSettings(SaveGlobalSettings(*settings), "MIDI Program Change");
    }
}
} // namespace Orvik::Audio::Plugin
