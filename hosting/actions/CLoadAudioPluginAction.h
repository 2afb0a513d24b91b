#pragma once

#include "hosting/CCapturePluginAsImpulseAction.h"

#include "skin/model/CBaseCustomAction.h"

#include "datamodel/CaptureIdentities.h"
#include "datamodel/objects/CCaptureString.h"
#include "dsp/CAudioInitSetup.h"
#include "foundation/core/C2DPoint.h"
#include "foundation/core/IRefCountItem.h"
#include "foundation/core/TCommand.h"
#include "system/CCriticalSection.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Orvik::Core
{
class ILock;
}

namespace Orvik::System
{
class IThreadInvoker;
}

namespace Orvik::Runtime
{
class INamedObjectsFactory;
}

namespace Orvik::GUI
{
class IWidget;
class IMenu;
class IClipboardDataProvider;
class IClipboardDataReceiver;
} // namespace Orvik::GUI

namespace Orvik::DataModel::Objects
{
class CCustomPropertyDelayLoadHandler;
}

namespace Orvik::Audio::Plugin
{
class CSkinPluginEditor;
class IAudioPlugin;
class IAudioProcessor;
class IPluginEditor;
} // namespace Orvik::Audio::Plugin

namespace Orvik::DataModel::GUIWidgets
{
class CGUISysStringFineEditDialog;
}

namespace Orvik::Audio::MIDI
{
class CMIDIRoutingTable;
}

namespace Orvik::Audio::PluginHost
{
class CParamsMappingTable;
class CPluginEditorWindow;
class CSharedFolderMenu;

// The skin action that hosts one plug-in slot: the plug-in is the value of a
// skin custom property. Running it shows the slot's menu. Connect resolves the
// skin objects it was configured with and keeps the hosted plug-in, its
// parameter mapping, its bypass and the skin's state parameters in step.
//
// Everything runs on the skin's GUI thread except the hosted parameters'
// notifications, which may come from any thread: they only count gestures
// under the state lock and reach the GUI thread through its invoker.
class CLoadAudioPluginAction : public AppEngine::CBaseCustomAction
{
public:
    // What the factory reads from the skin element.
    struct CConfiguration
    {
        std::string pluginPropertyId;
        std::string sampleRateParamId;
        std::string maxBlockSizeParamId;
        std::string copyPasteExtraObjectId;
        std::string pluginNameStringId;
        std::string pluginCustomNameStringId;
        std::string pluginErrorParamId;
        std::string pluginBypassParamId;
        std::string pluginLoadedParamId;
        std::string showEditorParamId;
        std::string editorHPositionParamId;
        std::string editorVPositionParamId;
        std::string trackUndoParamId;
        std::string pluginColorId;
        std::string alwaysOnTopParamId;
        std::string vstPathStringId;
        std::string paramMappingPropertyId;
        std::string midiRoutingPropertyId;
        std::string messageStringId;
        std::string noPluginText;
        std::vector<std::string> mappingParamIds;
        std::vector<std::string> mappingParamNameStringIds;
        std::vector<std::string> mappingEnabledParamIds;
        std::string genericEditorSkinPath;
        std::string displayPrefix;
        std::vector<std::string> midiInputPorts;
        std::vector<std::string> midiOutputPorts;
        bool copyPasteEnabled = false;
    };

    // The argument of the MIDI input commands: an index into the input ports
    // (-1: every port) and a channel (0: all, 1 to 16: one).
    struct MIDIInSpec
    {
        int port = -1;
        int channel = 0;
    };

    class CMappedParameter;
    class CParamLearner;

    // Neither the lock nor the command is owned; both outlive the action.
    // The command runs when the hosted plug-in's persistent parameters
    // changed; the lock is held while the action commits such a change.
    CLoadAudioPluginAction(Core::ILock* guiLock, Core::ICommand* changeCommand);
    CLoadAudioPluginAction(const CLoadAudioPluginAction&) = delete;
    CLoadAudioPluginAction& operator=(const CLoadAudioPluginAction&) = delete;
    ~CLoadAudioPluginAction() override;

    // Also hands the log to the load and save sub-actions.
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override;
    // True when the plug-in property, the sample rate and "alive" were found
    // and the sub-actions connected. Connecting again disconnects first.
    bool Connect(AppEngine::IAppModelConnect& model) override;
    // Safe when nothing is connected.
    void Disconnect() override;
    void Execute() override { ShowPluginMenu(); }

    CConfiguration& GetConfiguration() { return m_config; }
    const CConfiguration& GetConfiguration() const { return m_config; }
    int GetPluginMappingIndex() const { return m_pluginMappingIndex; }
    void SetPluginMappingIndex(int index) { m_pluginMappingIndex = index; }
    // The load and save sub-actions (owned) and the shared folder menu; the
    // factory gives them at creation.
    void SetObjectActions(AppEngine::ICustomAction* saveAction, AppEngine::ICustomAction* loadAction);
    void SetFolderMenu(std::shared_ptr<CSharedFolderMenu> menu);
    AppEngine::ICustomAction* GetSaveObjectAction() const { return m_saveObjectAction; }
    AppEngine::ICustomAction* GetLoadObjectAction() const { return m_loadObjectAction; }
    const std::shared_ptr<CSharedFolderMenu>& GetFolderMenu() const { return m_directoryMenu; }

    // The running plug-in, or null.
    Plugin::IAudioPlugin* GetRunningPlugin() const;
    bool IsTrackingUndo() const { return m_trackUndo.load(); }
    bool IsLearning() const { return m_learnMode; }
    int GetMappedParameterCount() const { return static_cast<int>(m_mappedParameters.size()); }
    bool IsRemapPending() const { return m_remapPending; }

    // Parameter mapping (see CLoadAudioPluginActionMapping.cpp).
    bool MapParameterInTable(CParamsMappingTable& table, int paramIndex);
    bool MapParameter(int paramIndex);
    void AssignParameter(int paramIndex);
    void MapAllParameters();
    void ToggleLearnMode();

    // The MIDI routing commands: routes between the skin's ports and this
    // slot in the shared routing table.
    void ConnectMIDIInput(MIDIInSpec spec);
    void DisconnectMIDIInput(MIDIInSpec spec);
    void ConnectMIDIOutput(int port);
    void DisconnectMIDIOutput(int port);

    // The slot's menu and its commands.
    void ShowPluginMenu();
    void LoadVSTPlugin();
    void LoadVST3Plugin();
    void RelocateVSTPlugin();
    void RelocateVST3Plugin();
    void RemovePlugin();
    void OpenPresetFile();
    void SavePresetFile();
    void CopyPlugin();
    void CutPlugin();
    void PastePlugin();
    void PastePluginWithMap();
    bool CanPasteParamsMap() const;
    void RenamePlugin();
    void ShowAudioIOWindow();
    void ToggleEditor();
    bool IsEditorShown() const;
    void CenterEditorWindow();
    void ToggleBypass();
    void ToggleTrackUndo();
    void ToggleSuspendOnSilence();
    void ToggleAutoScaleEditor();
    void SetOversamplingRatio(double ratio);
    void SetOversamplingQuality(int quality);
    void SelectPluginColor();

    // Loading and the editor window.
    // The audio configuration a new plug-in value is prepared with.
    DSP::CAudioInitSetup FillAudioInitInfo() const;
    // Builds a new value of the property's value class from its stored form,
    // applies the change to it and sets it into the property; the reload
    // then replaces the instance. The change answers false when the new value
    // does not offer what it changes: nothing is set then.
    void RebuildPluginValue(const std::function<bool(DataModel::Objects::IDynamicPropertyValue&)>& change);
    // Shows or hides the running plug-in's editor; update writes the
    // show-editor parameter.
    void ShowPluginEditor(bool show, bool updateParam);
    // Then reports why a set plug-in does not run, unless it is still loading.
    void ReportLoadError(bool show, bool updateParam);
    bool HasEditorPosition() const;
    CPluginEditorWindow* GetEditorWindow() const { return m_editorWindow; }

    // Clipboard, options and the menu.
    // Whether the clipboard holds a plug-in value.
    bool CanPastePlugin() const;
    // Fills the menu that ShowPluginMenu shows; true when it holds the
    // shared folder menu, whose choices ShowPluginMenu follows while shown.
    bool BuildPluginMenu(GUI::IMenu& menu);

private:
    friend class CParamLearner;

    // Change notification of the hosted parameters (any thread).
    void OnGestureBegin();
    void OnParamChanged();
    void OnGestureEnd();
    void NotifyChange();
    void CommitChange();
    void RunOnGUIThread(Core::ICommand& command);

    // Skin events.
    void OnPluginChanged();
    void OnMappingChanged();
    void OnTrackUndoChanged();
    void OnAliveChanged();
    void OnBypassParamChanged();
    void OnProcessorBypassChanged();
    void SyncBypassParam();
    void PollBypass();
    void OnFileChosen();
    void OnDelayedLoadDone();
    void OnEditorClosed();
    void OnEditorMoved();

    // The running plug-in.
    void AttachPlugin();
    void DetachPlugin();
    Plugin::IAudioProcessor* GetRunningProcessor() const;
    // The plug-in the property's value holds, or null.
    Plugin::IAudioPlugin* GetPropertyPlugin() const;
    bool IsAlive() const;
    void SetParam(DataModel::ICaptureParam* param, double value);
    void SetString(DataModel::ICaptureString* string, const char* text);

    // Mapped parameters and learners.
    void ConnectMappedParameters();
    void DeleteMappedParameters();
    void CreateLearners();
    void DeleteLearners();
    void ResetNameString(int index);
    // Changes a working copy of the routing table; stores it when it changed.
    template <class Change> void ChangeMIDIRouting(Change change);

    // Editor, name and load reports, and what they own.
    void UpdatePluginName();
    void OnShowEditorParamChanged();
    void ApplyEditorPosition();
    void OnWidgetTopLevelChanged();
    void OnWidgetShown();
    void OnWidgetHidden();
    void OpenEditorWindow();
    void OnLoadSaveFileChosen();
    void ReleaseEditorWindow();
    void ReleaseGenericEditor();
    void ReleaseNameEditDialog();
    // Loading and the editor window.
    void ChoosePluginFile(const char* folders, const char* kind);
    void RelocatePlugin(const char* kind);
    // Empties the custom name and gives the colour its default.
    void ResetSlotLook();
    // One gesture of the writable plug-in property.
    void SetPluginValue(const DataModel::Objects::IDynamicPropertyValue& value);
    // Runs a change that may put a new instance into the slot with a shown
    // editor closed first: some plug-ins fail when an editor of theirs closes
    // after another instance of theirs opened. The editor opens again on the
    // new instance, or on the old one when nothing was replaced.
    void ReplaceWithEditorClosed(const std::function<void()>& replace);
    Plugin::IPluginEditor* GetEditor(Plugin::IAudioPlugin& plugin);
    // Top-most when the skin asks for it, else in front.
    void RaiseEditorWindow();
    // Moves the window there, or centres it on its owner for none.
    void PlaceEditorWindow(const std::optional<Core::C2DPoint>& position);
    void WriteEditorPosition(const Core::C2DPoint& position);
    void ShowLoadErrorBox();
    // The editor window took its editor's size: a centred window is centred
    // again, a stored position is kept on the screens with the new size.
    void OnEditorResized();
    // Clipboard, options and the menu.
    class CColorCallback;
    // One gesture of the plug-in property: a copy of its value, changed, is
    // set when the change answers true.
    void EditPluginValueCopy(const std::function<bool(DataModel::Objects::IDynamicPropertyValue&)>& change);
    void AddPresetsMenu(GUI::IMenu& menu, Plugin::IAudioPlugin& plugin);
    void AddParamsMapMenu(GUI::IMenu& menu, Plugin::IAudioPlugin& plugin);
    void AddMIDIMenus(GUI::IMenu& menu);
    void AddOptionEntries(GUI::IMenu& menu);

    CConfiguration m_config;
    AppEngine::ICustomAction* m_saveObjectAction = nullptr;
    AppEngine::ICustomAction* m_loadObjectAction = nullptr;
    std::unique_ptr<GUI::IClipboardDataProvider> m_extraDataProvider;
    std::unique_ptr<GUI::IClipboardDataReceiver> m_extraDataReceiver;
    std::shared_ptr<CSharedFolderMenu> m_directoryMenu;
    CCapturePluginAsImpulseAction m_captureAsImpulseAction;
    int m_pluginMappingIndex = -1;

    Core::TCommand<CLoadAudioPluginAction> m_pluginChangedCommand{this,
                                                                  &CLoadAudioPluginAction::OnPluginChanged};
    Core::TCommand<CLoadAudioPluginAction> m_mappingChangedCommand{this,
                                                                   &CLoadAudioPluginAction::OnMappingChanged};
    Core::TCommand<CLoadAudioPluginAction> m_nameChangedCommand{this,
                                                                &CLoadAudioPluginAction::UpdatePluginName};
    Core::TCommand<CLoadAudioPluginAction> m_trackUndoChangedCommand{
        this, &CLoadAudioPluginAction::OnTrackUndoChanged};
    Core::TCommand<CLoadAudioPluginAction> m_aliveChangedCommand{this,
                                                                 &CLoadAudioPluginAction::OnAliveChanged};
    Core::TCommand<CLoadAudioPluginAction> m_bypassParamChangedCommand{
        this, &CLoadAudioPluginAction::OnBypassParamChanged};
    Core::TCommand<CLoadAudioPluginAction> m_processorBypassChangedCommand{
        this, &CLoadAudioPluginAction::OnProcessorBypassChanged};
    Core::TCommand<CLoadAudioPluginAction> m_syncBypassParamCommand{this,
                                                                    &CLoadAudioPluginAction::SyncBypassParam};
    Core::TCommand<CLoadAudioPluginAction> m_showEditorChangedCommand{
        this, &CLoadAudioPluginAction::OnShowEditorParamChanged};
    Core::TCommand<CLoadAudioPluginAction> m_editorPositionChangedCommand{
        this, &CLoadAudioPluginAction::ApplyEditorPosition};
    Core::TCommand<CLoadAudioPluginAction> m_gestureBeginCommand{this,
                                                                 &CLoadAudioPluginAction::OnGestureBegin};
    Core::TCommand<CLoadAudioPluginAction> m_paramChangedCommand{this,
                                                                 &CLoadAudioPluginAction::OnParamChanged};
    Core::TCommand<CLoadAudioPluginAction> m_gestureEndCommand{this, &CLoadAudioPluginAction::OnGestureEnd};
    Core::TCommand<CLoadAudioPluginAction> m_notifyChangeCommand{this, &CLoadAudioPluginAction::NotifyChange};
    Core::TCommand<CLoadAudioPluginAction> m_commitChangeCommand{this, &CLoadAudioPluginAction::CommitChange};
    Core::TCommand<CLoadAudioPluginAction> m_topLevelChangedCommand{
        this, &CLoadAudioPluginAction::OnWidgetTopLevelChanged};
    Core::TCommand<CLoadAudioPluginAction> m_widgetShownCommand{this, &CLoadAudioPluginAction::OnWidgetShown};
    Core::TCommand<CLoadAudioPluginAction> m_widgetHiddenCommand{this,
                                                                 &CLoadAudioPluginAction::OnWidgetHidden};
    Core::TCommand<CLoadAudioPluginAction> m_fileChosenCommand{this, &CLoadAudioPluginAction::OnFileChosen};
    Core::TCommand<CLoadAudioPluginAction> m_delayedLoadCommand{this,
                                                                &CLoadAudioPluginAction::OnDelayedLoadDone};

    // Read by the hosted parameters' notifications on any thread.
    std::atomic<System::IThreadInvoker*> m_guiInvoker{nullptr};
    DataModel::ICaptureCustomProperty* m_pluginProperty = nullptr;
    DataModel::IConstCaptureCustomProperty* m_pluginPropertyView = nullptr;
    DataModel::IConstCaptureParam* m_sampleRateParam = nullptr;
    DataModel::IConstCaptureParam* m_maxBlockSizeParam = nullptr;
    DataModel::IConstCaptureParam* m_connectedInputsParam = nullptr;
    DataModel::IConstCaptureParam* m_connectedOutputsParam = nullptr;
    DataModel::IConstCaptureParam* m_inputBussesParam = nullptr;
    DataModel::IConstCaptureParam* m_outputBussesParam = nullptr;
    DataModel::ICaptureString* m_pluginNameString = nullptr;
    DataModel::ICaptureString* m_pluginCustomNameString = nullptr;
    DataModel::ICaptureParam* m_pluginErrorParam = nullptr;
    DataModel::ICaptureParam* m_pluginLoadedParam = nullptr;
    DataModel::ICaptureParam* m_pluginBypassParam = nullptr;
    DataModel::ICaptureParam* m_showEditorParam = nullptr;
    DataModel::ICaptureParam* m_editorHPositionParam = nullptr;
    DataModel::ICaptureParam* m_editorVPositionParam = nullptr;
    DataModel::ICaptureParam* m_trackUndoParam = nullptr;
    DataModel::ICaptureParam* m_colorRedParam = nullptr;
    DataModel::ICaptureParam* m_colorGreenParam = nullptr;
    DataModel::ICaptureParam* m_colorBlueParam = nullptr;
    DataModel::IConstCaptureParam* m_zoomParam = nullptr;
    DataModel::IConstCaptureParam* m_alwaysOnTopParam = nullptr;
    DataModel::ICaptureString* m_vstPathString = nullptr;
    DataModel::IConstCaptureParam* m_aliveParam = nullptr;
    DataModel::ICaptureCustomProperty* m_paramMappingProperty = nullptr;
    DataModel::ICaptureCustomProperty* m_midiRoutingProperty = nullptr;
    std::vector<DataModel::ICaptureParam*> m_mappingParams;
    std::vector<DataModel::ICaptureParam*> m_mappingEnabledParams;
    std::vector<DataModel::ICaptureString*> m_mappingParamNameStrings;
    DataModel::ICaptureString* m_messageString = nullptr;

    std::vector<CMappedParameter*> m_mappedParameters;
    std::vector<CParamLearner*> m_paramLearners;

    DataModel::Objects::CCaptureString m_loadSaveFileString;
    bool m_remapPending = false;
    CPluginEditorWindow* m_editorWindow = nullptr;
    Core::TCommand<CLoadAudioPluginAction> m_editorClosedCommand{this,
                                                                 &CLoadAudioPluginAction::OnEditorClosed};
    Core::TCommand<CLoadAudioPluginAction> m_editorMovedCommand{this, &CLoadAudioPluginAction::OnEditorMoved};
    // One reference on the running plug-in's holder.
    Core::IRefCountItem<Plugin::IAudioPlugin*>* m_pluginItem = nullptr;
    // The skin-based editor of a plug-in without its own (owned).
    Plugin::CSkinPluginEditor* m_genericEditor = nullptr;
    GUI::IWidget* m_skinWidget = nullptr;
    Core::ILock* m_guiLock;
    Core::ICommand* m_changeCommand;
    int m_pendingGestureCount = 0;
    bool m_stateChanged = false;
    Runtime::INamedObjectsFactory* m_globalObjectsFactory = nullptr;
    std::atomic<bool> m_trackUndo{true};
    System::CCriticalSection m_stateLock;
    bool m_editorSyncEnabled = true;
    bool m_learnMode = false;
    // The "Rename..." dialog (owned).
    DataModel::GUIWidgets::CGUISysStringFineEditDialog* m_nameEditDialog = nullptr;
    Core::C2DPoint m_menuPosition;
    std::string m_presetFileFolder;
    Core::TCommand<CLoadAudioPluginAction>* m_bypassPollCommand = nullptr;
    std::unique_ptr<DataModel::Objects::CCustomPropertyDelayLoadHandler> m_pluginPropertyLoadHandler;
    // Loading and the editor window.
    Core::TCommand<CLoadAudioPluginAction> m_editorResizedCommand{this,
                                                                  &CLoadAudioPluginAction::OnEditorResized};
    // The action centred the editor window and nobody moved it since.
    bool m_editorCentred = false;
    // Where the action itself last put the editor window.
    std::optional<Core::C2DPoint> m_ownPlacement;
    bool m_placingEditor = false;
};
} // namespace Orvik::Audio::PluginHost
