#pragma once

#include "datamodel/core/CCapture.h"
#include "datamodel/objects/IConstAction.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/IConstEnable.h"
#include "foundation/core/IDisconnect.h"
#include "foundation/core/TCommand.h"
#include "foundation/core/TIConnect.h"

namespace Orvik::DataModel::Controls
{
// The binding of action buttons: follows the action's (not owned) enabled
// state and description, and carries the button's own gesture, which never
// reaches the action. Unbound, it is disabled and runs nothing.
class CActionControl : public Core::CCapture,
                       public virtual Core::TIConnect<Objects::IConstAction>,
                       public virtual Core::IConstEnable,
                       public virtual Core::IDisconnect
{
public:
    explicit CActionControl(Objects::IConstAction* action = nullptr);
    CActionControl(const CActionControl&) = delete;
    CActionControl& operator=(const CActionControl&) = delete;
    ~CActionControl() override;

    // Binding null notifies nothing.
    void Connect(Objects::IConstAction* action) override;
    void Disconnect() override { Connect(nullptr); }
    Objects::IConstAction* GetAction() const { return m_action; }
    // Runs the bound action when there is one.
    void Execute();

    bool IsEnabled() const override;
    Core::IEventProvider& GetEnableChangedEvent() override { return m_enableChanged; }
    Core::IEventProvider& GetActionChangedEvent() { return m_actionChanged; }
    Core::IEventProvider& GetDescriptionChangedEvent() { return m_descriptionChanged; }

private:
    void RelayEnable() { m_enableChanged.Notify(); }
    void RelayDescription() { m_descriptionChanged.Notify(); }

    Core::TCommand<CActionControl> m_enableRelay;
    Core::TCommand<CActionControl> m_descriptionRelay;
    Objects::IConstAction* m_action;
    Core::CEventProvider m_actionChanged;
    Core::CEventProvider m_enableChanged;
    Core::CEventProvider m_descriptionChanged;
};
} // namespace Orvik::DataModel::Controls
