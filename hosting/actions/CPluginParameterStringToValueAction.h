#pragma once

#include "hosting/actions/CPluginParameterValueToStringAction.h"

namespace Orvik::Audio::PluginHost
{
// Turns the text of a skin string into the position of the hosted parameter
// that the index parameter selects, written to the position parameter. With
// "sync" on, editing the text is one gesture on the position and the text is
// rewritten from the resulting position, so a text the plug-in cannot
// convert gives way to the text of the unchanged position.
class CPluginParameterStringToValueAction : public AppEngine::CBaseCustomAction
{
public:
    explicit CPluginParameterStringToValueAction(SPluginParameterTextIds ids);
    ~CPluginParameterStringToValueAction() override;

    // True when all four objects were found.
    bool Connect(AppEngine::IAppModelConnect& model) override;
    void Disconnect() override;
    void Execute() override;

private:
    void HandleInputChanged();
    void HandleTextGestureBegin();
    void HandleTextGestureEnd();

    const SPluginParameterTextIds m_ids;
    DataModel::IConstCaptureCustomProperty* m_plugin = nullptr;
    DataModel::IConstCaptureParam* m_index = nullptr;
    DataModel::ICaptureParam* m_position = nullptr;
    DataModel::ICaptureString* m_value = nullptr;
    Core::TCommand<CPluginParameterStringToValueAction> m_inputChanged{
        this, &CPluginParameterStringToValueAction::HandleInputChanged};
    Core::TCommand<CPluginParameterStringToValueAction> m_textGestureBegin{
        this, &CPluginParameterStringToValueAction::HandleTextGestureBegin};
    Core::TCommand<CPluginParameterStringToValueAction> m_textGestureEnd{
        this, &CPluginParameterStringToValueAction::HandleTextGestureEnd};
    // Stops the re-entry that setting the string causes.
    bool m_busy = false;
};

// Makes "PluginHost::PluginParameterStringToPosition".
class CPluginParameterStringToValueActionFactory : public AppEngine::CBaseCustomActionFactory
{
public:
    static constexpr const char* kTypeName = "PluginHost::PluginParameterStringToPosition";

    CPluginParameterStringToValueActionFactory* Clone() const override
    {
        return new CPluginParameterStringToValueActionFactory;
    }
    AppEngine::ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override;
};
} // namespace Orvik::Audio::PluginHost
