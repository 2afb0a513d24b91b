/*
 * Keeps the pixel range of the mouse and keyboard controls equal to the widget's length along the
 * slider's axis. Size changes and axis changes both lead to UpdateRange.
 */
#include "skin/widgets/CGUIInvisibleParamLinearSlider.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUIInvisibleParamLinearSlider::CGUIInvisibleParamLinearSlider(Controls::IParamCapture* param,
                                                               System::ITimerProvider* timers)
    : m_control(param), m_state(*this),
      m_mouse(&CLightWidget::GetMouseHandler(), *this, m_state, m_control, nullptr, timers),
      m_keyboard(&CLightWidget::GetKeyboardHandler(), *this, m_control),
      m_rangeCommand(this, &CGUIInvisibleParamLinearSlider::UpdateRange)
{
    ConnectGraphics();
    SetAutoFocus(true);
    m_graphics.GetSizeChangedEvent().AddListener(&m_rangeCommand);
    UpdateRange();
}

CGUIInvisibleParamLinearSlider::~CGUIInvisibleParamLinearSlider()
{
    // The command is destroyed before the graphics, so their event must release it first.
    m_graphics.GetSizeChangedEvent().RemoveAllOf(&m_rangeCommand);
    DisconnectGraphics();
}

void CGUIInvisibleParamLinearSlider::SetHorizontal(bool horizontal)
{
    m_mouse.SetHorizontal(horizontal);
    // The other side now gives the length: at 200 by 20 the range is 200 when horizontal and 20
    // when vertical. This also replaces a range set by hand.
    UpdateRange();
}

void CGUIInvisibleParamLinearSlider::SetPixelRange(int pixels)
{
    m_mouse.SetPixelRange(pixels);
    m_keyboard.SetPixelRange(pixels);
}

void CGUIInvisibleParamLinearSlider::UpdateRange()
{
    const Core::C2DSize size = m_graphics.GetSize();
    SetPixelRange(m_mouse.IsHorizontal() ? size.width : size.height);
}
} // namespace Orvik::DataModel::GUIWidgets
