/*
 * Joins three parameter controls to one mouse and one keyboard handler, and keeps the pixel ranges
 * of both handlers equal to the widget's size, at construction and again after each size change.
 */
#include "skin/widgets/CGUIInvisibleParamPad.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUIInvisibleParamPad::CGUIInvisibleParamPad(Controls::IParamCapture* x, Controls::IParamCapture* y,
                                             Controls::IParamCapture* z, System::ITimerProvider* timers)
    : m_x(x), m_y(y), m_z(z), m_state(*this),
      m_mouse(&CLightWidget::GetMouseHandler(), *this, m_x, m_y, m_z, &m_state, timers),
      m_keyboard(&CLightWidget::GetKeyboardHandler(), *this, m_x, m_y, m_z, &m_state),
      m_rangeCommand(this, &CGUIInvisibleParamPad::UpdateRanges)
{
    m_graphics.GetSizeChangedEvent().AddListener(&m_rangeCommand);
    // The listener hears only later changes, so the ranges for the present size are set here.
    UpdateRanges();
    ConnectGraphics();
    SetAutoFocus(true);
}

CGUIInvisibleParamPad::~CGUIInvisibleParamPad()
{
    DisconnectGraphics();
    // m_rangeCommand is destroyed before m_graphics, whose event must not keep a pointer to it.
    m_graphics.GetSizeChangedEvent().RemoveAllOf(&m_rangeCommand);
}

void CGUIInvisibleParamPad::UpdateRanges()
{
    const Core::C2DSize size = m_graphics.GetSize();
    m_mouse.SetXPixelRange(size.width);
    m_mouse.SetYPixelRange(size.height);
    m_keyboard.SetXPixelRange(size.width);
    m_keyboard.SetYPixelRange(size.height);
}
} // namespace Orvik::DataModel::GUIWidgets
