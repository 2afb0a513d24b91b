/*
 * Turns a text into the value of a hosted plug-in's parameter and stores it in a parameter of the
 * application's own model. Connect finds the plug-in, the parameter index, the target parameter
 * and the text by their ids, and Execute needs all four. With sync set, a change of plug-in, index
 * or text runs Execute, which also writes the resulting text back, and gestures on the text become
 * gestures on the target parameter.
 */
#include "hosting/actions/CPluginParameterStringToValueAction.h"

#include "hosting/actions/FindModelCapture.h"
#include "hosting/actions/HostedParameters.h"

#include "datamodel/objects/IConstParamInfo.h"
#include "datamodel/objects/IParamPositionMapper.h"
#include "datamodel/objects/IParamValueToText.h"
#include "plugin/IAudioPlugin.h"
#include "plugin/IAudioProcessor.h"

namespace Orvik::Audio::PluginHost
{
CPluginParameterStringToValueAction::CPluginParameterStringToValueAction(SPluginParameterTextIds ids)
    : m_ids(std::move(ids))
{
}

CPluginParameterStringToValueAction::~CPluginParameterStringToValueAction()
{
    Disconnect();
}

// Disconnecting first keeps a second Connect from adding the listeners twice. On false, the
// captures that were found stay attached until Disconnect, but Execute does nothing.
bool CPluginParameterStringToValueAction::Connect(AppEngine::IAppModelConnect& model)
{
    Disconnect();
    m_plugin = FindModelCapture<DataModel::IConstCaptureCustomProperty>(model, m_ids.pluginPropertyId,
                                                                        GetMessageLog());
    m_index = FindModelCapture<DataModel::IConstCaptureParam>(model, m_ids.indexParamId, GetMessageLog());
    m_position = FindModelCapture<DataModel::ICaptureParam>(model, m_ids.positionParamId, GetMessageLog());
    m_value = FindModelCapture<DataModel::ICaptureString>(model, m_ids.valueStringId, GetMessageLog());
    // m_position is not among the inputs, so a change made to it elsewhere does not start the
    // action.
    for (Core::IValueChangedEventProvider* input : {static_cast<Core::IValueChangedEventProvider*>(m_plugin),
                                                    static_cast<Core::IValueChangedEventProvider*>(m_index),
                                                    static_cast<Core::IValueChangedEventProvider*>(m_value)})
    {
        if (input != nullptr)
        {
            input->GetValueChangedEvent().AddListener(&m_inputChanged);
        }
    }
    if (m_ids.sync && m_value != nullptr)
    {
        m_value->GetBeginCaptureEvent().AddListener(&m_textGestureBegin);
        m_value->GetEndCaptureEvent().AddListener(&m_textGestureEnd);
    }
    if (m_ids.sync)
    {
        Execute();
    }
    return m_plugin != nullptr && m_index != nullptr && m_position != nullptr && m_value != nullptr;
}

// Also called by the destructor, since the listeners are members and must not stay registered
// after it.
void CPluginParameterStringToValueAction::Disconnect()
{
    for (Core::IValueChangedEventProvider* input : {static_cast<Core::IValueChangedEventProvider*>(m_plugin),
                                                    static_cast<Core::IValueChangedEventProvider*>(m_index),
                                                    static_cast<Core::IValueChangedEventProvider*>(m_value)})
    {
        if (input != nullptr)
        {
            input->GetValueChangedEvent().RemoveAllOf(&m_inputChanged);
        }
    }
    if (m_ids.sync && m_value != nullptr)
    {
        m_value->GetBeginCaptureEvent().RemoveAllOf(&m_textGestureBegin);
        m_value->GetEndCaptureEvent().RemoveAllOf(&m_textGestureEnd);
    }
    m_plugin = nullptr;
    m_index = nullptr;
    m_position = nullptr;
    m_value = nullptr;
}

// The two parameters share a normalized position, not a range. With linear mappers, "50" for a
// hosted range of 0 to 200 is position 0.25, which becomes 25 in an own range of 0 to 100. A
// missing plug-in, an index that yields no parameter or an unreadable text leaves m_position
// unchanged. m_busy stops the nested call that writing m_value would cause through its change
// event.
void CPluginParameterStringToValueAction::Execute()
{
    if (m_busy || m_plugin == nullptr || m_index == nullptr || m_position == nullptr || m_value == nullptr)
    {
        return;
    }
    m_busy = true;
    Plugin::IAudioPlugin* plugin = GetHostedPlugin(*m_plugin);
    auto* params = plugin != nullptr ? &plugin->GetProcessor().GetParams() : nullptr;
    const std::optional<int> index =
        params != nullptr ? HostedParameterIndex(m_index->GetValue(), params->GetCount()) : std::nullopt;
    const DataModel::ICaptureParam* hosted = index ? params->GetAt(*index) : nullptr;
    if (hosted != nullptr)
    {
        const DataModel::Objects::IConstParamInfo& info = hosted->GetInfo();
        const DataModel::Objects::IParamPositionMapper& ownMapper = m_position->GetInfo().GetPositionMapper();
        double value = 0.0;
        const char* text = m_value->GetValue();
        if (info.GetValueToText().TextToValue(text != nullptr ? text : "", value))
        {
            m_position->SetValue(ownMapper.PositionToValue(info.GetPositionMapper().ValueToPosition(value)));
        }
        if (m_ids.sync)
        {
            // Reads the position back from the parameter, so the text shows what it really holds;
            // after an unreadable text this restores the text of the unchanged value.
            const double position = ownMapper.ValueToPosition(m_position->GetValue());
            m_value->SetValue(HostedParameterText(*hosted, position).c_str());
        }
    }
    m_busy = false;
}

void CPluginParameterStringToValueAction::HandleInputChanged()
{
    if (m_ids.sync)
    {
        Execute();
    }
}

// Brackets the edits made during a text gesture in one capture of the target parameter, which
// HandleTextGestureEnd closes.
void CPluginParameterStringToValueAction::HandleTextGestureBegin()
{
    if (m_ids.sync && m_position != nullptr)
    {
        m_position->BeginCapture();
    }
}

void CPluginParameterStringToValueAction::HandleTextGestureEnd()
{
    if (m_ids.sync && m_position != nullptr)
    {
        m_position->EndCapture();
    }
}

AppEngine::ICustomAction*
CPluginParameterStringToValueActionFactory::CreateAction(const Containers::IConstNamedAttributes& attributes)
{
    auto* action =
        new CPluginParameterStringToValueAction(SPluginParameterTextIds::FromAttributes(attributes));
    // Set before the action is handed out, because Connect passes the log to its lookups.
    action->SetMessageLog(GetMessageLog());
    return action;
}
} // namespace Orvik::Audio::PluginHost
