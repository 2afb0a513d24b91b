/*
 * Ties three parameter controls to one picture, one mouse control and one keyboard control.
 * Whenever the graphics report a new size or new margins, a command recomputes the pixel ranges of
 * both input controls.
 */
#include "skin/widgets/CGUIImageParamJoystick.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUIImageParamJoystick::CGUIImageParamJoystick(Controls::IParamCapture* x, Controls::IParamCapture* y,
                                               Controls::IParamCapture* z, System::ITimerProvider* timers)
    : m_x(x), m_y(y), m_z(z), m_state(*this), m_graphics(m_state, m_x, m_y),
      m_mouse(&CLightWidget::GetMouseHandler(), *this, m_x, m_y, m_z, &m_state, timers),
      m_keyboard(&CLightWidget::GetKeyboardHandler(), *this, m_x, m_y, m_z, &m_state),
      m_rangeCommand(this, &CGUIImageParamJoystick::UpdateRanges)
{
    m_graphics.GetSizeChangedEvent().AddListener(&m_rangeCommand);
    m_graphics.GetMarginsChangedEvent().AddListener(&m_rangeCommand);
    // The events report only later changes, so the first ranges are set by hand.
    UpdateRanges();
    ConnectGraphics();
    SetAutoFocus(true);
}

CGUIImageParamJoystick::~CGUIImageParamJoystick()
{
    DisconnectGraphics();
    // The command is destroyed before the graphics, so their events must let go of it first.
    m_graphics.GetMarginsChangedEvent().RemoveAllOf(&m_rangeCommand);
    m_graphics.GetSizeChangedEvent().RemoveAllOf(&m_rangeCommand);
}

void CGUIImageParamJoystick::UpdateRanges()
{
    const Core::C2DSize size = m_graphics.GetSize();
    // A margin counts on both sides: width 100 with a margin of 10 leaves 80.
    const double width = size.width - 2 * m_graphics.GetHMargin();
    const double height = size.height - 2 * m_graphics.GetVMargin();
    m_mouse.SetXPixelRange(width);
    m_mouse.SetYPixelRange(height);
    m_keyboard.SetXPixelRange(width);
    m_keyboard.SetYPixelRange(height);
}
} // namespace Orvik::DataModel::GUIWidgets
