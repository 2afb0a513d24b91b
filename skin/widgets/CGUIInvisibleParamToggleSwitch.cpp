/*
 * Wires one parameter control and one widget state to a shared mouse and keyboard handler, and
 * gives the control two positions so that it acts as a switch.
 */
#include "skin/widgets/CGUIInvisibleParamToggleSwitch.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUIInvisibleParamToggleSwitch::CGUIInvisibleParamToggleSwitch(Controls::IParamCapture* param)
    : m_control(param), m_state(*this),
      m_user(&CLightWidget::GetMouseHandler(), &CLightWidget::GetKeyboardHandler(), *this, m_control, m_state)
{
    ConnectGraphics();
    SetAutoFocus(true);
    m_control.SetPositionsCount(2);
}

CGUIInvisibleParamToggleSwitch::~CGUIInvisibleParamToggleSwitch()
{
    DisconnectGraphics();
}
} // namespace Orvik::DataModel::GUIWidgets
