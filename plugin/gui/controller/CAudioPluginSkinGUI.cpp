/*
 * Ties a skin widget to a plug-in: the constructor makes the actions and listens to the widget,
 * and Connect swaps the plug-in behind them by releasing everything of the old connection before
 * it sets up the new one. Changes arrive as events from the skin model, the plug-in and user
 * gestures, and the handlers decide from them whether the preset counts as modified and which
 * changes belong in an undo step. Work for the window's thread goes through PostToWindow, which
 * needs a created window. The lock m_lock guards fields shared between threads, and listeners are
 * notified after it is let go.
 */
#include "plugin/gui/controller/CAudioPluginSkinGUI.h"

#include "plugin/gui/controller/CFunctionCommand.h"
#include "plugin/gui/controller/CHistoryAction.h"
#include "plugin/gui/controller/MIDISetupCommands.h"
#include "plugin/gui/controller/PluginHostActionFactories.h"
#include "plugin/gui/controller/SkinPaths.h"
#include "plugin/gui/midi/CConstMIDICCMessageTimerProxy.h"
#include "plugin/gui/presets/CLoadPresetAction.h"

#include "plugin/CAudioPluginDefaultSettings.h"
#include "plugin/IAudioPluginDataPath.h"
#include "plugin/IAudioPluginModel.h"
#include "plugin/IConnectNotify.h"
#include "plugin/IMIDICCMessage.h"
#include "plugin/IMIDIController.h"
#include "plugin/IPresetsManager.h"

#include "foundation/core/CScopedLock.h"
#include "foundation/serialization/IHistoryManager.h"
#include "windowing/core/Layer.h"

#include <algorithm>
#include <filesystem>

namespace Orvik::Audio::Plugin
{
namespace
{
constexpr int kIdlePeriodMs = 100;
constexpr int kPresetRefreshMs = 50;

// One row of the table in MakeActions. A null name leaves the action unnamed, and an empty run
// stands for Pending unless MakeActions supplies its own function.
struct CActionSpec
{
    CAudioPluginSkinGUI::EAction action;
    const char* name;
    std::function<void(CAudioPluginSkinGUI&)> run;
};

// The stand-in of the settings commands that come with the settings dialogs:
// it does nothing yet.
void Pending() {}
} // namespace

// Acquires the windowing layer for as long as the object lives; the destructor gives back exactly
// this one acquisition.
CAudioPluginSkinGUI::CLayerHold::CLayerHold()
{
    wl::AcquireLayer();
}

CAudioPluginSkinGUI::CLayerHold::~CLayerHold()
{
    wl::ReleaseLayer();
}

// The refresher is built on the widget's timer provider, so the widget has to be constructed
// first. The actions are made before the widget is given the one for the right click. What is
// connected here is removed again in the destructor.
CAudioPluginSkinGUI::CAudioPluginSkinGUI()
    : m_presetRefresher(
          &m_widget.GetTimerProvider(),
          new Core::TCommand<CAudioPluginSkinGUI>(this, &CAudioPluginSkinGUI::UpdateCurrentPresetInfo), true)
{
    MakeActions();
    m_presetRefresher.SetRefreshTime(kPresetRefreshMs);
    m_widget.GetModelChangedEvent().Connect(&m_modelChangedCommand);
    m_widget.GetUndoSnapshotEvent().Connect(&m_undoSnapshotCommand);
    m_widget.GetCreatedEvent().Connect(&m_windowCreated);
    m_widget.GetDestroyedEvent().Connect(&m_windowDestroyed);
    m_widget.GetTopLevelChangedEvent().Connect(&m_topLevelCommand);
    m_widget.GetSkinData().GetBeginCaptureEvent().Connect(&m_gestureBegin);
    m_widget.GetSkinData().GetEndCaptureEvent().Connect(&m_gestureEnd);
    // The widget gets a bare pointer to an action that m_actions owns, so the destructor clears it
    // before the actions go.
    m_widget.SetDefaultRightClickAction(m_actions[kOpenMenu].get(), false);
}

// Takes down in order: posted commands first, then the widget's events, the plug-in's connection,
// and last the skin and the window. With the listeners removed early, the teardown steps that
// follow no longer call back into a half-destroyed controller through those events.
CAudioPluginSkinGUI::~CAudioPluginSkinGUI()
{
    // Commands still in the queue hold a pointer to this controller, so they are revoked before
    // anything else is taken apart.
    m_posted.Revoke();
    m_widget.GetModelChangedEvent().RemoveAllOf(&m_modelChangedCommand);
    m_widget.GetUndoSnapshotEvent().RemoveAllOf(&m_undoSnapshotCommand);
    m_widget.GetSizeChangedEvent().RemoveAllOf(&m_sizeCommand);
    m_widget.GetCreatedEvent().RemoveAllOf(&m_windowCreated);
    m_widget.GetDestroyedEvent().RemoveAllOf(&m_windowDestroyed);
    m_widget.GetTopLevelChangedEvent().RemoveAllOf(&m_topLevelCommand);
    m_widget.GetSkinData().GetBeginCaptureEvent().RemoveAllOf(&m_gestureBegin);
    m_widget.GetSkinData().GetEndCaptureEvent().RemoveAllOf(&m_gestureEnd);
    Connect(nullptr);
    m_widget.SetDefaultRightClickAction(nullptr, false);
    m_widget.UnloadSkin();
    if (m_widget.IsCreated())
        m_widget.DestroySystemObject();
}

// Fills m_actions from a table. Each action ends up with a command that either runs its method
// directly or posts it to the window.
void CAudioPluginSkinGUI::MakeActions()
{
    using Self = CAudioPluginSkinGUI;
    // The table needs one row per action. A missing row would be filled with zeros and, being
    // stored by its action value, would replace the action numbered 0. The order of the rows does
    // not matter.
    const CActionSpec specs[kActionCount] = {
        {kOpenMenu, nullptr, &Self::OpenMainMenu},
        {kPresets, "Presets", &Self::OpenPresetsMenu},
        {kLoad, "Load...", &Self::LoadPresetWithDialog},
        {kNextPreset, "Next Preset", &Self::LoadNextPreset},
        {kPreviousPreset, "Previous Preset", &Self::LoadPreviousPreset},
        {kAbout, "About", &Self::DisplayAbout},
        {kRevert, "Revert", &Self::RevertPreset},
        {kSave, "Save", &Self::SaveCurrentPreset},
        {kSaveAs, "Save As...", &Self::SavePresetAsWithDialog},
        {kSaveAsUserDefault, "Save As User Default", &Self::SaveAsUserDefault},
        {kClearUserDefault, "Clear User Default", &Self::ClearUserDefault},
        {kUserManual, "User Manual", &Self::OpenManual},
        {kCheckForUpdates, "Check for Updates", &Self::OpenWebsite},
        {kUseGlobalControlSettings, "Use Global Control Settings", &Self::UseGlobalControlSettings},
        {kSaveAsGlobalControlSettings, "Save As Global Control Settings", &Self::SaveControlSettingsAsGlobal},
        {kLegalInformation, "Legal Information", &Self::OpenLegalInformation},
        {kCopy, "Copy", &Self::CopyPresetToClipboard},
        {kPaste, "Paste", &Self::PastePresetFromClipboard},
        {kPresetSettings, "Preset Settings...", &Self::OpenRememberedPresetSettings},
        {kGlobalSettings, "Global Settings...", &Self::OpenGlobalSettings},
        {kReloadSkin, "Reload Skin", nullptr},
    };
    for (const CActionSpec& spec : specs)
    {
        // The row is captured by copy because the table is local to this method, while the
        // function lives on in the action.
        std::function<void()> run = spec.run != nullptr
                                        ? std::function<void()>([this, spec] { spec.run(*this); })
                                        : std::function<void()>(&Pending);
        if (spec.action == kReloadSkin)
        {
            // The flag is set before the reload is requested, so the reload finds it, and the lock
            // is let go before the call.
            run = [this]
            {
                {
                    Core::CScopedLock lock(m_lock);
                    m_forceReload = true;
                }
                RequestSkinReload();
            };
        }
        Core::ICommand* command = nullptr;
        // The position in the enumeration decides how an action runs: values below
        // kAsyncActionCount are posted to the window, the rest run in the caller. Moving an
        // enumerator across that mark changes its behaviour. A posted action does nothing while
        // there is no window. Each execution makes a new command, because PostToWindow takes over
        // the one it is given.
        if (spec.action < kAsyncActionCount)
            command = new CFunctionCommand([this, run] { PostToWindow(new CFunctionCommand(run)); });
        else
            command = new CFunctionCommand(run);
        m_actions[spec.action] = std::make_unique<DataModel::Objects::CAction>(command, true);
        if (spec.name != nullptr)
            m_actions[spec.action]->GetActionInfo().SetName(spec.name);
    }
}

// Takes ownership of the command in either case: without a window it is deleted unrun and the
// result is false, so a caller that must have the work done has to do it itself then. Wrapping it
// in m_posted lets the destructor revoke it while it waits.
bool CAudioPluginSkinGUI::PostToWindow(Core::ICommand* command)
{
    if (!m_widget.IsCreated())
    {
        delete command;
        return false;
    }
    return m_widget.GetThreadInvoker().InvokeAsync(m_posted.Wrap(command, true), true);
}

// Undoes what ConnectNew set up, so each addition there needs its counterpart here. It reads
// m_connections, which must still hold the old connection, and checks each optional part for null,
// so it also works when nothing was connected.
void CAudioPluginSkinGUI::ReleaseConnection()
{
    if (IPresetsManager* presets = m_connections.GetPresetsManager())
    {
        presets->GetPresetChangedEvent().RemoveAllOf(&m_presetRefresher);
        if (Core::IEventProvider* loaded = presets->GetPresetLoadedEvent())
            loaded->RemoveAllOf(&m_presetLoadedCommand);
    }
    if (IAudioPluginModel* models = m_connections.GetAdditionalModels())
    {
        models->GetObjectChangedEvent().RemoveAllOf(&m_widget.GetModelChangeNotifier());
        models->GetFlaggedObjectChangedEvent().RemoveAllOf(&m_pluginEditCommand);
    }
    // The window and the skin go before the action factories, the undo and redo actions and the
    // MIDI proxy, since a loaded skin may still refer to those.
    if (m_widget.IsCreated())
        m_widget.DestroySystemObject();
    m_widget.UnloadSkin();
    AppEngine::CSkinModelFactory& registry = m_widget.GetFactory().GetElementsHandler().GetModelFactory();
    // The whole list of names is removed, including those for which ConnectNew got no factory.
    for (const std::string& name : GetPluginHostActionNames())
        registry.RemoveCustomActionFactory(name.c_str());
    registry.RemoveCustomActionFactory("LoadPresetFile");
    // The flag holds whether the timer really started. The timer is stopped with the old
    // connection's idle command, which is known only until Connect replaces the connections.
    if (m_idleRunning)
    {
        m_widget.GetTimerProvider().StopTimer(m_connections.GetIdleCommand(), false);
        m_idleRunning = false;
    }
    // The objects are moved out under the lock, so other threads find null from then on, but they
    // are destroyed when these locals go out of scope, after the lock has been released.
    std::unique_ptr<DataModel::Objects::CAction> redo;
    std::unique_ptr<DataModel::Objects::CAction> undo;
    std::unique_ptr<CConstMIDICCMessageTimerProxy> proxy;
    {
        Core::CScopedLock lock(m_lock);
        redo = std::move(m_redo);
        undo = std::move(m_undo);
        proxy = std::move(m_midiProxy);
    }
    DeleteSetupCommands();
    if (IConnectNotify* notify = m_connections.GetConnectNotify())
        notify->SetConnected(false);
}

// Runs on the thread that owns the plug-in's GUI; the lock guards the
// fields that other threads read, never the window or its timers.
void CAudioPluginSkinGUI::Connect(IPluginGUIConnections* connections)
{
    // Must come first: it needs the old connections to find the events, the timer command and the
    // notifier that it has to release.
    ReleaseConnection();
    {
        Core::CScopedLock lock(m_lock);
        // The interface's contents are copied into the controller's own object. Null leaves an
        // empty set of connections.
        m_connections = connections != nullptr ? CGUIConnections(*connections) : CGUIConnections();
    }
    m_widget.SetUndoHistory(m_connections.GetUndoHistory());
    if (connections != nullptr)
        ConnectNew();
    Core::CScopedLock lock(m_lock);
    if (CAudioPluginDefaultSettings* settings = m_connections.GetGlobalSettings())
    {
        // A configured skin counts only if its file exists. If it has been deleted, the path falls
        // back to the default skin file, which is not checked here.
        const std::string configured = settings->GetSkinFile().GetCString();
        m_chosenSkinPath = IsExistingFile(configured)
                               ? configured
                               : std::string(settings->GetDefaultSkinFile().GetCString());
    }
}

// Sets up each part that the plug-in provides and skips those that are null. New objects are made
// first and then stored in their fields under a short lock. Whatever is added here has to be
// undone in ReleaseConnection.
void CAudioPluginSkinGUI::ConnectNew()
{
    if (IAudioPluginModel* models = m_connections.GetAdditionalModels())
    {
        models->GetObjectChangedEvent().Connect(&m_widget.GetModelChangeNotifier());
        models->GetFlaggedObjectChangedEvent().Connect(&m_pluginEditCommand);
    }
    if (Serialization::IHistoryManager* history = m_connections.GetUndoHistory())
    {
        // An undo or redo step brings back a saved state: the changes it
        // makes are no edit, so the next gesture does not save them again
        // (which would drop the redo steps).
        const auto poster = [this](std::function<void()> step)
        {
            PostToWindow(new CFunctionCommand(
                [this, step]
                {
                    // Only the changes made by the step itself are forgotten: with 12 edits before
                    // and 15 after, 3 are dropped and the earlier 12 stay counted. If the count
                    // fell during the step, max gives 0 and nothing is dropped.
                    const int before = m_widget.GetEditCount();
                    step();
                    m_widget.ForgetEdits(std::max(0, m_widget.GetEditCount() - before));
                }));
        };
        auto undo = std::make_unique<CHistoryAction>(*history, false, poster);
        auto redo = std::make_unique<CHistoryAction>(*history, true, poster);
        Core::CScopedLock lock(m_lock);
        m_undo = std::move(undo);
        m_redo = std::move(redo);
    }
    if (IMIDIController* midi = m_connections.GetMIDIController())
    {
        auto proxy = std::make_unique<CConstMIDICCMessageTimerProxy>(midi->GetLastMessage(),
                                                                     m_widget.GetTimerProvider());
        Core::CScopedLock lock(m_lock);
        m_midiProxy = std::move(proxy);
    }
    if (IPresetsManager* presets = m_connections.GetPresetsManager())
    {
        presets->GetPresetChangedEvent().Connect(&m_presetRefresher);
        if (Core::IEventProvider* loaded = presets->GetPresetLoadedEvent())
            loaded->Connect(&m_presetLoadedCommand);
        // Called directly once, because a preset loaded before this point raised its event when
        // nobody here was listening.
        UpdateCurrentPresetInfo();
    }
    EnableSaveActions();
    AppEngine::ISkinUI& skin = m_widget.GetSkinUI();
    for (const CPluginHostActionFactory& entry : GetPluginHostActionFactories())
    {
        // A null result means that there is no factory to register for this entry.
        if (AppEngine::ICustomActionFactory* factory = entry.make(skin, &m_afterPresetChange, m_lock))
            AddCustomActionFactory(entry.name.c_str(), factory, true);
    }
    if (m_connections.GetPresetsManager() != nullptr)
        AddCustomActionFactory("LoadPresetFile", new CLoadPresetActionFactory(*this), true);
    // The result is kept so that ReleaseConnection stops the timer only if it was started.
    if (Core::ICommand* idle = m_connections.GetIdleCommand())
        m_idleRunning = m_widget.GetTimerProvider().StartTimer(kIdlePeriodMs, idle);
    const IAudioPluginDataPath* paths = m_connections.GetDataPaths();
    // The manual can be opened only if the plug-in names a file and that file exists at the time
    // of connecting.
    m_actions[kUserManual]->SetEnabled(paths != nullptr && IsExistingFile(paths->GetManualFilePath()));
    {
        Core::CScopedLock lock(m_lock);
        if (paths != nullptr)
            m_dataFolder = paths->GetDataFolderPath();
        SetAllowedFoldersFromDataPaths();
    }
    // The plug-in is told last, when its events, actions and folders are all in place.
    if (IConnectNotify* notify = m_connections.GetConnectNotify())
        notify->SetConnected(true);
}

// The saveState option governs all three save actions; plain Save also needs a path to save to.
// With the option on and no path, Save As is enabled and Save is not.
void CAudioPluginSkinGUI::EnableSaveActions()
{
    const bool presets = m_connections.GetOptions().saveState;
    m_actions[kSaveAs]->SetEnabled(presets);
    m_actions[kSave]->SetEnabled(presets && !m_saveTargetPath.empty());
    m_actions[kSaveAsUserDefault]->SetEnabled(presets);
    RefreshRevertEnabled();
}

// Gives up the window but keeps the plug-in's connection; dropping that as well takes
// Connect(nullptr). The host parent and the pending flags are cleared under the lock before the
// window is destroyed, so code that runs during the destruction already finds them reset.
void CAudioPluginSkinGUI::Detach()
{
    {
        Core::CScopedLock lock(m_lock);
        m_widget.GetSizeChangedEvent().RemoveAllOf(&m_sizeCommand);
        m_sizeListening = false;
        m_hostParent = nullptr;
        m_flags.sizeChangePending = false;
        m_flags.sizeNotificationsHeld = false;
        m_flags.reloadPosted = false;
    }
    if (m_widget.IsCreated())
        m_widget.DestroySystemObject();
}

// Called on the window's thread, or without a window, this switches the model off directly. From
// another thread it stops the proxy updates at once and posts the rest.
void CAudioPluginSkinGUI::DisableModel()
{
    if (m_widget.IsCreated() && !m_widget.GetThreadInvoker().IsCurrentThread())
    {
        // The posted command may run later, so the updates are stopped here already.
        // DisableSkinModel turns them on again, whether it runs from the queue or below after a
        // failed post.
        m_widget.GetSkinData().GetSkinModel().SetProxyUpdatesEnabled(false);
        if (PostToWindow(
                new Core::TCommand<CAudioPluginSkinGUI>(this, &CAudioPluginSkinGUI::DisableSkinModel)))
            return;
        // The window went meanwhile: the objects come back on here.
    }
    DisableSkinModel();
}

// The skin's model is switched without the controller's lock: its proxies
// notify under their own locks, and the listeners take the controller's.
void CAudioPluginSkinGUI::DisableSkinModel()
{
    AppEngine::CSkinModel& model = m_widget.GetSkinData().GetSkinModel();
    // The model is disabled before its proxies may update again; in the other order an update
    // could slip in while the model was still enabled.
    model.SetEnabled(false);
    model.SetProxyUpdatesEnabled(true);
}

void CAudioPluginSkinGUI::Refresh()
{
    // The conditions are tried from left to right: the thread is asked about only if there is a
    // window, and posting is tried only from another thread. If posting fails, the work is done
    // here.
    if (!m_widget.IsCreated() || m_widget.GetThreadInvoker().IsCurrentThread() ||
        !PostToWindow(
            new Core::TCommand<CAudioPluginSkinGUI>(this, &CAudioPluginSkinGUI::RefreshModelEnabled)))
    {
        RefreshModelEnabled();
    }
}

// Enabling refreshes the model's proxies, whose listeners take the lock: it
// runs outside the lock, so the lock is never taken under a proxy's.
void CAudioPluginSkinGUI::RefreshModelEnabled()
{
    // The window is looked up when this runs, not when it was posted, so a window destroyed in
    // between leaves the model disabled.
    m_widget.GetSkinData().GetSkinModel().SetEnabled(m_widget.IsCreated());
}

// ReleaseConnection removes only the names that the controller registers itself; factories added
// under other names are not touched by it.
bool CAudioPluginSkinGUI::AddCustomActionFactory(const char* name, AppEngine::ICustomActionFactory* factory,
                                                 bool owned)
{
    return m_widget.GetFactory().GetElementsHandler().GetModelFactory().AddCustomActionFactory(name, factory,
                                                                                               owned);
}

// A null or empty name is ignored and a null value is stored as an empty string. Setting a name
// again replaces its value in place, so there is one entry per name, in the order of first use.
void CAudioPluginSkinGUI::SetVariable(const char* name, const char* value)
{
    if (name == nullptr || *name == '\0')
        return;
    Core::CScopedLock lock(m_lock);
    const std::string text = value != nullptr ? value : "";
    for (auto& attribute : m_attributes)
    {
        if (attribute.first == name)
        {
            attribute.second = text;
            return;
        }
    }
    m_attributes.emplace_back(name, text);
}

// Rebuilds the folder lists from nothing, so without data paths no folder stays allowed. The data
// folder may be read, the user's folder read and written. The method does not lock by itself:
// ConnectNew calls it with m_lock held.
void CAudioPluginSkinGUI::SetAllowedFoldersFromDataPaths()
{
    m_baseFolders.Clear();
    const IAudioPluginDataPath* paths = m_connections.GetDataPaths();
    if (paths == nullptr)
        return;
    const std::string user = paths->GetUserDataFolderPath();
    m_baseFolders.AddReadFolder(paths->GetDataFolderPath());
    if (user.empty())
        return;
    m_baseFolders.AddReadFolder(user.c_str());
    m_baseFolders.AddWriteFolder(user.c_str());
    // Skins download into the user's folder.
    std::error_code error;
    // The overload with an error code does not throw. A failure to create the folder is ignored,
    // so connecting goes on without it.
    std::filesystem::create_directories(std::filesystem::path(user) / "Downloads", error);
}

// The flag is optional, so nothing happens for a plug-in that does not supply one.
void CAudioPluginSkinGUI::ClearUseGlobalInput()
{
    if (Core::TIValue<bool>* flag = m_connections.GetUseGlobalInputSettings())
        flag->SetValue(false);
}

void CAudioPluginSkinGUI::ClearUseGlobalOutput()
{
    if (Core::TIValue<bool>* flag = m_connections.GetUseGlobalOutputSettings())
        flag->SetValue(false);
}

void CAudioPluginSkinGUI::RunAfterPresetChange()
{
    m_widget.GetModelChangeNotifier().Execute();
    m_widget.GetChangeCounterIncrement().Execute();
}

// Reports each change as a change of state, but marks the preset modified only for a change made
// while the user holds a control, and not during a preset change or an undo or redo step.
void CAudioPluginSkinGUI::OnSkinModelChanged()
{
    Serialization::IHistoryManager* history = nullptr;
    bool changingPreset = false;
    {
        Core::CScopedLock lock(m_lock);
        history = m_connections.GetUndoHistory();
        changingPreset = m_changingPreset;
    }
    // Reached from the skin model's proxies under their locks: the history is
    // asked outside the controller's lock.
    bool unmarked = false;
    // The exchange stands last in the chain, so the flag is set only if all the other conditions
    // hold. It succeeds only when the flag was still false, so of several changes in a row just
    // the first one notifies.
    const bool notify = m_widget.GetSkinData().IsCaptured() && !changingPreset &&
                        (history == nullptr || !history->IsRestoring()) &&
                        m_presetModified.compare_exchange_strong(unmarked, true);
    if (notify)
    {
        m_presetModifiedChanged.Notify();
        RefreshRevertEnabled();
    }
    m_stateChanged.Notify();
}

// The skin widget is about to save an undo state for counted changes: those
// made since the last preset load mark the preset modified.
void CAudioPluginSkinGUI::OnUndoSnapshot()
{
    int countAtLoad = 0;
    bool changingPreset = false;
    {
        // The count noted at the last load is read and reset in one locked step, so it is used for
        // one snapshot only. If the load left 4 changes counted, a snapshot at 4 marks nothing,
        // while one at 6 finds 2 newer changes and marks the preset.
        Core::CScopedLock lock(m_lock);
        countAtLoad = m_changeCountAtLoad;
        changingPreset = m_changingPreset;
        m_changeCountAtLoad = 0;
    }
    bool unmarked = false;
    if (!changingPreset && m_widget.GetEditCount() > countAtLoad &&
        m_presetModified.compare_exchange_strong(unmarked, true))
    {
        m_presetModifiedChanged.Notify();
        RefreshRevertEnabled();
    }
}

// Counts the edit twice, in m_pluginEdits and in the widget's counter, so that OnGestureBegin can
// tell the plug-in's own edits from the other changes.
void CAudioPluginSkinGUI::OnPluginEdit()
{
    m_pluginEdits.fetch_add(1);
    m_widget.GetChangeCounterIncrement().Execute();
}

// Changes counted since the last gesture that no gesture made (host
// automation, mapped MIDI controllers) are no edit of the user's: they join
// the next edit's step, never make one of their own, and a gesture that
// changes nothing (the Redo button) saves no state that would drop the redo
// steps. The plug-in's own edits stay counted.
void CAudioPluginSkinGUI::OnGestureBegin()
{
    // With 5 changes counted and 2 of them the plug-in's own, 3 came from outside and are
    // forgotten, and 2 stay. The exchange reads and clears the counter in one step, so an edit
    // arriving at the same moment is not lost from it.
    const int outside = m_widget.GetEditCount() - m_pluginEdits.exchange(0);
    if (outside > 0)
        m_widget.ForgetEdits(outside);
}

// The gesture's end saved every change counted (or none was).
void CAudioPluginSkinGUI::OnGestureEnd()
{
    // Left uncleared, edits already saved would be subtracted again at the next gesture: with 2
    // old ones and 3 new outside changes, only 1 would be forgotten.
    m_pluginEdits.store(0);
}

// Saves an undo state later, on the window's thread. The check here avoids posting when there is
// no history or a restore is running, and the command checks again because either may have changed
// by the time it runs.
void CAudioPluginSkinGUI::PostUndoSnapshot()
{
    {
        Core::CScopedLock lock(m_lock);
        Serialization::IHistoryManager* history = m_connections.GetUndoHistory();
        if (history == nullptr || history->IsRestoring())
            return;
    }
    PostToWindow(new CFunctionCommand(
        [this]
        {
            // The history is fetched anew and not captured, since another Connect may have
            // replaced it while the command waited. The lock covers the fetch only; SaveState runs
            // without it.
            Serialization::IHistoryManager* current = nullptr;
            {
                Core::CScopedLock lock(m_lock);
                current = m_connections.GetUndoHistory();
            }
            if (current != nullptr && !current->IsRestoring())
                current->SaveState();
        }));
}

// Returns a copy made under the lock; a reference would be read after the lock had been released.
std::string CAudioPluginSkinGUI::GetChosenSkinPath() const
{
    Core::CScopedLock lock(m_lock);
    return m_chosenSkinPath;
}

bool CAudioPluginSkinGUI::IsUsingDefaultSkin() const
{
    Core::CScopedLock lock(m_lock);
    return m_useDefaultSkin;
}

double CAudioPluginSkinGUI::GetSkinZoom() const
{
    Core::CScopedLock lock(m_lock);
    return m_skinZoom;
}
} // namespace Orvik::Audio::Plugin
