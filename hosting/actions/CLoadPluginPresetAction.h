#pragma once

#include "skin/model/CBaseCustomAction.h"
#include "skin/model/CBaseCustomActionFactory.h"

#include "datamodel/CaptureIdentities.h"
#include "foundation/core/IRefCountItem.h"
#include "foundation/core/TCommand.h"

#include <memory>
#include <string>

namespace Orvik::System
{
class IThreadInvoker;
}

namespace Orvik::Audio::Plugin
{
class IAudioPlugin;
class IPresetsManager;
} // namespace Orvik::Audio::Plugin

namespace Orvik::Audio::PluginHost
{
// Loads the preset file a skin string names into the plug-in of a plug-in
// property, when that plug-in has a presets manager (the built-in plug-in).
// With "sync_path" on, the string follows the manager's current preset file;
// the manager's notification may come from any thread and is posted to the
// GUI thread.
class CLoadPluginPresetAction : public AppEngine::CBaseCustomAction
{
public:
    CLoadPluginPresetAction(std::string pluginPropertyId, std::string presetPathStringId, bool syncPath);
    ~CLoadPluginPresetAction() override;

    // True when the plug-in property and the path string were found.
    bool Connect(AppEngine::IAppModelConnect& model) override;
    void Disconnect() override;
    void Execute() override;

private:
    void HandlePluginChanged();
    void HandlePresetChanged();
    void SyncPath();
    void Release();

    const std::string m_pluginPropertyId;
    const std::string m_presetPathStringId;
    const bool m_syncPath;
    System::IThreadInvoker* m_invoker = nullptr;
    Core::IRefCountItem<Plugin::IAudioPlugin*>* m_held = nullptr;
    DataModel::IConstCaptureCustomProperty* m_plugin = nullptr;
    DataModel::ICaptureString* m_path = nullptr;
    Core::TCommand<CLoadPluginPresetAction> m_pluginChanged{this,
                                                            &CLoadPluginPresetAction::HandlePluginChanged};
    Core::TCommand<CLoadPluginPresetAction> m_presetChanged{this,
                                                            &CLoadPluginPresetAction::HandlePresetChanged};
    // Posted path syncs hold it weakly: one that runs after the action is
    // gone does nothing.
    std::shared_ptr<CLoadPluginPresetAction*> m_self;
};

// Makes "PluginHost::LoadPluginPreset" from "plugin_property_id",
// "preset_path_string_id" and "sync_path".
class CLoadPluginPresetActionFactory : public AppEngine::CBaseCustomActionFactory
{
public:
    static constexpr const char* kTypeName = "PluginHost::LoadPluginPreset";

    CLoadPluginPresetActionFactory* Clone() const override { return new CLoadPluginPresetActionFactory; }
    AppEngine::ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override;
};
} // namespace Orvik::Audio::PluginHost
