/*
 * Wires three parameter controls to one mouse and one keyboard handler, which share them and the
 * widget state. The setters for pixel ranges and fine editing write to both handlers so that these
 * stay in step; the range getters read the mouse handler alone.
 */
#include "skin/widgets/CParamScratchPad.h"

#include <cmath>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{
int RoundedPixels(double pixels)
{
    // Rounds half up for non-negative input: 59.6 + 0.5 = 60.1 gives 60.
    return static_cast<int>(std::trunc(pixels + 0.5));
}
} // namespace

// The qualified calls fetch the base class's handlers as next targets; unqualified calls would
// reach the overrides here and chain each handler to itself.
CParamScratchPad::CParamScratchPad(Controls::IParamCapture* x, Controls::IParamCapture* y,
                                   Controls::IParamCapture* z, System::ITimerProvider* timers)
    : m_x(x), m_y(y), m_z(z), m_state(*this),
      m_mouse(&CLightWidget::GetMouseHandler(), *this, m_x, m_y, m_z, &m_state, timers),
      m_keyboard(&CLightWidget::GetKeyboardHandler(), *this, m_x, m_y, m_z, &m_state)
{
    ConnectGraphics();
    SetAutoFocus(true);
}

CParamScratchPad::~CParamScratchPad()
{
    // Done in the body, while m_graphics, destroyed afterwards as a member, still exists.
    DisconnectGraphics();
}

void CParamScratchPad::SetXPixelRange(int pixels)
{
    m_mouse.SetXPixelRange(pixels);
    m_keyboard.SetXPixelRange(pixels);
}

void CParamScratchPad::SetYPixelRange(int pixels)
{
    m_mouse.SetYPixelRange(pixels);
    m_keyboard.SetYPixelRange(pixels);
}

void CParamScratchPad::SetZPixelRange(int pixels)
{
    m_mouse.SetZPixelRange(pixels);
    m_keyboard.SetZPixelRange(pixels);
}

int CParamScratchPad::GetXPixelRange() const
{
    return RoundedPixels(m_mouse.GetXPixelRange());
}

int CParamScratchPad::GetYPixelRange() const
{
    return RoundedPixels(m_mouse.GetYPixelRange());
}

int CParamScratchPad::GetZPixelRange() const
{
    return RoundedPixels(m_mouse.GetZPixelRange());
}

void CParamScratchPad::SetFineEditEnabled(bool enabled)
{
    m_mouse.SetFineEditEnabled(enabled);
    m_keyboard.SetFineEditEnabled(enabled);
}
} // namespace Orvik::DataModel::GUIWidgets
