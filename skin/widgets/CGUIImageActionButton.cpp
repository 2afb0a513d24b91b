/*
 * Wires two actions, a pushable state, the images and the input control into one button, and
 * follows the left action's enable event.
 */
#include "skin/widgets/CGUIImageActionButton.h"

namespace Orvik::DataModel::GUIWidgets
{
// The qualified CLightWidget calls fetch the base handlers; the overrides in this class would
// return m_control itself.
CGUIImageActionButton::CGUIImageActionButton(Objects::IConstAction* action,
                                             Objects::IConstAction* rightAction)
    : m_action(action), m_rightAction(rightAction), m_state(*this), m_graphics(m_state),
      m_control(&CLightWidget::GetMouseHandler(), &CLightWidget::GetKeyboardHandler(), *this, m_action,
                m_rightAction, m_state),
      m_enableCommand(this, &CGUIImageActionButton::FollowActionEnabled)
{
    ConnectGraphics();
    m_action.GetEnableChangedEvent().AddListener(&m_enableCommand);
    // The event reports only later changes, so the starting state is copied here.
    FollowActionEnabled();
}

CGUIImageActionButton::~CGUIImageActionButton()
{
    m_action.GetEnableChangedEvent().RemoveAllOf(&m_enableCommand);
    DisconnectGraphics();
}

void CGUIImageActionButton::FollowActionEnabled()
{
    SetEnabled(m_action.IsEnabled());
}
} // namespace Orvik::DataModel::GUIWidgets
