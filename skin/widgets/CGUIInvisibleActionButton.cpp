/*
 * Binds two actions to one user control and keeps the widget's enabled flag in step with the main
 * action through a listener. The right action has no say in that flag.
 */
#include "skin/widgets/CGUIInvisibleActionButton.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUIInvisibleActionButton::CGUIInvisibleActionButton(Objects::IConstAction* action,
                                                     Objects::IConstAction* rightAction)
    : m_action(action), m_rightAction(rightAction), m_state(*this),
      m_control(&CLightWidget::GetMouseHandler(), &CLightWidget::GetKeyboardHandler(), *this, m_action,
                m_rightAction, m_state),
      m_enableCommand(this, &CGUIInvisibleActionButton::FollowActionEnabled)
{
    ConnectGraphics();
    SetAutoFocus(true);
    m_action.GetEnableChangedEvent().AddListener(&m_enableCommand);
    // The event reports only later changes, so the action's present state is copied once here.
    FollowActionEnabled();
}

CGUIInvisibleActionButton::~CGUIInvisibleActionButton()
{
    m_action.GetEnableChangedEvent().RemoveAllOf(&m_enableCommand);
    DisconnectGraphics();
}

void CGUIInvisibleActionButton::FollowActionEnabled()
{
    SetEnabled(m_action.IsEnabled());
}
} // namespace Orvik::DataModel::GUIWidgets
