// The preset's skin and the global skin as the main menu's "Preset Skin"
// entries choose them.
#include "plugin/gui/controller/CAudioPluginSkinGUI.h"

#include "plugin/CAudioPluginDefaultSettings.h"

#include "foundation/core/CScopedLock.h"
#include "foundation/serialization/IHistoryManager.h"

namespace Orvik::Audio::Plugin
{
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
        ShowUnsavedSettings(SetGlobalSkinFile(path), "Save As Global Skin");
}
} // namespace Orvik::Audio::Plugin
