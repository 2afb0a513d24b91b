/*
 * Keeps a button in step with one action at a time: Connect moves two relays from the old action
 * to the new one, and the relays pass later changes on to the control's own events. Enabled state
 * is asked of the action on demand and not cached.
 */
#include "skin/widgets/controls/CActionControl.h"

#include "datamodel/objects/IConstActionInfo.h"

namespace Orvik::DataModel::Controls
{
CActionControl::CActionControl(Objects::IConstAction* action)
    : m_enableRelay(this, &CActionControl::RelayEnable),
      m_descriptionRelay(this, &CActionControl::RelayDescription), m_action(nullptr)
{
    Connect(action);
}

CActionControl::~CActionControl()
{
    Connect(nullptr);
}

void CActionControl::Connect(Objects::IConstAction* action)
{
    // Read before the swap, so that rebinding raises the enable event only when the answer
    // differs, as from unbound to an enabled action.
    const bool wasEnabled = IsEnabled();
    if (m_action != nullptr)
    {
        m_action->GetEnableChangedEvent().RemoveAllOf(&m_enableRelay);
        m_action->GetInfo().GetEventProvider().RemoveAllOf(&m_descriptionRelay);
    }
    m_action = action;
    if (m_action == nullptr)
        return;
    m_action->GetEnableChangedEvent().AddListener(&m_enableRelay);
    m_action->GetInfo().GetEventProvider().AddListener(&m_descriptionRelay);
    m_actionChanged.Notify();
    if (IsEnabled() != wasEnabled)
        m_enableChanged.Notify();
    m_descriptionChanged.Notify();
}

void CActionControl::Execute()
{
    if (m_action != nullptr)
        m_action->Execute();
}

bool CActionControl::IsEnabled() const
{
    return m_action != nullptr && m_action->IsEnabled();
}
} // namespace Orvik::DataModel::Controls
