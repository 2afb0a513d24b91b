#pragma once

#include "hosting/actions/CBaseParamLearnAction.h"

#include "skin/model/CBaseCustomActionFactory.h"

#include <string>

namespace Orvik::Audio::PluginHost
{
// Learning writes the index of the hosted parameter last touched into a skin
// parameter, and the plug-in's mapping index into another one.
class CLearnPluginParameterAction : public CBaseParamLearnAction
{
public:
    CLearnPluginParameterAction(int mappingIndex, std::string pluginPropertyId, std::string pluginIndexId,
                                std::string paramIndexId, std::string statusId);
    ~CLearnPluginParameterAction() override;

private:
    // True when the param index parameter was found.
    bool ConnectTargets(AppEngine::IAppModelConnect& model) override;
    void ForgetTargets() override;
    void OnParameterTouched(int index) override;

    const std::string m_pluginIndexId;
    const std::string m_paramIndexId;
    DataModel::ICaptureParam* m_pluginIndex = nullptr;
    DataModel::ICaptureParam* m_paramIndex = nullptr;
};

// Makes "PluginHost::TogglePluginParamLearn" from "plugin_param_mapping_index",
// "plugin_property_id", "plugin_index_param_id", "param_index_param_id" and
// "learning_status_param_id".
class CLearnPluginParameterActionFactory : public AppEngine::CBaseCustomActionFactory
{
public:
    static constexpr const char* kTypeName = "PluginHost::TogglePluginParamLearn";

    CLearnPluginParameterActionFactory* Clone() const override
    {
        return new CLearnPluginParameterActionFactory;
    }
    AppEngine::ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override;
};
} // namespace Orvik::Audio::PluginHost
