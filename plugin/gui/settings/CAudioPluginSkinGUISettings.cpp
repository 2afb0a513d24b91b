// The settings dialogs of the controller: the current preset's settings and
// the global settings, each shown over working copies that are applied only
// when the dialog closes with "Ok".
#include "plugin/gui/controller/CAudioPluginSkinGUI.h"

#include "plugin/gui/controller/CFunctionCommand.h"
#include "plugin/gui/midi/CConstMIDICCMessageTimerProxy.h"
#include "plugin/gui/settings/CPluginSettingsDialog.h"
#include "plugin/gui/settings/CSilentMIDICCMessage.h"

#include "plugin/CAudioPluginDefaultSettings.h"
#include "plugin/CopyCCSettings.h"
#include "plugin/IAudioPluginDataPath.h"
#include "plugin/IMIDICCMessage.h"
#include "plugin/IMIDIController.h"
#include "plugin/TAtomicValue.h"

#include "datamodel/objects/IConstProductInfo.h"
#include "dsp/IConstFilterProductInfo.h"
#include "foundation/core/CScopedLock.h"
#include "foundation/serialization/IHistoryManager.h"
#include "gui/CenterWindow.h"
#include "gui/MessageBoxes.h"
#include "plugin/gui/controller/SkinPaths.h"

#include <cstdio>
#include <memory>
#include <optional>

namespace Orvik::Audio::Plugin
{
namespace
{
// Copies the entries index for index, null ones included, because the MIDI pages pair entry i with
// setting i. A null list gives an empty result, so a missing parameter list ends as a page without
// rows.
template <class I> CPluginSettingsDialog::Params ListParams(Containers::IVector<I>* params)
{
    CPluginSettingsDialog::Params list;
    if (params == nullptr)
        return list;
    list.reserve(static_cast<std::size_t>(params->GetCount()));
    for (int i = 0; i < params->GetCount(); ++i)
        list.push_back(params->GetAt(i));
    return list;
}

// The message the dialog shows: the last one received, refreshed on the
// skin widget's timer, or one that never changes without a MIDI controller.
class CDialogMessage
{
public:
    CDialogMessage(IMIDIController* midi, System::ITimerProvider& timers)
    {
        if (midi != nullptr)
            m_proxy.emplace(midi->GetLastMessage(), timers);
    }
    // The reference points into this object, so the message has to be declared before the dialog
    // that uses it and outlive it.
    IConstMIDICCMessage& Get()
    {
        return m_proxy.has_value() ? static_cast<IConstMIDICCMessage&>(*m_proxy) : m_silent;
    }

private:
    CSilentMIDICCMessage m_silent;
    std::optional<CConstMIDICCMessageTimerProxy> m_proxy;
};

} // namespace

// Returns an empty string when the file was written, otherwise a text for the user. It shows no
// box itself, which lets the caller finish applying the settings before a modal loop starts.
std::string CAudioPluginSkinGUI::SaveGlobalSettings(CAudioPluginDefaultSettings& settings)
{
    std::string reason;
    if (settings.Save(reason))
        return {};
    const IAudioPluginDataPath* paths = nullptr;
    {
        // The lock covers just the copying of the pointer; the path is fetched and the error
        // printed after it is released.
        Core::CScopedLock lock(m_lock);
        paths = m_connections.GetDataPaths();
    }
    const std::string path = paths != nullptr ? paths->GetGlobalSettingsFilePath() : "";
    std::fprintf(stderr, "Global settings: could not write \"%s\" (%s); the previous file is kept.\n",
                 path.c_str(), reason.c_str());
    // With the path "/a/g.xml" and the reason "disk full" the first line reads: The global
    // settings could not be saved to "/a/g.xml": disk full. Without a path the part from "to" up
    // to the closing quote is left out.
    std::string text = "The global settings could not be saved";
    if (!path.empty())
        text += " to \"" + path + "\"";
    return text + ": " + reason + ".\nThe changes hold until the plug-in is unloaded.";
}

// An empty text stands for a successful save and shows nothing, so the result of
// SaveGlobalSettings can be passed on unchecked.
void CAudioPluginSkinGUI::ShowUnsavedSettings(const std::string& text, const char* caption)
{
    if (!text.empty())
        GUI::ShowErrorMessageBox(m_widget.IsCreated() ? m_widget.GetNativeHandle() : nullptr, text.c_str(),
                                 caption);
}

// Prepares the window while it is hidden: title, position and restored state are all set before it
// is made visible, so the user does not see it change. The modal loop is started separately by
// RunSettingsDialog.
void CAudioPluginSkinGUI::ShowSettingsDialog(CPluginSettingsDialog& dialog, bool presetMode,
                                             Serialization::CMemDataObject& snapshot, int tab)
{
    const DSP::IConstFilterProductInfo* product = nullptr;
    bool skins = true;
    {
        Core::CScopedLock lock(m_lock);
        product = m_connections.GetProductInfo();
        skins = m_connections.GetOptions().guiOption1;
    }
    // Passed on before the window is created, because the general page reads this choice while it
    // builds its rows and ignores later changes.
    dialog.ShowSkinSettings(skins);
    dialog.SetLearnExclusion(&m_learnExclusion);
    dialog.SetVisible(false);
    dialog.CreateNativeWindow(m_widget.IsCreated() ? m_widget.GetNativeHandle() : nullptr);
    std::string title;
    if (product != nullptr && product->GetName() != nullptr)
        title = std::string(product->GetName()) + " ";
    title += presetMode ? "Current Preset Settings" : "Global Settings";
    dialog.SetTitle(title.c_str());
    GUI::CenterWindow(dialog);
    dialog.DeSerialize(snapshot);
    // Comes after the snapshot is restored, so the tab the caller asked for has the last word. In
    // global mode the argument is ignored.
    if (presetMode)
        dialog.SelectTab(tab);
    dialog.SetVisible(true);
}

// The editor's window may go while the dialog is open (the host closes the
// editor): the dialog then closes as if cancelled.
bool CAudioPluginSkinGUI::RunSettingsDialog(CPluginSettingsDialog& dialog)
{
    // The command lives on this stack frame and refers to the dialog, so it must be off the event
    // again before the function returns.
    CFunctionCommand closer([&dialog] { dialog.Cancel(); });
    m_widget.GetDestroyedEvent().AddListener(&closer);
    const bool accepted = dialog.ShowModal();
    m_widget.GetDestroyedEvent().RemoveAllOf(&closer);
    return accepted;
}

// Copies the state it needs, lets the dialog edit the copies, then writes them back in the order
// assignments, flags, skin, undo state. Without a MIDI controller there is nothing to edit and no
// dialog opens.
void CAudioPluginSkinGUI::OpenPresetSettings(int tab)
{
    CGUIConnections connections;
    std::string chosenSkin;
    bool useDefaultSkin = true;
    {
        // Held just long enough to copy; keeping it through the modal dialog would block other
        // users of the lock until the user closes the window.
        Core::CScopedLock lock(m_lock);
        connections = m_connections;
        chosenSkin = m_chosenSkinPath;
        useDefaultSkin = m_useDefaultSkin;
    }
    IMIDIController* midi = connections.GetMIDIController();
    if (midi == nullptr)
        return;
    CDialogMessage message(midi, m_widget.GetTimerProvider());
    DataModel::CCaptureText skinFile(chosenSkin.c_str());
    CMIDICCSettings inputSettings(midi->GetInputSettings());
    CMIDICCSettings outputSettings(midi->GetOutputSettings());
    Core::TIValue<bool>* presetInput = connections.GetUseGlobalInputSettings();
    Core::TIValue<bool>* presetOutput = connections.GetUseGlobalOutputSettings();
    TAtomicValue<bool> useGlobalSkin(useDefaultSkin);
    // A missing flag counts as off, so the preset's own assignments are applied below. The dialog
    // is given null for that flag instead of this copy.
    TAtomicValue<bool> useGlobalInput(presetInput != nullptr && presetInput->GetValue());
    TAtomicValue<bool> useGlobalOutput(presetOutput != nullptr && presetOutput->GetValue());
    TAtomicValue<bool> sendMIDIOnChange(midi->IsMIDIOutForInputParamsEnabled());
    bool accepted = false;
    {
        // The inner block ends the dialog before its results are applied. The copies it writes
        // into are declared outside, so they are still there afterwards.
        CPluginSettingsDialog dialog(message.Get(), skinFile, ListParams(connections.GetInputParams()),
                                     inputSettings, ListParams(connections.GetOutputParams()), outputSettings,
                                     nullptr, &useGlobalSkin,
                                     presetInput != nullptr ? &useGlobalInput : nullptr,
                                     presetOutput != nullptr ? &useGlobalOutput : nullptr, sendMIDIOnChange);
        ShowSettingsDialog(dialog, true, m_presetSettingsSnapshot, tab);
        accepted = RunSettingsDialog(dialog);
        // Runs after "Ok" and after a cancel alike, so the state of the dialog itself is
        // remembered even when its edits are dropped.
        m_presetSettingsSnapshot.Clear();
        dialog.Serialize(m_presetSettingsSnapshot);
    }
    if (!accepted)
        return;
    CAudioPluginDefaultSettings* global = connections.GetGlobalSettings();
    // Following the global assignments without global settings keeps the
    // preset's own.
    if (!useGlobalInput.GetValue())
    {
        // The option to send MIDI belongs to the input assignments: it comes from the same source
        // as they do, the preset here and the global settings in the other branch.
        CopyCCSettings(midi->GetInputSettings(), inputSettings);
        midi->SetMIDIOutForInputParamsEnabled(sendMIDIOnChange.GetValue());
    }
    else if (global != nullptr)
    {
        // Starts as a copy of the controller's settings, so it has matching entries before the
        // global assignments are read into it.
        CMIDICCSettings globalInput(midi->GetInputSettings());
        global->GetInputCCSettings(globalInput);
        CopyCCSettings(midi->GetInputSettings(), globalInput);
        midi->SetMIDIOutForInputParamsEnabled(global->GetMIDIOutForInputParamsEnabled());
    }
    if (!useGlobalOutput.GetValue())
    {
        CopyCCSettings(midi->GetOutputSettings(), outputSettings);
    }
    else if (global != nullptr)
    {
        CMIDICCSettings globalOutput(midi->GetOutputSettings());
        global->GetOutputCCSettings(globalOutput);
        CopyCCSettings(midi->GetOutputSettings(), globalOutput);
    }
    // Set after the assignments, so a listener on the flag finds the new ones in place.
    if (presetInput != nullptr)
        presetInput->SetValue(useGlobalInput.GetValue());
    if (presetOutput != nullptr)
        presetOutput->SetValue(useGlobalOutput.GetValue());
    // With the global skin chosen, the text in the path box is ignored.
    const std::string newSkin =
        useGlobalSkin.GetValue() ? GetGlobalSkinPath() : std::string(skinFile.GetValue());
    bool reload = false;
    {
        Core::CScopedLock lock(m_lock);
        m_useDefaultSkin = useGlobalSkin.GetValue();
        // Only the decision is made under the lock; LoadSkin runs after it is released. An
        // unchanged path causes no reload.
        if (newSkin != m_chosenSkinPath && m_widget.IsCreated())
        {
            m_chosenSkinPath = newSkin;
            reload = true;
        }
    }
    if (reload)
        LoadSkin();
    // "Ok" marks the preset as modified even if no value differs. No undo state is saved while the
    // history is restoring one, since that would record the restore as a new step.
    SetPresetModified(true, true);
    if (Serialization::IHistoryManager* history = connections.GetUndoHistory();
        history != nullptr && !history->IsRestoring())
        history->SaveState();
    m_stateChanged.Notify();
}

// Edits the global settings, which must exist. A MIDI controller is optional here, unlike for the
// preset's settings: without one the dialog gets the silent message.
void CAudioPluginSkinGUI::OpenGlobalSettings()
{
    CGUIConnections connections;
    {
        Core::CScopedLock lock(m_lock);
        connections = m_connections;
    }
    CAudioPluginDefaultSettings* global = connections.GetGlobalSettings();
    if (global == nullptr)
        return;
    CDialogMessage message(connections.GetMIDIController(), m_widget.GetTimerProvider());
    CPluginSettingsDialog::Params inputParams = ListParams(connections.GetInputParams());
    CPluginSettingsDialog::Params outputParams = ListParams(connections.GetOutputParams());
    CMIDICCSettings inputSettings;
    // Sized before the assignments are read, because the page shows the smaller of the two counts:
    // 12 parameters need 12 elements to give 12 rows.
    inputSettings.GetElements().SetSize(static_cast<int>(inputParams.size()), true);
    global->GetInputCCSettings(inputSettings);
    CMIDICCSettings outputSettings;
    outputSettings.GetElements().SetSize(static_cast<int>(outputParams.size()), true);
    global->GetOutputCCSettings(outputSettings);
    TAtomicValue<bool> sendMIDIOnChange(global->GetMIDIOutForInputParamsEnabled());
    TAtomicValue<double> refreshRate(global->GetOutputRefreshRate());
    const std::string configured = global->GetSkinFile().GetCString();
    // If the configured file is gone, the box starts with the default skin file, and "Ok" then
    // stores that path as the configured one.
    DataModel::CCaptureText skinFile(IsExistingFile(configured) ? configured.c_str()
                                                                : global->GetDefaultSkinFile().GetCString());
    bool accepted = false;
    {
        // The lists are moved into the dialog, so their sizes have to be read before this point.
        CPluginSettingsDialog dialog(message.Get(), skinFile, std::move(inputParams), inputSettings,
                                     std::move(outputParams), outputSettings, &refreshRate, nullptr, nullptr,
                                     nullptr, sendMIDIOnChange);
        ShowSettingsDialog(dialog, false, m_globalSettingsSnapshot, -1);
        accepted = RunSettingsDialog(dialog);
        m_globalSettingsSnapshot.Clear();
        dialog.Serialize(m_globalSettingsSnapshot);
    }
    if (!accepted)
        return;
    // All five values go into the object before it is saved, so one write covers them together.
    global->SetInputCCSettings(inputSettings);
    global->SetOutputCCSettings(outputSettings);
    global->SetSkinFile(skinFile.GetValue());
    global->SetOutputRefreshRate(refreshRate.GetValue());
    global->SetMIDIOutForInputParamsEnabled(sendMIDIOnChange.GetValue());
    const std::string unsaved = SaveGlobalSettings(*global);
    const std::string newSkin = GetGlobalSkinPath();
    bool reload = false;
    {
        Core::CScopedLock lock(m_lock);
        // An editor with a skin of its own keeps it; the new global skin is loaded only where the
        // global one is in use.
        if (m_useDefaultSkin && newSkin != m_chosenSkinPath && m_widget.IsCreated())
        {
            m_chosenSkinPath = newSkin;
            reload = true;
        }
    }
    if (reload)
    {
        LoadSkin();
        // Here the preset counts as modified only when the skin was changed, because the other
        // global values are not written to the preset in this method.
        SetPresetModified(true, true);
        if (Serialization::IHistoryManager* history = connections.GetUndoHistory();
            history != nullptr && !history->IsRestoring())
            history->SaveState();
    }
    // Last: the box's modal loop may let the host close the editor.
    ShowUnsavedSettings(unsaved, "Global Settings");
}
} // namespace Orvik::Audio::Plugin
