#pragma once

#include "hosting/actions/CBaseParamLearnAction.h"

#include "skin/model/CBaseCustomActionFactory.h"

#include <string>

namespace Orvik::Audio::PluginHost
{
// Learning adds every hosted parameter touched to one list of the parameter
// mapping table a skin custom property holds, so that the skin's mapping
// control of that list drives it. Nothing is ever removed.
class CAssignPluginParametersAction : public CBaseParamLearnAction
{
public:
    // The mapped parameter index lies in [0, CParamsMappingTable::kMaxLists).
    CAssignPluginParametersAction(int mappedIndex, int mappingIndex, std::string pluginPropertyId,
                                  std::string mapId, std::string statusId);
    ~CAssignPluginParametersAction() override;

private:
    // True when the mapping property was found.
    bool ConnectTargets(AppEngine::IAppModelConnect& model) override;
    void ForgetTargets() override;
    void OnParameterTouched(int index) override;

    const int m_mappedIndex;
    const std::string m_mapId;
    DataModel::ICaptureCustomProperty* m_map = nullptr;
};

// Makes "PluginHost::TogglePluginParamsAssign" from "mapped_parameter_index",
// "plugin_param_mapping_index", "plugin_property_id",
// "param_mapping_property_id" and "learning_status_param_id". A mapped
// parameter index that is missing, not a whole decimal number, negative or
// beyond the table's list limit makes no action and logs why.
class CAssignPluginParametersActionFactory : public AppEngine::CBaseCustomActionFactory
{
public:
    static constexpr const char* kTypeName = "PluginHost::TogglePluginParamsAssign";

    CAssignPluginParametersActionFactory* Clone() const override
    {
        return new CAssignPluginParametersActionFactory;
    }
    AppEngine::ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override;
};
} // namespace Orvik::Audio::PluginHost
