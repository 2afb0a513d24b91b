/*
 * Resolves up to two skin parameters by id and writes a pair of numbers into them when a touch is
 * reported. The factory reads the ids and the mapping index from the skin element's attributes,
 * ConnectTargets turns the ids into pointers, and OnParameterTouched writes through them until
 * ForgetTargets clears them.
 */
#include "hosting/actions/CLearnPluginParameterAction.h"

#include "hosting/actions/ActionAttributes.h"
#include "hosting/actions/FindModelCapture.h"

namespace Orvik::Audio::PluginHost
{
namespace
{
void SetInGesture(DataModel::ICaptureParam* param, double value)
{
    // A null parameter is skipped, so callers can pass a target that was not configured or not
    // found.
    if (param != nullptr)
    {
        param->BeginCapture();
        param->SetValue(value);
        param->EndCapture();
    }
}
} // namespace

CLearnPluginParameterAction::CLearnPluginParameterAction(int mappingIndex, std::string pluginPropertyId,
                                                         std::string pluginIndexId, std::string paramIndexId,
                                                         std::string statusId)
    : CBaseParamLearnAction(mappingIndex, std::move(pluginPropertyId), std::move(statusId)),
      m_pluginIndexId(std::move(pluginIndexId)), m_paramIndexId(std::move(paramIndexId))
{
}

CLearnPluginParameterAction::~CLearnPluginParameterAction()
{
    // Called here because, once the base destructor runs, virtual calls no longer reach this
    // class's overrides.
    Disconnect();
}

bool CLearnPluginParameterAction::ConnectTargets(AppEngine::IAppModelConnect& model)
{
    // The plug-in index is optional: an empty id skips the lookup, and a failed lookup does not
    // change the result.
    if (!m_pluginIndexId.empty())
    {
        m_pluginIndex = FindModelCapture<DataModel::ICaptureParam>(model, m_pluginIndexId, GetMessageLog());
    }
    m_paramIndex = FindModelCapture<DataModel::ICaptureParam>(model, m_paramIndexId, GetMessageLog());
    return m_paramIndex != nullptr;
}

void CLearnPluginParameterAction::ForgetTargets()
{
    m_pluginIndex = nullptr;
    m_paramIndex = nullptr;
}

void CLearnPluginParameterAction::OnParameterTouched(int index)
{
    RunBeginCapture();
    // The plug-in goes first, so whoever reacts to the parameter index already finds the matching
    // plug-in index. With mapping index 2 and parameter 5 touched, 2 is written, then 5.
    SetInGesture(m_pluginIndex, GetMappingIndex());
    SetInGesture(m_paramIndex, index);
    RunEndCapture();
}

AppEngine::ICustomAction*
CLearnPluginParameterActionFactory::CreateAction(const Containers::IConstNamedAttributes& attributes)
{
    auto* action = new CLearnPluginParameterAction(
        AttributeInteger(attributes, "plugin_param_mapping_index").value_or(-1),
        AttributeText(attributes, "plugin_property_id"), AttributeText(attributes, "plugin_index_param_id"),
        AttributeText(attributes, "param_index_param_id"),
        AttributeText(attributes, "learning_status_param_id"));
    action->SetMessageLog(GetMessageLog());
    return action;
}
} // namespace Orvik::Audio::PluginHost
