/*
 * Builds a text field that edits a parameter: the control takes the changes from mouse and
 * keyboard while the viewer supplies the text to draw. The system window colours are read once, at
 * construction.
 */
#include "skin/widgets/CGUIParamTextControl.h"

#include "skin/widgets/SystemColors.h"

#include "gui/WindowText.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUIParamTextControl::CGUIParamTextControl(Controls::IParamCapture* param, System::ITimerProvider* timers,
                                           bool transparentBackground, bool autoSize)
    : m_control(param), m_viewer(param), m_state(*this), m_graphics(m_viewer, m_state, autoSize),
      m_mouse(&CLightWidget::GetMouseHandler(), *this, m_state, m_control, timers),
      m_keyboard(&CLightWidget::GetKeyboardHandler(), *this, m_control)
{
    SetAutoFocus(true);
    SetMouseSensitive(true);
    ConnectGraphics();
    Graphics::CTextDrawer& text = m_graphics.GetTextDrawer();
    text.SetTransparentBackground(transparentBackground);
    text.SetBackgroundColor(GUI::GetSystemColor(kWindowColor));
    text.SetTextColor(GUI::GetSystemColor(kWindowTextColor));
    // The graphics hold one text colour per state; all start equal, so the text looks the same in
    // each state until a caller sets others.
    for (int state = 0; state < PushableWidget::kStateCount; ++state)
        m_graphics.SetStateTextColor(state, GUI::GetSystemColor(kWindowTextColor));
}

CGUIParamTextControl::~CGUIParamTextControl()
{
    DisconnectGraphics();
}

void CGUIParamTextControl::Connect(Controls::IParamCapture* param)
{
    // Control and viewer are bound separately; rebinding only one would show one parameter while
    // editing another.
    m_control.Connect(param);
    m_viewer.Connect(param);
}

void CGUIParamTextControl::SetPixelRange(int pixels)
{
    m_mouse.SetPixelRange(pixels);
    m_keyboard.SetPixelRange(pixels);
}
} // namespace Orvik::DataModel::GUIWidgets
