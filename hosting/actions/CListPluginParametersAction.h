#pragma once

#include "skin/model/CBaseCustomAction.h"
#include "skin/model/CBaseCustomActionFactory.h"

#include "datamodel/CaptureIdentities.h"
#include "foundation/core/TCommand.h"

#include <string>

namespace Orvik::Audio::PluginHost
{
// Writes the names of the hosted plug-in's parameters into a skin string,
// separated by ";" (a ";" inside a name becomes a blank). With "sync" on the
// list follows the plug-in property.
class CListPluginParametersAction : public AppEngine::CBaseCustomAction
{
public:
    CListPluginParametersAction(std::string pluginPropertyId, std::string listStringId, bool sync);
    ~CListPluginParametersAction() override;

    // True when the plug-in property and the list string were found.
    bool Connect(AppEngine::IAppModelConnect& model) override;
    void Disconnect() override;
    void Execute() override;

private:
    void HandlePluginChanged();

    const std::string m_pluginPropertyId;
    const std::string m_listStringId;
    const bool m_sync;
    DataModel::IConstCaptureCustomProperty* m_plugin = nullptr;
    DataModel::ICaptureString* m_list = nullptr;
    Core::TCommand<CListPluginParametersAction> m_pluginChanged{
        this, &CListPluginParametersAction::HandlePluginChanged};
};

// Makes "PluginHost::ListPluginParameters" from "plugin_property_id",
// "params_list_string_id" and "sync".
class CListPluginParametersActionFactory : public AppEngine::CBaseCustomActionFactory
{
public:
    static constexpr const char* kTypeName = "PluginHost::ListPluginParameters";

    CListPluginParametersActionFactory* Clone() const override
    {
        return new CListPluginParametersActionFactory;
    }
    AppEngine::ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override;
};
} // namespace Orvik::Audio::PluginHost
