/*
 * Ties the action to a model and lets go of it again. Connect looks up objects by configured or
 * fixed ids, keeps plain pointers to them, adds its commands as listeners and runs some handlers
 * once by hand, since a listener hears only later changes. Disconnect removes the listeners while
 * the pointers still lead to their sources, then drops the window, the plug-in and the invoker.
 * Connect starts with Disconnect, so it can run again on another model.
 */
#include "hosting/TypedObjectLookups.h"
#include "hosting/actions/ActionAttributes.h"
#include "hosting/actions/CLoadAudioPluginActionListeners.h"
#include "hosting/actions/CModelObjectsView.h"

#include "skin/app/CObjectDataProvider.h"
#include "skin/app/gui_actions/CObjectDataReceiver.h"
#include "skin/model/IAppModelConnect.h"

#include "datamodel/objects/CCustomPropertyDelayLoadHandler.h"
#include "foundation/core/IEventProvider.h"
#include "gui/IWidget.h"

namespace Orvik::Audio::PluginHost
{
namespace
{
constexpr const char* kLookupKind = "object";
constexpr const char* kSlotExtraDataName = "AudioPluginExtraData";

// A null source is skipped, so optional objects can be passed without a test.
template <class T> void ListenTo(T* source, Core::ICommand& command)
{
    if (source != nullptr)
    {
        source->GetValueChangedEvent().AddListener(&command);
    }
}

template <class T> void StopListening(T* source, Core::ICommand& command)
{
    if (source != nullptr)
    {
        source->GetValueChangedEvent().RemoveAllOf(&command);
    }
}
} // namespace

// False means that a required object is missing or a nested action failed to connect. What was
// found stays connected even then, until Disconnect.
bool CLoadAudioPluginAction::Connect(AppEngine::IAppModelConnect& model)
{
    // Without this, listeners would be added twice and the mapping lists, which are filled by
    // appending, would grow with each call.
    Disconnect();
    const CModelObjectsView objects(model);
    Core::IMessageLog* log = GetMessageLog();
    const CConfiguration& c = m_config;
    m_guiInvoker.store(model.GetThreadInvoker());
    // The writable property is found apart from the read-only view. Of the two, only the view is
    // required for success; without the writable one PastePlugin does nothing.
    if (Runtime::IDynamicObject* object = objects.Find(c.pluginPropertyId.c_str()))
    {
        m_pluginProperty = static_cast<DataModel::ICaptureCustomProperty*>(
            object->GetInterface(Runtime::TTypeIdentity<DataModel::ICaptureCustomProperty>::Id));
    }
    m_pluginPropertyView =
        FindConstCustomPropertyCapture(objects, c.pluginPropertyId.c_str(), log, kLookupKind);
    // The handler is given the invoker, so that has to be stored earlier. A new handler has no
    // listeners, hence the line after it.
    m_pluginPropertyLoadHandler = std::make_unique<DataModel::Objects::CCustomPropertyDelayLoadHandler>(
        m_pluginProperty, m_guiInvoker.load());
    m_pluginPropertyLoadHandler->GetLoadedEvent().AddListener(&m_delayedLoadCommand);
    // -1 means not set. An index set earlier is kept, also over a reconnect, because Disconnect
    // does not reset it.
    if (m_pluginMappingIndex == -1)
    {
        m_pluginMappingIndex = MappingIndexFromPropertyId(c.pluginPropertyId);
    }
    m_sampleRateParam = FindConstParamCapture(objects, c.sampleRateParamId.c_str(), log, kLookupKind);
    m_maxBlockSizeParam = FindConstParamCapture(objects, c.maxBlockSizeParamId.c_str(), log, kLookupKind);
    m_connectedInputsParam = FindConstParamCapture(objects, "dsp.connected_inputs_count", log, kLookupKind);
    m_connectedOutputsParam = FindConstParamCapture(objects, "dsp.connected_outputs_count", log, kLookupKind);
    m_inputBussesParam = FindConstParamCapture(objects, "dsp.input_busses_count", log, kLookupKind);
    m_outputBussesParam = FindConstParamCapture(objects, "dsp.output_busses_count", log, kLookupKind);
    m_aliveParam = FindConstParamCapture(objects, "alive", log, kLookupKind);
    m_skinWidget = FindWidget(objects, "orvikUI.widget", log, kLookupKind);
    m_globalObjectsFactory = FindNamedObjectsFactory(objects, "global", log, kLookupKind);
    // Looked up without a log, so a model without zoom goes unreported; GetEditor then uses 1.0.
    m_zoomParam = FindConstParamCapture(objects, "gui.zoom", nullptr, kLookupKind);
    // An empty id means that the option is not configured: it gives null without a lookup and so
    // without a log entry.
    const auto param = [&](const std::string& id)
    { return id.empty() ? nullptr : FindParamCapture(objects, id.c_str(), log, kLookupKind); };
    const auto string = [&](const std::string& id)
    { return id.empty() ? nullptr : FindStringCapture(objects, id.c_str(), log, kLookupKind); };
    const auto property = [&](const std::string& id)
    { return id.empty() ? nullptr : FindCustomPropertyCapture(objects, id.c_str(), log, kLookupKind); };
    m_pluginNameString = string(c.pluginNameStringId);
    m_pluginCustomNameString = string(c.pluginCustomNameStringId);
    m_pluginErrorParam = param(c.pluginErrorParamId);
    m_pluginLoadedParam = param(c.pluginLoadedParamId);
    m_pluginBypassParam = param(c.pluginBypassParamId);
    m_showEditorParam = param(c.showEditorParamId);
    m_editorHPositionParam = param(c.editorHPositionParamId);
    m_editorVPositionParam = param(c.editorVPositionParamId);
    m_trackUndoParam = param(c.trackUndoParamId);
    // The test is needed here because the suffix would turn an empty id into ".r", which gets past
    // the check in param. An id "slot.color" gives "slot.color.r", "slot.color.g" and
    // "slot.color.b".
    if (!c.pluginColorId.empty())
    {
        m_colorRedParam = param(c.pluginColorId + ".r");
        m_colorGreenParam = param(c.pluginColorId + ".g");
        m_colorBlueParam = param(c.pluginColorId + ".b");
    }
    m_alwaysOnTopParam = c.alwaysOnTopParamId.empty()
                             ? nullptr
                             : FindConstParamCapture(objects, c.alwaysOnTopParamId.c_str(), log, kLookupKind);
    m_vstPathString = string(c.vstPathStringId);
    m_paramMappingProperty = property(c.paramMappingPropertyId);
    m_midiRoutingProperty = property(c.midiRoutingPropertyId);
    m_messageString = string(c.messageStringId);
    // The result is added whatever it is, so position i in each list matches id i in the
    // configuration.
    for (const std::string& id : c.mappingParamIds)
    {
        m_mappingParams.push_back(FindParamCapture(objects, id.c_str(), log, kLookupKind));
    }
    for (const std::string& id : c.mappingParamNameStringIds)
    {
        m_mappingParamNameStrings.push_back(FindStringCapture(objects, id.c_str(), log, kLookupKind));
    }
    for (const std::string& id : c.mappingEnabledParamIds)
    {
        m_mappingEnabledParams.push_back(FindParamCapture(objects, id.c_str(), log, kLookupKind));
    }

    // The handlers run only after all the lookups above, since they can use members that are set
    // there.
    if (m_pluginPropertyView != nullptr)
    {
        ListenTo(m_pluginPropertyView, m_pluginChangedCommand);
        OnPluginChanged();
    }
    if (m_paramMappingProperty != nullptr)
    {
        ListenTo(m_paramMappingProperty, m_mappingChangedCommand);
        OnMappingChanged();
    }
    if (m_pluginCustomNameString != nullptr)
    {
        ListenTo(m_pluginCustomNameString, m_nameChangedCommand);
        UpdatePluginName();
    }
    ListenTo(m_aliveParam, m_aliveChangedCommand);
    ListenTo(m_trackUndoParam, m_trackUndoChangedCommand);
    // A skin restored with undo tracking off starts without it.
    OnTrackUndoChanged();
    ListenTo(m_pluginBypassParam, m_bypassParamChangedCommand);
    ListenTo(m_showEditorParam, m_showEditorChangedCommand);
    ListenTo(m_editorHPositionParam, m_editorPositionChangedCommand);
    ListenTo(m_editorVPositionParam, m_editorPositionChangedCommand);
    if (m_skinWidget != nullptr)
    {
        m_skinWidget->GetTopLevelChangedEvent().AddListener(&m_topLevelChangedCommand);
        m_skinWidget->GetCreatedEvent().AddListener(&m_widgetShownCommand);
        m_skinWidget->GetDestroyedEvent().AddListener(&m_widgetHiddenCommand);
    }

    bool ok = true;
    if (m_saveObjectAction != nullptr)
    {
        ok = m_saveObjectAction->Connect(model);
    }
    if (m_loadObjectAction != nullptr)
    {
        // Connect stands left of &&, so the load action is connected even when the save action
        // failed.
        ok = m_loadObjectAction->Connect(model) && ok;
    }
    if (!c.copyPasteExtraObjectId.empty())
    {
        if (Runtime::IDynamicObject* extra = objects.Find(c.copyPasteExtraObjectId.c_str()))
        {
            // Provider and receiver get the same object and data name, so what one puts on the
            // clipboard the other can take back.
            m_extraDataProvider =
                std::make_unique<AppEngine::CObjectDataProvider>(*extra, "", kSlotExtraDataName);
            m_extraDataReceiver = std::make_unique<AppEngine::GUIActions::CObjectDataReceiver>(
                *extra, "", kSlotExtraDataName, nullptr);
        }
    }
    m_captureAsImpulseAction.SetPluginPropertyName(c.pluginPropertyId.c_str());
    m_captureAsImpulseAction.SetSampleRateName(c.sampleRateParamId.c_str());
    m_captureAsImpulseAction.SetBlockSizeName(c.maxBlockSizeParamId.c_str());
    const bool captureConnected = m_captureAsImpulseAction.Connect(objects);
    return m_pluginPropertyView != nullptr && m_sampleRateParam != nullptr && m_aliveParam != nullptr && ok &&
           captureConnected;
}

void CLoadAudioPluginAction::Disconnect()
{
    if (m_skinWidget != nullptr)
    {
        m_skinWidget->GetTopLevelChangedEvent().RemoveAllOf(&m_topLevelChangedCommand);
        m_skinWidget->GetCreatedEvent().RemoveAllOf(&m_widgetShownCommand);
        m_skinWidget->GetDestroyedEvent().RemoveAllOf(&m_widgetHiddenCommand);
    }
    // Both pointers are kept, so that the next Connect can use the same actions.
    for (AppEngine::ICustomAction* action : {m_saveObjectAction, m_loadObjectAction})
    {
        if (action != nullptr)
        {
            action->Disconnect();
        }
    }
    m_captureAsImpulseAction.Disconnect();
    m_extraDataProvider.reset();
    m_extraDataReceiver.reset();
    // This must come before the pointers are cleared: StopListening skips a null source, and the
    // command would stay registered with the model.
    StopListening(m_pluginPropertyView, m_pluginChangedCommand);
    StopListening(m_paramMappingProperty, m_mappingChangedCommand);
    StopListening(m_pluginCustomNameString, m_nameChangedCommand);
    StopListening(m_trackUndoParam, m_trackUndoChangedCommand);
    StopListening(m_pluginBypassParam, m_bypassParamChangedCommand);
    StopListening(m_showEditorParam, m_showEditorChangedCommand);
    StopListening(m_editorHPositionParam, m_editorPositionChangedCommand);
    StopListening(m_editorVPositionParam, m_editorPositionChangedCommand);
    StopListening(m_aliveParam, m_aliveChangedCommand);
    // The dialog edits the custom name string, so it goes while that is still there.
    ReleaseNameEditDialog();
    // The handler was built with the property and the invoker and goes before either is cleared.
    m_pluginPropertyLoadHandler.reset();
    m_pluginProperty = nullptr;
    m_pluginPropertyView = nullptr;
    m_pluginErrorParam = nullptr;
    m_pluginLoadedParam = nullptr;
    m_pluginBypassParam = nullptr;
    m_showEditorParam = nullptr;
    m_trackUndoParam = nullptr;
    m_alwaysOnTopParam = nullptr;
    // With the position and show-editor pointers already null, ReleaseEditorWindow cannot write
    // its reset values into the model, so the stored position outlasts a disconnect.
    m_editorHPositionParam = nullptr;
    m_editorVPositionParam = nullptr;
    m_colorRedParam = nullptr;
    m_colorGreenParam = nullptr;
    m_colorBlueParam = nullptr;
    m_paramMappingProperty = nullptr;
    m_midiRoutingProperty = nullptr;
    m_aliveParam = nullptr;
    m_sampleRateParam = nullptr;
    m_zoomParam = nullptr;
    m_maxBlockSizeParam = nullptr;
    m_connectedInputsParam = nullptr;
    m_connectedOutputsParam = nullptr;
    m_inputBussesParam = nullptr;
    m_outputBussesParam = nullptr;
    // The window may show the plug-in's editor, so it goes before the plug-in is detached and
    // before the widget pointer is cleared.
    ReleaseEditorWindow();
    // Listeners still deleted through the invoker go before it is forgotten.
    DetachPlugin();
    m_guiInvoker.store(nullptr);
    m_pluginNameString = nullptr;
    m_pluginCustomNameString = nullptr;
    m_vstPathString = nullptr;
    m_messageString = nullptr;
    m_skinWidget = nullptr;
    m_mappingParams.clear();
    m_mappingParamNameStrings.clear();
    m_mappingEnabledParams.clear();
}
} // namespace Orvik::Audio::PluginHost
