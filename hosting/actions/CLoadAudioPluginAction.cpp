/*
 * Keeps one hosted plug-in and the skin parameters that describe it in step. OnPluginChanged is
 * the centre: it compares the property's value with the held item, detaches the old plug-in, takes
 * a reference on the new one, attaches listeners and mappings, then updates name, error, loaded
 * and editor state. The hosted parameters' events feed a gesture count and a changed flag, from
 * which the change command is run on the GUI thread. While the "alive" parameter is 0, mapping is
 * put off until OnAliveChanged makes up for it.
 */
#include "hosting/actions/CLoadAudioPluginAction.h"

#include "hosting/IAudioPluginPropertyValue.h"
#include "hosting/actions/CLoadAudioPluginActionListeners.h"
#include "hosting/actions/CPluginEditorWindow.h"
#include "hosting/actions/CSharedFolderMenu.h"

#include "datamodel/objects/CCustomPropertyDelayLoadHandler.h"
#include "datamodel/objects/IDelayLoadedValue.h"
#include "datamodel/serialization/MetaDataFlags.h"
#include "foundation/core/CScopedLock.h"
#include "foundation/core/IEventProvider.h"
#include "gui/IWidget.h"
#include "gui/dragdrop/IClipboardDataProvider.h"
#include "gui/dragdrop/IClipboardDataReceiver.h"
#include "plugin/IAudioPlugin.h"
#include "plugin/IAudioProcessor.h"
#include "system/IThreadInvoker.h"
#include "system/ITimerProvider.h"

#include <algorithm>

namespace Orvik::Audio::PluginHost
{
namespace
{
// Used for processors that offer no bypass event; see AttachPlugin.
constexpr int kBypassPollPeriodMs = 100;

// Gives null both for a missing property and for a value that does not offer the interface, so
// callers need one check.
const IAudioPluginPropertyValue* SlotValueOf(const DataModel::IConstCaptureCustomProperty* property)
{
    return property != nullptr
               ? static_cast<const IAudioPluginPropertyValue*>(
                     property->GetValue().GetInterface(Runtime::TTypeIdentity<IAudioPluginPropertyValue>::Id))
               : nullptr;
}

bool IsLoadingLater(const IAudioPluginPropertyValue& value)
{
    const auto* delayed = static_cast<const DataModel::Objects::IDelayLoadedValue*>(
        value.GetInterface(Runtime::TTypeIdentity<DataModel::Objects::IDelayLoadedValue>::Id));
    return delayed != nullptr && delayed->IsLoading();
}
} // namespace

CLoadAudioPluginAction::CLoadAudioPluginAction(Core::ILock* guiLock, Core::ICommand* changeCommand)
    : m_guiLock(guiLock), m_changeCommand(changeCommand)
{
    m_loadSaveFileString.SetValue("");
}

CLoadAudioPluginAction::~CLoadAudioPluginAction()
{
    // The skin disconnects its actions before it deletes them; an action
    // deleted while connected lets go of the skin's events all the same.
    Disconnect();
    delete m_saveObjectAction;
    m_directoryMenu.reset();
    delete m_loadObjectAction;
}

Core::IMessageLog* CLoadAudioPluginAction::SetMessageLog(Core::IMessageLog* log)
{
    for (AppEngine::ICustomAction* action : {m_saveObjectAction, m_loadObjectAction})
    {
        // The sub-actions are null until SetObjectActions is called.
        if (action != nullptr)
        {
            action->SetMessageLog(log);
        }
    }
    return CBaseCustomAction::SetMessageLog(log);
}

void CLoadAudioPluginAction::SetObjectActions(AppEngine::ICustomAction* saveAction,
                                              AppEngine::ICustomAction* loadAction)
{
    // Ownership passes to this action and the previous pair is deleted first, so the arguments
    // must not be the pair already held.
    delete m_saveObjectAction;
    delete m_loadObjectAction;
    m_saveObjectAction = saveAction;
    m_loadObjectAction = loadAction;
}

void CLoadAudioPluginAction::SetFolderMenu(std::shared_ptr<CSharedFolderMenu> menu)
{
    m_directoryMenu = std::move(menu);
}

Plugin::IAudioPlugin* CLoadAudioPluginAction::GetRunningPlugin() const
{
    // Reads the item this action holds a reference on, which can differ from GetPropertyPlugin
    // while the property already has a new value and OnPluginChanged has not yet followed it.
    return m_pluginItem != nullptr ? m_pluginItem->Get() : nullptr;
}

Plugin::IAudioProcessor* CLoadAudioPluginAction::GetRunningProcessor() const
{
    Plugin::IAudioPlugin* plugin = GetRunningPlugin();
    return plugin != nullptr ? &plugin->GetProcessor() : nullptr;
}

Plugin::IAudioPlugin* CLoadAudioPluginAction::GetPropertyPlugin() const
{
    const IAudioPluginPropertyValue* value = SlotValueOf(m_pluginPropertyView);
    Core::IRefCountItem<Plugin::IAudioPlugin*>* item = value != nullptr ? value->GetPlugin() : nullptr;
    return item != nullptr ? item->Get() : nullptr;
}

bool CLoadAudioPluginAction::IsAlive() const
{
    // A skin without the parameter counts as alive.
    return m_aliveParam == nullptr || m_aliveParam->GetValue() != 0.0;
}

void CLoadAudioPluginAction::SetParam(DataModel::ICaptureParam* param, double value)
{
    if (param != nullptr)
    {
        param->BeginCapture();
        param->SetValue(value);
        param->EndCapture();
    }
}

void CLoadAudioPluginAction::SetString(DataModel::ICaptureString* string, const char* text)
{
    if (string != nullptr)
    {
        string->BeginCapture();
        string->SetValue(text);
        string->EndCapture();
    }
}

// Change notification: the hosted parameters fire on any thread; the counters
// are kept under the state lock, which is never held while a command runs.
void CLoadAudioPluginAction::OnGestureBegin()
{
    const Core::CScopedLock lock(m_stateLock);
    ++m_pendingGestureCount;
}

void CLoadAudioPluginAction::OnParamChanged()
{
    {
        const Core::CScopedLock lock(m_stateLock);
        // Only the change that raises the flag sends a notification. Later ones return here until
        // CommitChange or DetachPlugin lowers it, so a burst of 200 values during one drag posts
        // one command.
        if (m_stateChanged)
        {
            return;
        }
        m_stateChanged = true;
    }
    // Outside the lock, because on the GUI thread the command runs right here.
    RunOnGUIThread(m_notifyChangeCommand);
}

void CLoadAudioPluginAction::OnGestureEnd()
{
    int pending = 0;
    {
        const Core::CScopedLock lock(m_stateLock);
        // A listener attached in the middle of a gesture hears an end without its begin; the clamp
        // keeps the count at 0 instead of -1, which would hide the next gesture.
        m_pendingGestureCount = std::max(m_pendingGestureCount - 1, 0);
        pending = m_pendingGestureCount;
    }
    // With two overlapping gestures the first end leaves 1 and does nothing; the second reaches 0
    // and asks for the commit.
    if (pending == 0 && m_trackUndo.load())
    {
        RunOnGUIThread(m_commitChangeCommand);
    }
}

void CLoadAudioPluginAction::NotifyChange()
{
    if (m_changeCommand != nullptr)
    {
        m_changeCommand->Execute();
    }
}

void CLoadAudioPluginAction::CommitChange()
{
    if (!m_trackUndo.load())
    {
        return;
    }
    bool commit = false;
    {
        const Core::CScopedLock lock(m_stateLock);
        // The count is checked again because a posted command may run after another gesture has
        // begun.
        commit = m_pendingGestureCount == 0 && m_stateChanged;
        m_stateChanged = false;
    }
    if (commit && m_changeCommand != nullptr)
    {
        if (m_guiLock != nullptr)
        {
            const Core::CScopedLock lock(*m_guiLock);
            m_changeCommand->Execute();
        }
        else
        {
            m_changeCommand->Execute();
        }
    }
}

void CLoadAudioPluginAction::RunOnGUIThread(Core::ICommand& command)
{
    // Loaded once, so the null check and the calls below use the same pointer even if another
    // thread changes the member. Without an invoker the command is dropped.
    System::IThreadInvoker* invoker = m_guiInvoker.load();
    if (invoker == nullptr)
    {
        return;
    }
    if (invoker->IsCurrentThread())
    {
        command.Execute();
    }
    else
    {
        invoker->InvokeAsync(&command, false);
    }
}

void CLoadAudioPluginAction::OnTrackUndoChanged()
{
    if (m_trackUndoParam != nullptr)
    {
        // Copied into an atomic because OnGestureEnd reads it on whatever thread the plug-in
        // notifies from.
        m_trackUndo.store(m_trackUndoParam->GetValue() != 0.0);
    }
}

void CLoadAudioPluginAction::OnAliveChanged()
{
    if (m_aliveParam == nullptr)
    {
        return;
    }
    const bool alive = m_aliveParam->GetValue() != 0.0;
    if (m_editorWindow != nullptr && alive)
    {
        // Placed before it is shown, so that the window does not appear at its old position first.
        ApplyEditorPosition();
        // Without a show-editor parameter the window shows again as it was.
        m_editorWindow->SetVisible(m_showEditorParam == nullptr || !m_editorSyncEnabled ||
                                   m_showEditorParam->GetValue() != 0.0);
    }
    for (CMappedParameter* mapped : m_mappedParameters)
    {
        mapped->SetEnabled(alive);
    }
    // Set by AttachPlugin when a plug-in arrived while the skin was not alive; the mapping it
    // skipped is made now.
    if (m_remapPending && alive)
    {
        m_remapPending = false;
        ConnectMappedParameters();
    }
}

void CLoadAudioPluginAction::OnBypassParamChanged()
{
    if (Plugin::IAudioProcessor* processor = GetRunningProcessor();
        processor != nullptr && m_pluginBypassParam)
    {
        processor->SetBypass(m_pluginBypassParam->GetValue() != 0.0);
    }
}

void CLoadAudioPluginAction::OnProcessorBypassChanged()
{
    RunOnGUIThread(m_syncBypassParamCommand);
}

void CLoadAudioPluginAction::SyncBypassParam()
{
    // PollBypass does not look at "alive" itself, so the check is made here.
    if (m_pluginBypassParam != nullptr && IsAlive())
    {
        PollBypass();
    }
}

void CLoadAudioPluginAction::PollBypass()
{
    Plugin::IAudioProcessor* processor = GetRunningProcessor();
    if (m_pluginBypassParam != nullptr && processor != nullptr)
    {
        m_pluginBypassParam->SetValue(processor->IsBypassed() ? 1.0 : 0.0);
    }
}

void CLoadAudioPluginAction::OnFileChosen()
{
    if (m_directoryMenu == nullptr || m_loadObjectAction == nullptr)
    {
        return;
    }
    OnLoadSaveFileChosen();
}

void CLoadAudioPluginAction::OnDelayedLoadDone()
{
    // A shown editor means the plug-in runs, so there is no load error to report.
    if (!IsEditorShown())
    {
        ReportLoadError(true, true);
    }
}

void CLoadAudioPluginAction::OnEditorClosed()
{
    if (m_showEditorParam == nullptr)
    {
        return;
    }
    // Sync is off while the parameter is written, marking the write as the action's own. The
    // earlier value is restored rather than true, so a caller that had already switched it off
    // keeps it off.
    const bool sync = m_editorSyncEnabled;
    m_editorSyncEnabled = false;
    if (m_guiLock != nullptr)
    {
        m_guiLock->Lock();
    }
    SetParam(m_showEditorParam, 0.0);
    if (m_guiLock != nullptr)
    {
        m_guiLock->Unlock();
    }
    m_editorSyncEnabled = sync;
}

// The reload handler: follows a new plug-in value in the property.
void CLoadAudioPluginAction::OnPluginChanged()
{
    // Read before anything is released, since the window may be gone by the time the new plug-in's
    // editor is to be shown.
    const bool wasShown =
        m_showEditorParam != nullptr ? m_showEditorParam->GetValue() != 0.0 : IsEditorShown();
    const IAudioPluginPropertyValue* value = SlotValueOf(m_pluginPropertyView);
    Core::IRefCountItem<Plugin::IAudioPlugin*>* item = value != nullptr ? value->GetPlugin() : nullptr;
    // The same holder means the same instance, so listeners and editor stay. Two nulls do not stop
    // here: an empty slot still goes on to update the error and loaded parameters.
    if (m_pluginItem != nullptr && item == m_pluginItem)
    {
        return;
    }
    m_presetFileFolder.clear();
    if (m_pluginItem != nullptr)
    {
        if (m_pluginPropertyView != nullptr && item == nullptr)
        {
            ReleaseEditorWindow();
        }
        else if (m_editorWindow != nullptr)
        {
            // The window stays for the next plug-in; the editor goes with
            // its plug-in.
            m_editorWindow->OpenEditor(nullptr, nullptr, nullptr, false);
        }
        DetachPlugin();
    }
    if (item != nullptr)
    {
        // This reference keeps the plug-in alive even after the property lets go of its value;
        // DetachPlugin releases it.
        item->AddRef();
        m_pluginItem = item;
    }
    Plugin::IAudioProcessor* processor = GetRunningProcessor();
    if (processor == nullptr)
    {
        if (m_pluginPropertyView != nullptr && m_pluginErrorParam != nullptr)
        {
            // An error is a value that is set, has no running plug-in and is not still loading. An
            // empty property or a pending load writes 0.
            m_pluginErrorParam->SetValue(value != nullptr && !IsLoadingLater(*value) ? 1.0 : 0.0);
        }
        // An empty slot has nothing to bypass, so a bypass left on is switched off.
        if (m_pluginBypassParam != nullptr && IsAlive() && m_pluginBypassParam->GetValue() != 0.0)
        {
            SetParam(m_pluginBypassParam, 0.0);
        }
    }
    else
    {
        AttachPlugin();
    }
    UpdatePluginName();
    if (m_pluginLoadedParam != nullptr)
    {
        // Written after attaching, so whoever reacts to it finds listeners and name already in
        // place.
        m_pluginLoadedParam->SetValue(processor != nullptr ? 1.0 : 0.0);
    }
    if (processor != nullptr)
    {
        ShowPluginEditor(wasShown, false);
    }
}

void CLoadAudioPluginAction::AttachPlugin()
{
    // Needs a running processor: the pointer is not checked here, and OnPluginChanged calls this
    // only after checking it.
    Plugin::IAudioProcessor& processor = *GetRunningProcessor();
    Plugin::IAudioProcessor::CParams& params = processor.GetParams();
    for (int i = 0; i < params.GetCount(); ++i)
    {
        DataModel::ICaptureParam* param = params.GetAt(i);
        if (param == nullptr)
        {
            continue;
        }
        // The plug-in may edit on its own thread meanwhile: with the end heard
        // before the begin, no gesture whose begin was counted goes unended.
        param->GetEndCaptureEvent().AddListener(&m_gestureEndCommand);
        // Changes of parameters that are not persistent do not mark the state as changed, though
        // their gestures are counted.
        if (DataModel::IsPersistent(&param->GetInfo()))
        {
            param->GetValueChangedEvent().AddListener(&m_paramChangedCommand);
        }
        param->GetBeginCaptureEvent().AddListener(&m_gestureBeginCommand);
    }
    if (m_pluginErrorParam != nullptr)
    {
        m_pluginErrorParam->SetValue(0.0);
    }
    if (m_pluginBypassParam != nullptr && IsAlive())
    {
        // On attaching, the plug-in's own bypass state wins over the value the skin parameter had.
        SetParam(m_pluginBypassParam, processor.IsBypassed() ? 1.0 : 0.0);
    }
    if (Core::IEventProvider* bypassChanged = processor.GetBypassChangedEvent())
    {
        bypassChanged->AddListener(&m_processorBypassChangedCommand);
    }
    else if (m_skinWidget != nullptr && m_pluginBypassParam != nullptr && m_bypassPollCommand == nullptr)
    {
        auto* poll = new Core::TCommand<CLoadAudioPluginAction>(this, &CLoadAudioPluginAction::PollBypass);
        if (m_skinWidget->GetTimerProvider().StartTimer(kBypassPollPeriodMs, poll))
        {
            m_bypassPollCommand = poll;
        }
        else
        {
            // The timer was refused, so the command still belongs to this method.
            delete poll;
        }
    }
    if (m_learnMode)
    {
        CreateLearners();
    }
    if (IsAlive())
    {
        ConnectMappedParameters();
    }
    else
    {
        DeleteMappedParameters();
        // Mappings of the previous plug-in are dropped at once; the new ones wait for
        // OnAliveChanged.
        m_remapPending = true;
    }
}

void CLoadAudioPluginAction::DetachPlugin()
{
    // Learners, mappings and the generic editor depend on the plug-in, so they go while its
    // reference is still held. The release further down may be the last one and destroy it.
    m_learnMode = false;
    DeleteLearners();
    DeleteMappedParameters();
    ReleaseGenericEditor();
    if (Plugin::IAudioProcessor* processor = GetRunningProcessor())
    {
        Plugin::IAudioProcessor::CParams& params = processor->GetParams();
        for (int i = 0; i < params.GetCount(); ++i)
        {
            if (DataModel::ICaptureParam* param = params.GetAt(i))
            {
                // The reverse of the attach order: begins are no longer counted before the ends
                // stop being heard.
                param->GetBeginCaptureEvent().RemoveAllOf(&m_gestureBeginCommand);
                param->GetValueChangedEvent().RemoveAllOf(&m_paramChangedCommand);
                param->GetEndCaptureEvent().RemoveAllOf(&m_gestureEndCommand);
            }
        }
        if (Core::IEventProvider* bypassChanged = processor->GetBypassChangedEvent())
        {
            bypassChanged->RemoveAllOf(&m_processorBypassChangedCommand);
        }
    }
    if (m_bypassPollCommand != nullptr && m_skinWidget != nullptr)
    {
        m_skinWidget->GetTimerProvider().StopTimer(m_bypassPollCommand, true);
        // Cleared so that the next AttachPlugin can start a timer again.
        m_bypassPollCommand = nullptr;
    }
    if (m_pluginItem != nullptr)
    {
        m_pluginItem->Release();
        m_pluginItem = nullptr;
    }
    // A gesture cut off by the detach never reports its end. Left at 1, the count would go to 2
    // and back to 1 with the next plug-in's first gesture, never reaching the 0 that a commit
    // needs.
    const Core::CScopedLock lock(m_stateLock);
    m_stateChanged = false;
    m_pendingGestureCount = 0;
}
} // namespace Orvik::Audio::PluginHost
