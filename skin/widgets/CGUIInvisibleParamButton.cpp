/*
 * Passes one parameter control and one widget state to the user control; the empty graphics are
 * connected without either of them.
 */
#include "skin/widgets/CGUIInvisibleParamButton.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUIInvisibleParamButton::CGUIInvisibleParamButton(Controls::IParamCapture* param)
    : m_control(param), m_state(*this),
      m_user(&CLightWidget::GetMouseHandler(), &CLightWidget::GetKeyboardHandler(), *this, m_control, m_state)
{
    ConnectGraphics();
    SetAutoFocus(true);
}

CGUIInvisibleParamButton::~CGUIInvisibleParamButton()
{
    DisconnectGraphics();
}
} // namespace Orvik::DataModel::GUIWidgets
