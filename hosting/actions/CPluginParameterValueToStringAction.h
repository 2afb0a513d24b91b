#pragma once

#include "skin/model/CBaseCustomAction.h"
#include "skin/model/CBaseCustomActionFactory.h"

#include "datamodel/CaptureIdentities.h"
#include "foundation/core/TCommand.h"

#include <string>

namespace Orvik::Audio::PluginHost
{
// The skin objects the two parameter text actions work on, by identifier.
struct SPluginParameterTextIds
{
    std::string pluginPropertyId;
    std::string indexParamId;
    std::string positionParamId;
    std::string valueStringId;
    bool sync = false;

    // From "plugin_property_id", "param_index_param_id",
    // "param_position_param_id", "param_value_string_id" and "sync".
    static SPluginParameterTextIds FromAttributes(const Containers::IConstNamedAttributes& attributes);
};

// Shows the text of the hosted parameter that the index parameter selects,
// at the position parameter's position, in a skin string.
class CPluginParameterValueToStringAction : public AppEngine::CBaseCustomAction
{
public:
    explicit CPluginParameterValueToStringAction(SPluginParameterTextIds ids);
    ~CPluginParameterValueToStringAction() override;

    // True when all four objects were found.
    bool Connect(AppEngine::IAppModelConnect& model) override;
    void Disconnect() override;
    void Execute() override;

private:
    void HandleInputChanged();

    const SPluginParameterTextIds m_ids;
    DataModel::IConstCaptureCustomProperty* m_plugin = nullptr;
    DataModel::IConstCaptureParam* m_index = nullptr;
    DataModel::IConstCaptureParam* m_position = nullptr;
    DataModel::ICaptureString* m_value = nullptr;
    Core::TCommand<CPluginParameterValueToStringAction> m_inputChanged{
        this, &CPluginParameterValueToStringAction::HandleInputChanged};
    // Stops the re-entry that setting the string causes.
    bool m_busy = false;
};

// Makes "PluginHost::PluginParameterPositionToString".
class CPluginParameterValueToStringActionFactory : public AppEngine::CBaseCustomActionFactory
{
public:
    static constexpr const char* kTypeName = "PluginHost::PluginParameterPositionToString";

    CPluginParameterValueToStringActionFactory* Clone() const override
    {
        return new CPluginParameterValueToStringActionFactory;
    }
    AppEngine::ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override;
};
} // namespace Orvik::Audio::PluginHost
