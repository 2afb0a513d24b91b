// The main menu and the presets menu, the skin choices, the program change
// channel and the openings with the desktop's default application.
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
#include "plugin/PluginProductInfo.h"

#include "foundation/core/CScopedLock.h"
#include "foundation/serialization/IHistoryManager.h"
#include "gui/WindowGeometry.h"
#include "gui/controls/CMenu.h"
#include "gui/controls/CPopupMenu.h"
#include "system/Folders.h"
#include "system/ShellOpen.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace Orvik::Audio::Plugin
{
namespace
{
constexpr const char* kMakerVendor = "Tarnwell Audio";
constexpr const char* kStandaloneFormat = "App";
constexpr int kFirstChannel = -1;
constexpr int kLastChannel = 16;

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
            if (found > 0)
            {
                const auto select = [this](const std::string& path) { SelectSkinFile(path); };
                if (BuildSkinsMenu(*skins, factory, select) > 0)
                    skins->AddSeparator();
                if (BuildSkinsMenu(*skins, user, select) > 0)
                    skins->AddSeparator();
            }
        }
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
    const char* vendor = product != nullptr ? product->GetVendor() : nullptr;
    std::string address;
    {
        Core::CScopedLock lock(m_lock);
        address = m_webAddress.value_or(GetPluginWebAddress());
    }
    if (vendor != nullptr && std::strcmp(vendor, kMakerVendor) == 0 && !address.empty())
    {
        menu.AddCommandItem(m_actions[kCheckForUpdates].get(), false, "");
        menu.AddSeparator();
    }
    if (paths != nullptr && System::FolderExists(paths->GetLegalFolderPath()))
        menu.AddCommandItem(m_actions[kLegalInformation].get(), false, "");
    menu.AddCommandItem(m_actions[kAbout].get(), false, "");
}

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
    const bool programChange = channel != nullptr && channel->GetValue() >= 0;
    presets->RescanPresets();
    // The manager hands its lists read-only; a preset item loads its preset,
    // which changes the plug-in, not the list.
    auto& factory = const_cast<Containers::IVector<IPreset>&>(presets->GetFactoryPresets());
    auto& user = const_cast<Containers::IVector<IPreset>&>(presets->GetUserPresets());
    if (factory.GetCount() == 0 && user.GetCount() == 0)
        menu.SetItemEnabled(menu.AddTextItem("(None)", nullptr), false);
    int current = presets->GetCurrentPresetIndex();
    CPresetsMenuBuilder builder([this](IPreset* preset) { LoadMenuPreset(preset); },
                                m_widget.GetFactory().GetElementsHandler().GetMessageLog());
    if (factory.GetCount() > 0)
    {
        const int bank = programChange ? 0 : -1;
        if (direct)
            builder.AddPresetItemsWithBanks(menu, presets->GetFactoryFolders(), factory, bank, 0, current,
                                            false);
        else
            builder.BuildPresetsMenu(menu, presets->GetFactoryFolders(), factory, bank, 0, current);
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

// The preset change bracket belongs to the preset operations; a menu item
// loads its preset through them.
void CAudioPluginSkinGUI::LoadMenuPreset(IPreset* preset)
{
    if (preset != nullptr)
        preset->Load();
}

void CAudioPluginSkinGUI::RecordUndoStep()
{
    Serialization::IHistoryManager* history = nullptr;
    {
        Core::CScopedLock lock(m_lock);
        history = m_connections.GetUndoHistory();
    }
    if (history != nullptr && !history->IsRestoring())
        history->SaveState();
}

void CAudioPluginSkinGUI::SelectSkinFile(const std::string& path)
{
    {
        Core::CScopedLock lock(m_lock);
        m_chosenSkinPath = path;
        m_useDefaultSkin = false;
    }
    // The fallbacks of a failed load end on the global skin: the preset's
    // skin did not change then.
    if (!LoadSkin() || IsUsingDefaultSkin())
        return;
    SetPresetModified(true, true);
    RecordUndoStep();
}

void CAudioPluginSkinGUI::ChoosePresetSkin()
{
    std::string rememberedPath;
    bool rememberedFlag = true;
    {
        Core::CScopedLock lock(m_lock);
        rememberedPath = m_chosenSkinPath;
        rememberedFlag = m_useDefaultSkin;
        m_useDefaultSkin = false;
    }
    bool loaded = ChooseSkinFile();
    if (!loaded && GetChosenSkinPath() != rememberedPath)
    {
        // Picks that failed to build left the skin empty: the skin in use
        // before comes back as it was.
        {
            Core::CScopedLock lock(m_lock);
            m_chosenSkinPath = rememberedPath;
            m_useDefaultSkin = rememberedFlag;
        }
        LoadSkin();
        return;
    }
    if (!loaded)
    {
        Core::CScopedLock lock(m_lock);
        m_useDefaultSkin = rememberedFlag;
        return;
    }
    {
        Core::CScopedLock lock(m_lock);
        m_useDefaultSkin = false;
    }
    SetPresetModified(true, true);
    RecordUndoStep();
}

void CAudioPluginSkinGUI::UseGlobalSkin()
{
    std::string global;
    bool changed = false;
    {
        Core::CScopedLock lock(m_lock);
        if (m_useDefaultSkin)
            return;
        m_useDefaultSkin = true;
        global = GetGlobalSkinPath();
        changed = global != m_chosenSkinPath;
        m_chosenSkinPath = global;
    }
    if (!changed)
        return;
    LoadSkin();
    SetPresetModified(true, true);
    RecordUndoStep();
}

void CAudioPluginSkinGUI::SaveAsGlobalSkin()
{
    std::string path;
    bool presetSkin = false;
    CAudioPluginDefaultSettings* settings = nullptr;
    {
        Core::CScopedLock lock(m_lock);
        settings = m_connections.GetGlobalSettings();
        if (settings == nullptr)
            return;
        presetSkin = !m_useDefaultSkin;
        m_useDefaultSkin = true;
        path = m_chosenSkinPath;
    }
    // The preset no longer names a skin of its own: that is a change of the
    // preset; edits made before stay marked.
    if (presetSkin)
        SetPresetModified(true, true);
    if (path != settings->GetSkinFile().GetCString())
        SetGlobalSkinFile(path);
}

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
    if (standalone && settings != nullptr)
    {
        settings->SetProgramChangeChannel(channel);
        settings->Save();
    }
}

void CAudioPluginSkinGUI::SetWebAddress(const char* address)
{
    Core::CScopedLock lock(m_lock);
    m_webAddress = address != nullptr ? address : "";
}

void CAudioPluginSkinGUI::OpenWebPage(const char* path)
{
    std::string address;
    {
        Core::CScopedLock lock(m_lock);
        address = m_webAddress.value_or(GetPluginWebAddress());
    }
    if (address.empty())
        return;
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    System::ShellOpen((address + path + "?plugin").c_str(), nullptr);
}

void CAudioPluginSkinGUI::OpenWebsite()
{
    OpenWebPage("/");
}

void CAudioPluginSkinGUI::OpenSkinsWebPage()
{
    OpenWebPage("/Skins/");
}

void CAudioPluginSkinGUI::OpenManual()
{
    const IAudioPluginDataPath* paths = nullptr;
    {
        Core::CScopedLock lock(m_lock);
        paths = m_connections.GetDataPaths();
    }
    if (paths != nullptr && *paths->GetManualFilePath() != '\0')
        System::ShellOpen(paths->GetManualFilePath(), nullptr);
}

void CAudioPluginSkinGUI::OpenLegalInformation()
{
    const IAudioPluginDataPath* paths = nullptr;
    {
        Core::CScopedLock lock(m_lock);
        paths = m_connections.GetDataPaths();
    }
    if (paths != nullptr && *paths->GetLegalFolderPath() != '\0')
        System::ShellOpen(paths->GetLegalFolderPath(), nullptr);
}
} // namespace Orvik::Audio::Plugin
