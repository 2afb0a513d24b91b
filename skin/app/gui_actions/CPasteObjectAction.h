#pragma once

#include "skin/app/gui_actions/CObjectDataReceiver.h"
#include "skin/model/CBaseCustomAction.h"

#include "foundation/core/TCommand.h"

#include <memory>
#include <optional>
#include <string>

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::System
{
class ITimerProvider;
}

namespace Orvik::AppEngine::GUIActions
{
// "PasteObject": reads a model object's value from the system clipboard, all
// or nothing, and shows "Paste Error" when it cannot. With an "id", the
// writable parameter "<id>.enabled" tells every 500 ms whether the
// clipboard holds data the action can paste.
class CPasteObjectAction : public CBaseCustomAction
{
public:
    static constexpr int kEnabledIntervalMs = 500;

    explicit CPasteObjectAction(const Containers::IConstNamedAttributes& attributes);
    ~CPasteObjectAction() override;

    // True when the object and the skin's "alive" parameter were found.
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;
    void Execute() override;

private:
    void UpdateEnabled();

    std::string m_objectId;
    std::string m_applicativeType;
    std::string m_context;
    std::string m_enabledName;
    std::unique_ptr<CObjectDataReceiver> m_receiver;
    DataModel::ICaptureParam* m_enabled = nullptr;
    System::ITimerProvider* m_timers = nullptr;
    std::optional<unsigned int> m_lastSequence;
    Core::TCommand<CPasteObjectAction> m_update{this, &CPasteObjectAction::UpdateEnabled};
};
} // namespace Orvik::AppEngine::GUIActions
