// The preset commands: the load and save dialogs, revert, next and previous,
// the user default, copy and paste through the clipboard and the MIDI
// control settings, with the bracket that keeps a load from counting as an
// edit.
#include "plugin/gui/controller/CAudioPluginSkinGUI.h"

#include "plugin/gui/controller/SkinPaths.h"
#include "plugin/gui/presets/CBoundedClipboard.h"

#include "plugin/CAllOrNothingReader.h"
#include "plugin/CAudioPluginDefaultSettings.h"
#include "plugin/IAudioPluginDataPath.h"
#include "plugin/IMIDIController.h"
#include "plugin/IPreset.h"
#include "plugin/IPresetsManager.h"

#include "datamodel/objects/IConstProductInfo.h"
#include "dsp/IConstFilterProductInfo.h"
#include "foundation/containers/CNamedAttributes.h"
#include "foundation/core/CScopedLock.h"
#include "foundation/coreutilities/Paths.h"
#include "foundation/serialization/CObjectClipboard.h"
#include "foundation/serialization/IHistoryManager.h"
#include "foundation/serialization/ISerializable.h"
#include "gui/MessageBoxes.h"
#include "gui/controls/CFileOpenDialog.h"
#include "gui/controls/CFileSaveDialog.h"
#include "skin/app/gui_actions/CStagedClipboard.h"
#include "system/CClipboard.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace Orvik::Audio::Plugin
{
namespace
{
constexpr const char* kPresetFilter = "Presets Files (*.preset)";
constexpr const char* kPresetPattern = "*.preset";
constexpr const char* kPresetContext = "Preset";

// The preset of the list read from the path, or null. The manager hands its
// lists read-only; loading a preset changes the plug-in, not the list.
IPreset* FindPreset(const Containers::IVector<IPreset>& list, const std::string& path)
{
    auto& presets = const_cast<Containers::IVector<IPreset>&>(list);
    for (int index = 0; index < presets.GetCount(); ++index)
    {
        // Paths are compared as exact text, so the menu must hand back the path just as the list
        // gave it. The pointer returned belongs to the list, so the caller keeps the presets lock
        // for as long as it uses it.
        if (presets.GetAt(index)->GetPath() == path)
            return presets.GetAt(index);
    }
    return nullptr;
}

// Whether a step to the next or previous preset had one to load.
bool HasPresets(IPresetsManager& presets)
{
    // Both counts are read under one lock, so a rescan cannot swap the lists between them.
    const Core::CScopedLock lock(presets.GetPresetsLock());
    return presets.GetFactoryPresets().GetCount() + presets.GetUserPresets().GetCount() > 0;
}

std::string JoinedPath(const char* folder, const std::string& name)
{
    // A null folder counts as empty, so the result is then built from the name alone.
    Core::CCharString path(folder != nullptr ? folder : "");
    System::AppendPathComponent(path, name.c_str());
    return path.GetCString();
}
} // namespace

// Runs a load between BeginCapture and EndCapture with m_changingPreset set, and returns what the
// load returned. The load commands in this file go through here, so they treat the modified flag,
// the edit count and the undo history alike. afterChange is false for a revert, which skips
// m_afterPresetChange.
bool CAudioPluginSkinGUI::ChangePreset(const std::function<bool()>& load, bool afterChange)
{
    {
        Core::CScopedLock lock(m_lock);
        m_changingPreset = true;
    }
    auto& skin = m_widget.GetSkinData();
    // Read before the load so that a failure can be measured: with 5 edits before and 8 after a
    // refused file, 3 are forgotten and the user's 5 remain.
    const int editsBefore = m_widget.GetEditCount();
    skin.BeginCapture();
    const bool loaded = load();
    if (loaded)
    {
        SetPresetModified(false, true);
        if (afterChange)
            m_afterPresetChange.Execute();
        // Saved last, after the modified flag is cleared and m_afterPresetChange has run, so the
        // step also holds what that command changed.
        SavePresetStep();
    }
    else
    {
        // A failed load leaves the user's edits as they were, still
        // modified, and what a refused file moved and put back is no edit.
        m_widget.ForgetEdits(std::max(0, m_widget.GetEditCount() - editsBefore));
    }
    skin.EndCapture();
    {
        Core::CScopedLock lock(m_lock);
        m_changingPreset = false;
    }
    return loaded;
}

void CAudioPluginSkinGUI::ShowPresetError(const char* text, const char* caption)
{
    GUI::ShowErrorMessageBox(m_widget.IsCreated() ? m_widget.GetNativeHandle() : nullptr, text, caption);
}

// Shows no message itself; callers such as LoadPresetWithDialog decide whether to report a
// failure. The context is handed to the manager as it is and may be null.
bool CAudioPluginSkinGUI::LoadPresetFile(const char* path, const char* context)
{
    IPresetsManager* presets = nullptr;
    {
        Core::CScopedLock lock(m_lock);
        presets = m_connections.GetPresetsManager();
    }
    if (presets == nullptr)
        return false;
    // A null path becomes an empty string, since a std::string must not be built from null.
    const std::string file = path != nullptr ? path : "";
    return ChangePreset([&] { return presets->LoadPresetFile(file.c_str(), context); }, true);
}

bool CAudioPluginSkinGUI::MayLoadPresetFile(const std::string& path) const
{
    if (path.empty())
        return false;
    std::error_code error;
    // Resolves links and relative parts and fails if the file does not exist. The type and the
    // extension are then tested on the real file, so a link named a.preset that leads to b.txt is
    // refused.
    const std::filesystem::path file = std::filesystem::canonical(path, error);
    if (error || !std::filesystem::is_regular_file(file, error) || error || file.extension() != ".preset")
        return false;
    return m_widget.GetAllowedFolders().MayRead(path.c_str());
}

bool CAudioPluginSkinGUI::LoadPresetWithDialog()
{
    std::string initial;
    {
        Core::CScopedLock lock(m_lock);
        if (m_connections.GetPresetsManager() == nullptr)
            return false;
        // Starts from the file the preset was saved to, else from a suggested name in the user's
        // presets folder. Without data paths the dialog opens with no file name set.
        if (const IAudioPluginDataPath* paths = m_connections.GetDataPaths())
            initial = !m_saveTargetPath.empty()
                          ? m_saveTargetPath
                          : JoinedPath(paths->GetUserPresetsFolderPath(), "Preset File");
    }
    GUI::Dialogs::CFileOpenDialog dialog;
    dialog.SetTitle("Load Preset");
    if (!initial.empty())
        dialog.SetFileName(initial.c_str());
    dialog.AddFilter(kPresetFilter, kPresetPattern);
    char* chosen = nullptr;
    if (!dialog.Show(m_widget.IsCreated() ? &m_widget : nullptr, chosen) || chosen == nullptr)
        return false;
    // Takes over the dialog's buffer, so it is freed after either result; chosen stays valid until
    // the function returns.
    const std::unique_ptr<char[]> owned(chosen);
    // A cancelled dialog returned silently above, so the error message appears only for a file the
    // user really picked.
    if (LoadPresetFile(chosen, nullptr))
        return true;
    ShowPresetError("Could not load preset file. Invalid preset file.", "Load Preset Error");
    return false;
}

// The common end of the save commands that write to a file: it reports a failure itself, so its
// callers only pass the result on.
bool CAudioPluginSkinGUI::SavePresetTo(const std::string& path)
{
    IPresetsManager* presets = nullptr;
    {
        Core::CScopedLock lock(m_lock);
        presets = m_connections.GetPresetsManager();
    }
    if (presets == nullptr)
        return false;
    // The flag clears only once the file is written: a failed save keeps the
    // edits marked as unsaved.
    if (presets->SavePreset(path.c_str(), nullptr))
    {
        SetPresetModified(false, true);
        return true;
    }
    ShowPresetError("Could not save preset file.", "Save Preset Error");
    return false;
}

bool CAudioPluginSkinGUI::SaveCurrentPreset()
{
    std::string target;
    {
        Core::CScopedLock lock(m_lock);
        if (m_connections.GetPresetsManager() == nullptr)
            return false;
        // Copied under the lock, so the save works on a fixed path even if m_saveTargetPath
        // changes meanwhile.
        target = m_saveTargetPath;
    }
    // A factory preset or one never saved has no file to write over.
    return !target.empty() && SavePresetTo(target);
}

bool CAudioPluginSkinGUI::SavePresetAsWithDialog()
{
    std::string initial;
    {
        Core::CScopedLock lock(m_lock);
        if (m_connections.GetPresetsManager() == nullptr)
            return false;
        // Suggests the file already saved to. A preset without one gets its own name in the user's
        // presets folder, so a preset called Warm Pad is offered there as Warm Pad.
        if (const IAudioPluginDataPath* paths = m_connections.GetDataPaths())
            initial = !m_saveTargetPath.empty() ? m_saveTargetPath
                                                : JoinedPath(paths->GetUserPresetsFolderPath(), m_presetName);
    }
    GUI::Dialogs::CFileSaveDialog dialog;
    dialog.SetTitle("Save Preset As");
    if (!initial.empty())
        dialog.SetFileName(initial.c_str());
    dialog.AddFilter(kPresetFilter, kPresetPattern);
    dialog.SetDefaultExtension("preset");
    char* chosen = nullptr;
    if (!dialog.Show(m_widget.IsCreated() ? &m_widget : nullptr, chosen) || chosen == nullptr)
        return false;
    const std::unique_ptr<char[]> owned(chosen);
    const bool saved = SavePresetTo(chosen);
    // Posted whether or not the save worked; only a cancelled dialog leaves without it.
    PostUndoSnapshot();
    return saved;
}

// Loads the file at m_presetPath again and so drops the edits made since. A preset without a path
// cannot be reverted, and the function then returns false without a message.
bool CAudioPluginSkinGUI::RevertPreset()
{
    IPresetsManager* presets = nullptr;
    std::string path;
    {
        Core::CScopedLock lock(m_lock);
        presets = m_connections.GetPresetsManager();
        // A copy is needed because the load can change m_presetPath while the lambda still uses
        // the text.
        path = m_presetPath;
    }
    if (presets == nullptr || path.empty())
        return false;
    if (ChangePreset([&] { return presets->LoadPresetFile(path.c_str(), nullptr); }, false))
        return true;
    ShowPresetError("Could not load preset file.", "Load Preset Error");
    return false;
}

bool CAudioPluginSkinGUI::LoadNextPreset()
{
    IPresetsManager* presets = nullptr;
    {
        Core::CScopedLock lock(m_lock);
        presets = m_connections.GetPresetsManager();
    }
    if (presets == nullptr)
        return false;
    // The manager picks the preset to load; this function only adds the bracket of ChangePreset
    // and the message.
    if (ChangePreset([presets] { return presets->LoadNextPreset(); }, true))
        return true;
    // With both lists empty there was nothing to step to, which is no error, so the message is
    // left out.
    if (HasPresets(*presets))
        ShowPresetError("Could not load preset file. Invalid preset file.", "Load Preset Error");
    return false;
}

bool CAudioPluginSkinGUI::LoadPreviousPreset()
{
    IPresetsManager* presets = nullptr;
    {
        Core::CScopedLock lock(m_lock);
        presets = m_connections.GetPresetsManager();
    }
    if (presets == nullptr)
        return false;
    if (ChangePreset([presets] { return presets->LoadPreviousPreset(); }, true))
        return true;
    // As in LoadNextPreset, empty lists end in a plain false without a message.
    if (HasPresets(*presets))
        ShowPresetError("Could not load preset file. Invalid preset file.", "Load Preset Error");
    return false;
}

bool CAudioPluginSkinGUI::LoadPresetFromMenu(const std::string& path)
{
    IPresetsManager* presets = nullptr;
    {
        Core::CScopedLock lock(m_lock);
        presets = m_connections.GetPresetsManager();
    }
    if (presets == nullptr)
        return false;
    bool listed = false;
    // Finding and loading happen in one callback under one presets lock, so a rescan cannot free
    // the preset between the two. A path that is no longer listed makes the callback return false,
    // and ChangePreset then treats it as a failed load.
    const bool loaded = ChangePreset(
        [&]
        {
            // The lists may have been rescanned since the menu was built.
            const Core::CScopedLock listsLock(presets->GetPresetsLock());
            // The factory list is searched first, so it wins if both lists hold the same path.
            IPreset* preset = FindPreset(presets->GetFactoryPresets(), path);
            if (preset == nullptr)
                preset = FindPreset(presets->GetUserPresets(), path);
            listed = preset != nullptr;
            return listed && preset->Load();
        },
        true);
    if (!listed)
        ShowPresetError("Could not load preset file. The preset is no longer there.", "Load Preset Error");
    return loaded;
}

bool CAudioPluginSkinGUI::SaveAsUserDefault()
{
    IPresetsManager* presets = nullptr;
    {
        Core::CScopedLock lock(m_lock);
        presets = m_connections.GetPresetsManager();
    }
    if (presets == nullptr)
        return false;
    const bool saved = presets->SaveAsUserDefault();
    // As in SavePresetTo, the modified flag is cleared only after the save worked, so a failure
    // leaves the edits marked as unsaved.
    if (saved)
        SetPresetModified(false, true);
    else
        ShowPresetError("Could not save preset file.", "Save Preset Error");
    PostUndoSnapshot();
    return saved;
}

void CAudioPluginSkinGUI::ClearUserDefault()
{
    IPresetsManager* presets = nullptr;
    {
        Core::CScopedLock lock(m_lock);
        presets = m_connections.GetPresetsManager();
    }
    if (presets != nullptr)
        presets->ClearUserDefault();
}

// Names the kind of data on the clipboard, so that a preset is pasted only into a product with the
// same type. Copying, the paste check and pasting must all take it from here, or they would no
// longer recognise each other's data.
std::string CAudioPluginSkinGUI::GetPresetClipboardType() const
{
    Core::CScopedLock lock(m_lock);
    std::string type = "Preset_";
    // The product identifier is used alone when there are data paths. Otherwise vendor Maker and
    // short name Synth give "Preset_Maker_Synth_", a null part counts as empty, and with no
    // product info the type is just "Preset_".
    if (const IAudioPluginDataPath* paths = m_connections.GetDataPaths())
        return type + paths->GetProductIdentifier();
    if (const DataModel::Objects::IConstProductInfo* product = m_connections.GetProductInfo())
    {
        const char* vendor = product->GetVendor();
        const char* name = product->GetShortName();
        type += vendor != nullptr ? vendor : "";
        type += '_';
        type += name != nullptr ? name : "";
        type += '_';
    }
    return type;
}

bool CAudioPluginSkinGUI::CopyPresetToClipboard()
{
    Serialization::ISerializable* state = nullptr;
    {
        Core::CScopedLock lock(m_lock);
        state = m_connections.GetState();
    }
    if (state == nullptr)
        return false;
    // Declared before the clipboard that is given its address, so it is destroyed after it.
    // PastePresetFromClipboard keeps the same order and sets the same attribute.
    Containers::CNamedAttributes context;
    context.SetAttribute("ApplicativeContext", kPresetContext);
    // The preset is made ready aside: the clipboard changes only when the
    // copy succeeded, so a failed copy keeps what was there.
    AppEngine::GUIActions::CStagedClipboard staged;
    Serialization::CObjectClipboard clipboard(staged);
    clipboard.SetContext(&context);
    const std::string type = GetPresetClipboardType();
    // The second step runs only if the first one worked, so the system clipboard is not touched
    // when the state could not be written.
    if (clipboard.Copy(*state, type.c_str(), nullptr) &&
        staged.ReplaceContentOf(System::CClipboard::GetInstance()))
        return true;
    ShowPresetError("Failed to copy preset to clipboard.", "Copy Preset Error");
    return false;
}

// Checks only whether the clipboard offers the right type; the content is not read into the state.
// A paste can therefore still fail after this returned true.
bool CAudioPluginSkinGUI::CanPastePreset()
{
    {
        Core::CScopedLock lock(m_lock);
        if (m_connections.GetState() == nullptr)
            return false;
    }
    Serialization::CObjectClipboard clipboard(System::CClipboard::GetInstance());
    return clipboard.CanPaste(GetPresetClipboardType().c_str(), nullptr);
}

bool CAudioPluginSkinGUI::PastePresetFromClipboard()
{
    Serialization::ISerializable* state = nullptr;
    {
        Core::CScopedLock lock(m_lock);
        state = m_connections.GetState();
    }
    if (state == nullptr)
        return false;
    Containers::CNamedAttributes context;
    context.SetAttribute("ApplicativeContext", kPresetContext);
    // The system clipboard is reached through this wrapper, with kMaxPastedPresetBytes as its
    // limit, because the content may come from any program.
    CBoundedClipboard bounded(System::CClipboard::GetInstance(), kMaxPastedPresetBytes);
    Serialization::CObjectClipboard clipboard(bounded);
    clipboard.SetContext(&context);
    // The clipboard gets this reader instead of the state itself. The reader has the same context
    // as the clipboard, so both see the attribute set above.
    CAllOrNothingReader reader(*state, context);
    const bool pasted = clipboard.Paste(reader, GetPresetClipboardType().c_str(), nullptr);
    if (!pasted)
        ShowPresetError("Could not paste preset from clipboard.", "Paste Preset Error");
    // Posted after a failed paste as well, once the error message has been closed.
    PostUndoSnapshot();
    return pasted;
}

// Copies the global input and output settings into the controller and then marks both sides as
// following the global ones. Nothing happens unless both the settings and a controller exist,
// while the two switches and the history are optional.
void CAudioPluginSkinGUI::UseGlobalControlSettings()
{
    CAudioPluginDefaultSettings* global = nullptr;
    IMIDIController* midi = nullptr;
    Core::TIValue<bool>* useInput = nullptr;
    Core::TIValue<bool>* useOutput = nullptr;
    Serialization::IHistoryManager* history = nullptr;
    {
        Core::CScopedLock lock(m_lock);
        global = m_connections.GetGlobalSettings();
        midi = m_connections.GetMIDIController();
        useInput = m_connections.GetUseGlobalInputSettings();
        useOutput = m_connections.GetUseGlobalOutputSettings();
        history = m_connections.GetUndoHistory();
    }
    if (global == nullptr || midi == nullptr)
        return;
    // The controller's own settings object is passed in to be filled, so the controller is changed
    // in place.
    global->GetInputCCSettings(midi->GetInputSettings());
    global->GetOutputCCSettings(midi->GetOutputSettings());
    if (useInput != nullptr)
        useInput->SetValue(true);
    if (useOutput != nullptr)
        useOutput->SetValue(true);
    // Saved after the copies and both switches, so one undo step covers the whole change. While
    // the history is restoring a state, nothing is saved, as that would add a step in the middle
    // of an undo or redo.
    if (history != nullptr && !history->IsRestoring())
        history->SaveState();
}

bool CAudioPluginSkinGUI::SaveControlSettingsAsGlobal()
{
    CAudioPluginDefaultSettings* global = nullptr;
    IMIDIController* midi = nullptr;
    Core::TIValue<bool>* useInput = nullptr;
    Core::TIValue<bool>* useOutput = nullptr;
    {
        Core::CScopedLock lock(m_lock);
        global = m_connections.GetGlobalSettings();
        midi = m_connections.GetMIDIController();
        useInput = m_connections.GetUseGlobalInputSettings();
        useOutput = m_connections.GetUseGlobalOutputSettings();
    }
    if (global == nullptr || midi == nullptr)
        return false;
    // A side that already follows the global settings is not written back. If input follows them
    // and output does not, only the output settings are stored. A missing switch counts as not
    // following.
    if (useInput == nullptr || !useInput->GetValue())
    {
        global->SetInputCCSettings(midi->GetInputSettings());
        global->SetMIDIOutForInputParamsEnabled(midi->IsMIDIOutForInputParamsEnabled());
    }
    if (useOutput == nullptr || !useOutput->GetValue())
        global->SetOutputCCSettings(midi->GetOutputSettings());
    const std::string unsaved = SaveGlobalSettings(*global);
    ShowUnsavedSettings(unsaved, "Save Settings Error");
    // Empty text from the save means the settings were stored, so it serves as the success value.
    // The save runs even if both sides were skipped.
    return unsaved.empty();
}
} // namespace Orvik::Audio::Plugin
