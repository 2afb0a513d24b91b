#pragma once

#include "hosting/actions/CParameterListener.h"

#include "skin/model/CBaseCustomAction.h"

#include "datamodel/CaptureIdentities.h"
#include "foundation/core/IRefCountItem.h"
#include "foundation/core/TCommand.h"

#include <string>
#include <vector>

namespace Orvik::System
{
class IThreadInvoker;
}

namespace Orvik::DataModel::Objects
{
class IConstAction;
}

namespace Orvik::Audio::Plugin
{
class IAudioPlugin;
}

namespace Orvik::Audio::PluginHost
{
// A toggle that, while on, watches every parameter of the plug-in a plug-in
// property holds and reports each one the user touches (gesture or value
// change) to OnParameterTouched on the GUI thread, between the skin's
// "gui.BeginCapture" and "gui.EndCapture". The learners follow a newly loaded
// plug-in; an optional status parameter shows the state as its maximum (on)
// or minimum (off).
class CBaseParamLearnAction : public AppEngine::CBaseCustomAction
{
public:
    // A mapping index of -1 takes the one the property identifier implies.
    CBaseParamLearnAction(int mappingIndex, std::string pluginPropertyId, std::string statusId);

    // True when the plug-in property, both capture actions and the derived
    // action's required objects were found.
    bool Connect(AppEngine::IAppModelConnect& model) override;
    void Disconnect() override;
    // Switches learning on or off.
    void Execute() override;

protected:
    // Looks up the derived action's objects; true when the required ones exist.
    virtual bool ConnectTargets(AppEngine::IAppModelConnect& model) = 0;
    virtual void ForgetTargets() = 0;
    virtual void OnParameterTouched(int index) = 0;

    int GetMappingIndex() const { return m_mappingIndex; }
    void RunBeginCapture();
    void RunEndCapture();

private:
    class CParamLearner;

    void StartLearning();
    void StopLearning();
    void HandlePluginChanged();

    const int m_attributeMappingIndex;
    int m_mappingIndex;
    const std::string m_pluginPropertyId;
    const std::string m_statusId;
    DataModel::IConstCaptureCustomProperty* m_plugin = nullptr;
    // The item of the plug-in learnt from, one reference held.
    Core::IRefCountItem<Plugin::IAudioPlugin*>* m_held = nullptr;
    DataModel::ICaptureParam* m_status = nullptr;
    DataModel::Objects::IConstAction* m_beginCapture = nullptr;
    DataModel::Objects::IConstAction* m_endCapture = nullptr;
    Core::TCommand<CBaseParamLearnAction> m_pluginChanged{this, &CBaseParamLearnAction::HandlePluginChanged};
    // One per hosted parameter; null for one that is not learnt.
    std::vector<CParamLearner*> m_learners;
    System::IThreadInvoker* m_invoker = nullptr;
    bool m_learning = false;
};
} // namespace Orvik::Audio::PluginHost
