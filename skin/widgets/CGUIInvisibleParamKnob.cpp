/*
 * Lets a mouse control and a keyboard control change the same parameter control, with the widget
 * state going to the mouse control only.
 */
#include "skin/widgets/CGUIInvisibleParamKnob.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUIInvisibleParamKnob::CGUIInvisibleParamKnob(Controls::IParamCapture* param, System::ITimerProvider* timers)
    : m_control(param), m_state(*this),
      m_mouse(&CLightWidget::GetMouseHandler(), *this, m_state, m_control, timers),
      m_keyboard(&CLightWidget::GetKeyboardHandler(), *this, m_control)
{
    ConnectGraphics();
    SetAutoFocus(true);
}

CGUIInvisibleParamKnob::~CGUIInvisibleParamKnob()
{
    DisconnectGraphics();
}

// Both controls get the same range, so dragging and keys keep one resolution.
void CGUIInvisibleParamKnob::SetPixelRange(int pixels)
{
    m_mouse.SetPixelRange(pixels);
    m_keyboard.SetPixelRange(pixels);
}
} // namespace Orvik::DataModel::GUIWidgets
