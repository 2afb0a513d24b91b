#pragma once

#include "plugin/CGUIConnections.h"
#include "plugin/IPluginGUI.h"
#include "plugin/LoadXmlFile.h"
#include "plugin/gui/midi/CMIDILearnExclusion.h"

#include "datamodel/objects/CAction.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/TCommand.h"
#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/IDeSerialize.h"
#include "foundation/serialization/ISerialize.h"
#include "skin/model/ICustomAppModel.h"
#include "skin/parser/skinmodel/CModelState.h"
#include "skin/ui/CGUISkinWidget.h"
#include "system/CAllowedFolders.h"
#include "system/CCriticalSection.h"
#include "system/CPostedWorkGuard.h"
#include "system/CTimerCommandAdapter.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Orvik::DataModel::Objects
{
class IConstProductInfo;
}

namespace Orvik::GUI
{
class IMenu;
}

namespace Orvik::Audio::Plugin
{
class CConstMIDICCMessageTimerProxy;
class IPreset;
class CPluginSettingsDialog;

// The GUI controller of one plug-in instance: it owns the skin widget that
// shows the plug-in's skin inside the host's editor window, chooses and
// loads the skin (with its fallbacks), keeps the GUI's part of the plug-in
// state ("GUI": skin, zoom, modified flag and the skin's own state), offers
// the editor's actions and values to skins and follows the current preset.
//
// Made once per effect, before any host window exists, and destroyed with
// it; it holds the window layer for its lifetime. Everything runs on the
// host's GUI thread except Connect, the state calls (Serialize,
// DeSerialize, BeginStateRestore, EndStateRestore) and RequestSkinReload,
// which any thread may call. The lock guards fields only: it is never held
// across a skin build, a message box, a chooser or a menu.
class CAudioPluginSkinGUI : public virtual IPluginGUI,
                            public virtual Serialization::ISerialize,
                            public virtual Serialization::IDeSerialize,
                            public virtual AppEngine::ICustomAppModel
{
public:
    // The actions, in the order they are made.
    enum EAction : int
    {
        kOpenMenu,
        kPresets,
        kLoad,
        kNextPreset,
        kPreviousPreset,
        kAbout,
        kRevert,
        kSave,
        kSaveAs,
        kSaveAsUserDefault,
        kClearUserDefault,
        kUserManual,
        kCheckForUpdates,
        kUseGlobalControlSettings,
        kSaveAsGlobalControlSettings,
        kLegalInformation,
        kCopy,
        kPaste,
        kPresetSettings,
        kGlobalSettings,
        kReloadSkin,
        kActionCount
    };
    static constexpr int kAsyncActionCount = 7;

    class CMIDIAutomSetupCommand;
    class CMIDITriggerSetupCommand;

    CAudioPluginSkinGUI();
    CAudioPluginSkinGUI(const CAudioPluginSkinGUI&) = delete;
    CAudioPluginSkinGUI& operator=(const CAudioPluginSkinGUI&) = delete;
    ~CAudioPluginSkinGUI() override;

    // IPluginGUI
    void Connect(IPluginGUIConnections* connections) override;
    bool AttachToParent(NativeWindow parent) override;
    void Detach() override;
    bool SetScaleFactor(double scale) override;
    void SetVisible(bool visible) override;
    void SetRect(int left, int top, int right, int bottom) override;
    void OnIdle() override {}
    void GetSize(int& width, int& height) override;
    const char* GetInfoText() override { return ""; }
    NativeWindow GetNativeHandle() override;
    Core::IEventProvider& GetSizeChangedEvent() override { return m_sizeChanged; }
    Core::IEventProvider& GetChangedEvent() override { return m_stateChanged; }
    double GetWindowOpacity() override { return m_widget.GetWindowOpacity(); }
    Core::IEventProvider& GetSkinWidgetEvent() override { return m_widget.GetWindowOpacityChangedEvent(); }
    // Before a state is read: the skin's model is switched off.
    void BeginStateRestore() override { DisableModel(); }
    // After it: the model follows the window again.
    void EndStateRestore() override { Refresh(); }

    // The "GUI" record.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Applies the record at once without a window or on the window's thread,
    // else reads it here and applies it later on the window's thread.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // ICustomAppModel: action types go to the skin widget's registry,
    // variables to the named attributes defined at every build.
    bool AddCustomActionFactory(const char* name, AppEngine::ICustomActionFactory* factory,
                                bool owned) override;
    void SetVariable(const char* name, const char* value) override;

    void DisableModel();
    void Refresh();

    // Loads the chosen skin, falling back through the chooser, the global
    // skin and the factory default skin; false when even that failed (the
    // window then stays empty at 400 x 300).
    bool LoadSkin();
    // Several requests before the GUI thread runs one give one reload.
    void RequestSkinReload();
    // Records an undo step on the window's thread, if there is a window.
    void PostUndoSnapshot();
    // The skin-based editor of a hosted plug-in: whether its objects are
    // exposed for hosting, and the skin its preset asks for.
    void SetExposureFlag(bool expose);
    void SetPresetSkinFile(const char* path);
    void UpdateCurrentPresetInfo();
    void DisplayAbout();

    // The main menu and the presets menu at the mouse position; the chosen
    // entry runs before they return.
    void OpenMainMenu();
    void OpenPresetsMenu();
    // The openings with the desktop's default application; the web pages
    // only while there is a web address, the manual and the legal folder
    // only with data paths.
    void OpenSkinsWebPage();
    void OpenWebsite();
    void OpenManual();
    void OpenLegalInformation();

    DataModel::Objects::CAction& GetAction(EAction action) { return *m_actions[action]; }
    DataModel::Objects::CAction* GetUndoAction() { return m_undo.get(); }
    DataModel::Objects::CAction* GetRedoAction() { return m_redo.get(); }
    AppEngine::CGUISkinWidget& GetSkinWidget() { return m_widget; }
    std::string GetChosenSkinPath() const;
    bool IsUsingDefaultSkin() const;
    double GetSkinZoom() const;
    bool IsPresetModified() const { return m_presetModified.load(); }
    Core::IEventProvider& GetPresetModifiedChangedEvent() { return m_presetModifiedChanged; }
    std::size_t GetSetupActionCount() const { return m_setupActions.size(); }
    bool HasMIDIMessageProxy() const { return m_midiProxy != nullptr; }

    // How long the stages of the last skin build took, in milliseconds.
    struct CLoadTimes
    {
        double preParse = 0.0;
        double exposure = 0.0;
        double build = 0.0;
    };
    CLoadTimes GetLastLoadTimes() const { return m_loadTimes; }

    // Values of the exposed objects.
    double GetZoomPercent() const;
    void SetZoomPercent(double percent);
    const char* GetSkinFileValue() const;
    void SetSkinFileValue(const char* path);
    const char* GetPresetName() const;
    const char* GetPresetAbsolutePath() const;
    void SetPresetAbsolutePath(const char* path);
    const char* GetPresetRelativePath() const;
    void SetPresetRelativePath(const char* path);
    bool GetPresetModifiedValue() const { return m_presetModified.load(); }

    // MIDI learning: the menus, setup dialogs and settings panes of this
    // controller register their learn switches here, so one learns at a time.
    CMIDILearnExclusion& GetMIDILearnExclusion() { return m_learnExclusion; }

    // Menus, skin choices, program change channel and shell openings.
    // The entries of the two menus, into the given menus; what they make
    // belongs to the menus.
    void BuildMainMenu(GUI::IMenu& menu);
    void FillPresetsMenu(GUI::IMenu& menu);
    // The skin file becomes the preset's skin; the preset is modified when
    // it loaded.
    void SelectSkinFile(const std::string& path);
    // The preset's skin from the chooser; a cancel after failed picks
    // restores the skin in use before.
    void ChoosePresetSkin();
    void UseGlobalSkin();
    // The skin in use becomes the global skin.
    void SaveAsGlobalSkin();
    // -1 disabled, 0 all channels, 1 to 16; other values are ignored. The
    // standalone application ("App") keeps it in the global settings too.
    void SetProgramChangeChannel(int channel);
    // The maker's web address that the web pages start with; empty: none.
    void SetWebAddress(const char* address);

    // Preset files, dialogs, copy and paste, control settings.
    // A paste reads at most this much from the clipboard.
    static constexpr std::size_t kMaxPastedPresetBytes = kMaxXmlFileBytes;
    // Loads inside the preset change bracket; context null reads as "Preset".
    bool LoadPresetFile(const char* path, const char* context);
    // Whether the skin's "LoadPresetFile" action may load the path: an
    // existing regular ".preset" file (links followed) that the skin may read.
    bool MayLoadPresetFile(const std::string& path) const;
    bool LoadPresetWithDialog();
    bool SaveCurrentPreset();
    bool SavePresetAsWithDialog();
    bool RevertPreset();
    bool LoadNextPreset();
    bool LoadPreviousPreset();
    // Resolves the path under the presets lock; a preset no longer listed is
    // reported and nothing loads.
    bool LoadPresetFromMenu(const std::string& path);
    bool SaveAsUserDefault();
    void ClearUserDefault();
    bool CopyPresetToClipboard();
    bool CanPastePreset();
    bool PastePresetFromClipboard();
    void UseGlobalControlSettings();
    bool SaveControlSettingsAsGlobal();
    std::string GetPresetClipboardType() const;

    // Settings dialogs: the current preset's settings opened on a tab (-1
    // keeps the remembered one, 1 "Control Input", 2 "Control Output"), and
    // the global settings; each applies its working copies only on "Ok".
    void OpenPresetSettings(int tab);
    void OpenRememberedPresetSettings() { OpenPresetSettings(-1); }
    void OpenGlobalSettings();

private:
    struct CTempState;
    class CStateReader;
    friend class CExposureBuild;

    // Construction and connection.
    void MakeActions();
    void ReleaseConnection();
    void ConnectNew();
    void EnableSaveActions();

    // Attachment and loading.
    bool ExposeModel();
    bool BuildSkin(const std::string& path, double scale);
    bool ChooseSkinFile();
    std::string GetGlobalSkinPath() const;
    std::string GetFactoryDefaultSkinPath() const;
    // Empty when the global settings were saved with the skin file, else the
    // message for the user.
    std::string SetGlobalSkinFile(const std::string& path);
    void RunPostedReload();
    void RefreshModelEnabled();
    void DisableSkinModel();
    void NotifySizeChangeIfReady();
    void KeepEmptyWindow();
    void OnSkinWindowSized();
    void OnSkinWindowCreated();
    void OnSkinWindowDestroyed();
    void OnTopLevelChanged();
    void OnSkinModelChanged();
    void OnUndoSnapshot();
    void OnPluginEdit();
    void OnGestureBegin();
    void OnGestureEnd();
    void RestoreUndoState();
    void RunAfterPresetChange();
    void ClearUseGlobalInput();
    void ClearUseGlobalOutput();
    void SetAllowedFoldersFromDataPaths();
    // Posts the command to the window's thread; false (command deleted)
    // when there is no window to run it.
    bool PostToWindow(Core::ICommand* command);

    // The record.
    bool SerializeSkinSettings(Serialization::IWriteDataStream& stream) const;
    void WriteSkinFields(Serialization::IWriteDataStream& stream) const;
    // The skin settings a record asks for, from the current ones.
    struct CSkinSettings
    {
        bool useDefault = true;
        std::string path;
        double zoom = 1.0;
        std::optional<bool> modified;
    };
    void ReadSkinSettings(const Serialization::IReadDataStream& stream, CSkinSettings& settings) const;
    // True when the skin must be reloaded now (on the window's thread).
    bool ApplySkinSettings(const CSkinSettings& settings);
    bool DeSerializeSkinSettings(const Serialization::IReadDataStream& stream);
    void ApplyTempState(const CTempState& state);
    std::string ConfinedSkinPath(const std::string& path) const;

    // The about skin, modal; false when its window could not be made.
    bool ShowAboutSkin(const std::string& path, const DataModel::Objects::IConstProductInfo* product,
                       double scale);

    // Exposure.
    void DefineSkinVariables();
    void DeleteSetupCommands();
    void SetPresetModified(bool modified, bool notify);
    void RefreshRevertEnabled();
    // A completed preset load (or a host's state restore) is one undo step,
    // recorded at once on the window's thread; the editor's own loads
    // record theirs in ChangePreset.
    void OnPresetLoaded();
    void RecordPresetLoad();
    void SavePresetStep();
    bool PresetsInfo(std::string& factory, std::string& user) const;
    bool IsAllowedPresetFile(const std::string& path) const;

    // State flags.
    struct CFlags
    {
        bool sizeChangePending = false;
        bool sizeNotificationsHeld = false;
        bool notLoading = true;
        bool reloadPosted = false;
    };

    // Holds the window layer from before the skin widget is made until after
    // it is gone.
    struct CLayerHold
    {
        CLayerHold();
        ~CLayerHold();
        CLayerHold(const CLayerHold&) = delete;
        CLayerHold& operator=(const CLayerHold&) = delete;
    };

    CLayerHold m_layer;
    mutable System::CCriticalSection m_lock;
    Core::TCommand<CAudioPluginSkinGUI> m_afterPresetChange{this, &CAudioPluginSkinGUI::RunAfterPresetChange};
    bool m_useDefaultSkin = true;
    std::string m_chosenSkinPath;
    double m_skinZoom = 1.0;
    double m_hostScale = 1.0;
    std::string m_dataFolder;
    // What skins may read and write: the data folders; a skin loaded from
    // elsewhere adds its own folder for its build.
    System::CAllowedFolders m_baseFolders;
    Core::TCommand<CAudioPluginSkinGUI> m_sizeCommand{this, &CAudioPluginSkinGUI::OnSkinWindowSized};
    Core::CEventProvider m_sizeChanged;
    Core::CEventProvider m_stateChanged;
    Core::TCommand<CAudioPluginSkinGUI> m_modelChangedCommand{this, &CAudioPluginSkinGUI::OnSkinModelChanged};
    Core::TCommand<CAudioPluginSkinGUI> m_undoSnapshotCommand{this, &CAudioPluginSkinGUI::OnUndoSnapshot};
    Core::TCommand<CAudioPluginSkinGUI> m_presetLoadedCommand{this, &CAudioPluginSkinGUI::OnPresetLoaded};
    Core::TCommand<CAudioPluginSkinGUI> m_pluginEditCommand{this, &CAudioPluginSkinGUI::OnPluginEdit};
    Core::TCommand<CAudioPluginSkinGUI> m_gestureBegin{this, &CAudioPluginSkinGUI::OnGestureBegin};
    Core::TCommand<CAudioPluginSkinGUI> m_gestureEnd{this, &CAudioPluginSkinGUI::OnGestureEnd};
    // The plug-in's own edits counted since the last gesture.
    std::atomic<int> m_pluginEdits{0};
    Core::TCommand<CAudioPluginSkinGUI> m_clearUseGlobalInput{this,
                                                              &CAudioPluginSkinGUI::ClearUseGlobalInput};
    Core::TCommand<CAudioPluginSkinGUI> m_clearUseGlobalOutput{this,
                                                               &CAudioPluginSkinGUI::ClearUseGlobalOutput};
    Core::TCommand<CAudioPluginSkinGUI> m_windowCreated{this, &CAudioPluginSkinGUI::OnSkinWindowCreated};
    Core::TCommand<CAudioPluginSkinGUI> m_windowDestroyed{this, &CAudioPluginSkinGUI::OnSkinWindowDestroyed};
    Core::TCommand<CAudioPluginSkinGUI> m_topLevelCommand{this, &CAudioPluginSkinGUI::OnTopLevelChanged};
    CFlags m_flags;
    bool m_sizeListening = false;
    NativeWindow m_hostParent = nullptr;
    AppEngine::CGUISkinWidget m_widget;
    CGUIConnections m_connections;
    std::array<std::unique_ptr<DataModel::Objects::CAction>, kActionCount> m_actions;
    std::unique_ptr<DataModel::Objects::CAction> m_undo;
    std::unique_ptr<DataModel::Objects::CAction> m_redo;
    std::vector<std::unique_ptr<DataModel::Objects::CAction>> m_setupActions;
    std::unique_ptr<CConstMIDICCMessageTimerProxy> m_midiProxy;
    System::CTimerCommandAdapter m_presetRefresher;
    bool m_idleRunning = false;
    Core::CEventProvider m_presetNameChanged;
    Core::CEventProvider m_currentPresetChanged;
    std::string m_presetName;
    std::string m_saveTargetPath;
    std::string m_presetPath;
    std::string m_presetRelativePath;
    std::atomic<bool> m_presetModified{false};
    // The skin widget's change counter as a preset load left it.
    int m_changeCountAtLoad = 0;
    Core::CEventProvider m_presetModifiedChanged;
    std::vector<std::pair<std::string, std::string>> m_attributes;
    bool m_expose = false;
    CLoadTimes m_loadTimes;
    bool m_changingPreset = false;
    bool m_forceReload = false;

    // MIDI learning. The setup commands holding learners go at Connect(nullptr)
    // in the destructor, before this.
    CMIDILearnExclusion m_learnExclusion;

    // Menus, skin choices and shell openings.
    void RecordUndoStep();
    std::string WebAddress() const;
    void OpenWebPage(const char* path);
    // Opens a document, folder or address with the desktop's default
    // program; where none opens it, a message names it.
    void OpenOrTell(const std::string& target);
    // Unset: the product's own web address.
    std::optional<std::string> m_webAddress;

    // Preset files: the bracket around a load that keeps its model changes
    // from counting as edits.
    bool ChangePreset(const std::function<bool()>& load, bool afterChange);
    bool SavePresetTo(const std::string& path);
    void ShowPresetError(const char* text, const char* caption);

    // Settings dialogs: what each mode's dialog remembered (its tab).
    void ShowSettingsDialog(CPluginSettingsDialog& dialog, bool presetMode,
                            Serialization::CMemDataObject& snapshot, int tab);
    bool RunSettingsDialog(CPluginSettingsDialog& dialog);
    // Saves the global settings; a file that could not be replaced is left as
    // it was, with one log line. Empty when saved, else the message that
    // tells the user which file and why, which ShowUnsavedSettings shows.
    std::string SaveGlobalSettings(CAudioPluginDefaultSettings& settings);
    void ShowUnsavedSettings(const std::string& text, const char* caption);
    // The "All Controls Settings..." entries of the MIDI menus.
    void OpenInputSettings() { OpenPresetSettings(1); }
    void OpenOutputSettings() { OpenPresetSettings(2); }
    Core::TCommand<CAudioPluginSkinGUI> m_openInputSettings{this, &CAudioPluginSkinGUI::OpenInputSettings};
    Core::TCommand<CAudioPluginSkinGUI> m_openOutputSettings{this, &CAudioPluginSkinGUI::OpenOutputSettings};
    Serialization::CMemDataObject m_presetSettingsSnapshot;
    Serialization::CMemDataObject m_globalSettingsSnapshot;

    // Revoked first: work posted to the window's thread never reaches a
    // controller being destroyed.
    System::CPostedWorkGuard m_posted;
};
} // namespace Orvik::Audio::Plugin
