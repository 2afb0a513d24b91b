/*
 * Writes the text of one hosted parameter to a skin string, computed from three captured inputs:
 * the plug-in property, the index and the position. Connect looks the objects up and hooks one
 * command to the inputs; with sync on, a change of an input runs Execute, which reads all three
 * afresh. Without sync the inputs' events change nothing and the text waits for an outside call of
 * Execute. Disconnect unhooks the command and nulls the pointers, after which Execute returns at
 * once.
 */
#include "hosting/actions/CPluginParameterValueToStringAction.h"

#include "hosting/actions/ActionAttributes.h"
#include "hosting/actions/FindModelCapture.h"
#include "hosting/actions/HostedParameters.h"

#include "datamodel/objects/IConstParamInfo.h"
#include "datamodel/objects/IParamPositionMapper.h"
#include "plugin/IAudioPlugin.h"
#include "plugin/IAudioProcessor.h"

namespace Orvik::Audio::PluginHost
{
SPluginParameterTextIds
SPluginParameterTextIds::FromAttributes(const Containers::IConstNamedAttributes& attributes)
{
    return {AttributeText(attributes, "plugin_property_id"),
            AttributeText(attributes, "param_index_param_id"),
            AttributeText(attributes, "param_position_param_id"),
            AttributeText(attributes, "param_value_string_id"), AttributeFlag(attributes, "sync")};
}

CPluginParameterValueToStringAction::CPluginParameterValueToStringAction(SPluginParameterTextIds ids)
    : m_ids(std::move(ids))
{
}

CPluginParameterValueToStringAction::~CPluginParameterValueToStringAction()
{
    // The inputs' events were given the address of m_inputChanged, a member of this object, so it
    // has to be unhooked before it is destroyed.
    Disconnect();
}

bool CPluginParameterValueToStringAction::Connect(AppEngine::IAppModelConnect& model)
{
    // Removes the listeners of an earlier Connect while the old pointers are still known; once
    // overwritten, those inputs could no longer be reached.
    Disconnect();
    m_plugin = FindModelCapture<DataModel::IConstCaptureCustomProperty>(model, m_ids.pluginPropertyId,
                                                                        GetMessageLog());
    m_index = FindModelCapture<DataModel::IConstCaptureParam>(model, m_ids.indexParamId, GetMessageLog());
    m_position =
        FindModelCapture<DataModel::IConstCaptureParam>(model, m_ids.positionParamId, GetMessageLog());
    for (Core::IValueChangedEventProvider* input :
         {static_cast<Core::IValueChangedEventProvider*>(m_plugin),
          static_cast<Core::IValueChangedEventProvider*>(m_index),
          static_cast<Core::IValueChangedEventProvider*>(m_position)})
    {
        // An input that was not found is skipped. The ones that were found stay hooked even when
        // Connect returns false, until Disconnect.
        if (input != nullptr)
        {
            input->GetValueChangedEvent().AddListener(&m_inputChanged);
        }
    }
    m_value = FindModelCapture<DataModel::ICaptureString>(model, m_ids.valueStringId, GetMessageLog());
    if (m_ids.sync)
    {
        // Fills the string right away instead of waiting for the first input change; returns
        // without effect if an object is missing.
        Execute();
    }
    return m_plugin != nullptr && m_index != nullptr && m_position != nullptr && m_value != nullptr;
}

void CPluginParameterValueToStringAction::Disconnect()
{
    for (Core::IValueChangedEventProvider* input :
         {static_cast<Core::IValueChangedEventProvider*>(m_plugin),
          static_cast<Core::IValueChangedEventProvider*>(m_index),
          static_cast<Core::IValueChangedEventProvider*>(m_position)})
    {
        if (input != nullptr)
        {
            input->GetValueChangedEvent().RemoveAllOf(&m_inputChanged);
        }
    }
    m_plugin = nullptr;
    m_index = nullptr;
    m_position = nullptr;
    m_value = nullptr;
}

void CPluginParameterValueToStringAction::Execute()
{
    if (m_busy || m_plugin == nullptr || m_index == nullptr || m_position == nullptr || m_value == nullptr)
    {
        return;
    }
    m_busy = true;
    // Without a plug-in the string keeps its former text. It is cleared only when there is a
    // plug-in but the index selects no parameter.
    if (Plugin::IAudioPlugin* plugin = GetHostedPlugin(*m_plugin))
    {
        auto& params = plugin->GetProcessor().GetParams();
        const std::optional<int> index = HostedParameterIndex(m_index->GetValue(), params.GetCount());
        const DataModel::ICaptureParam* hosted = index ? params.GetAt(*index) : nullptr;
        // The skin parameter's value goes through its own mapper to a position;
        // HostedParameterText then maps that position into the hosted parameter's range, so the
        // two ranges may differ.
        const double position =
            m_position->GetInfo().GetPositionMapper().ValueToPosition(m_position->GetValue());
        m_value->SetValue(hosted != nullptr ? HostedParameterText(*hosted, position).c_str() : "");
    }
    m_busy = false;
}

void CPluginParameterValueToStringAction::HandleInputChanged()
{
    if (m_ids.sync)
    {
        Execute();
    }
}

AppEngine::ICustomAction*
CPluginParameterValueToStringActionFactory::CreateAction(const Containers::IConstNamedAttributes& attributes)
{
    auto* action =
        new CPluginParameterValueToStringAction(SPluginParameterTextIds::FromAttributes(attributes));
    // Connect reports missing objects to this log, so it is set before the action is handed out.
    action->SetMessageLog(GetMessageLog());
    return action;
}
} // namespace Orvik::Audio::PluginHost
