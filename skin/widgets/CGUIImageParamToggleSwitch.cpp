/*
 * Gives the user control both the parameter control and the widget state, but the graphics only
 * the state, and fixes the parameter control at two positions.
 */
#include "skin/widgets/CGUIImageParamToggleSwitch.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUIImageParamToggleSwitch::CGUIImageParamToggleSwitch(Controls::IParamCapture* param)
    : m_control(param), m_state(*this), m_graphics(m_state),
      m_user(&CLightWidget::GetMouseHandler(), &CLightWidget::GetKeyboardHandler(), *this, m_control, m_state)
{
    ConnectGraphics();
    SetAutoFocus(true);
    m_control.SetPositionsCount(2);
}

CGUIImageParamToggleSwitch::~CGUIImageParamToggleSwitch()
{
    DisconnectGraphics();
}
} // namespace Orvik::DataModel::GUIWidgets
