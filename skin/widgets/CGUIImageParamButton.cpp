/*
 * Hands one parameter control and one widget state to both the graphics and the user control, so
 * input and picture work on the same two objects.
 */
#include "skin/widgets/CGUIImageParamButton.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUIImageParamButton::CGUIImageParamButton(Controls::IParamCapture* param)
    : m_control(param), m_state(*this), m_graphics(m_control, m_state),
      m_user(&CLightWidget::GetMouseHandler(), &CLightWidget::GetKeyboardHandler(), *this, m_control, m_state)
{
    ConnectGraphics();
    SetAutoFocus(true);
    m_graphics.SetImagesCount(2);
}

CGUIImageParamButton::~CGUIImageParamButton()
{
    DisconnectGraphics();
}
} // namespace Orvik::DataModel::GUIWidgets
