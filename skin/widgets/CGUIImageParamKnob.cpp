/*
 * Shares one parameter control between the graphics, the mouse control and the keyboard control,
 * while the widget state goes to the graphics and the mouse control.
 */
#include "skin/widgets/CGUIImageParamKnob.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUIImageParamKnob::CGUIImageParamKnob(Controls::IParamCapture* param, System::ITimerProvider* timers)
    : m_control(param), m_state(*this), m_graphics(m_control, m_state),
      m_mouse(&CLightWidget::GetMouseHandler(), *this, m_state, m_control, timers),
      m_keyboard(&CLightWidget::GetKeyboardHandler(), *this, m_control)
{
    ConnectGraphics();
    SetAutoFocus(true);
    m_graphics.SetImagesCount(2);
}

CGUIImageParamKnob::~CGUIImageParamKnob()
{
    DisconnectGraphics();
}

// Sets both controls together, so dragging and keys keep the same resolution.
void CGUIImageParamKnob::SetPixelRange(int pixels)
{
    m_mouse.SetPixelRange(pixels);
    m_keyboard.SetPixelRange(pixels);
}
} // namespace Orvik::DataModel::GUIWidgets
