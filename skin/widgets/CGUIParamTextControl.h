#pragma once

#include "skin/widgets/CParamKnobKeyboardControl.h"
#include "skin/widgets/CParamKnobMouseControl.h"
#include "skin/widgets/CPushableWidgetState.h"
#include "skin/widgets/CTextControlGraphics.h"
#include "skin/widgets/controls/CParamControl.h"
#include "skin/widgets/controls/CParamTextViewer.h"

#include "gui/CLightWidget.h"

namespace Orvik::DataModel::GUIWidgets
{
// A parameter's value as text that the user changes like a knob: dragging,
// the wheel and keys; the text colour follows the widget's state.
class CGUIParamTextControl : public GUI::CLightWidget
{
public:
    CGUIParamTextControl(Controls::IParamCapture* param, System::ITimerProvider* timers,
                         bool transparentBackground, bool autoSize);
    ~CGUIParamTextControl() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_mouse; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_keyboard; }

    // Binds the control and the text to the parameter.
    void Connect(Controls::IParamCapture* param);
    void SetPixelRange(int pixels);
    void SetHorizontal(bool horizontal) { m_mouse.SetHorizontal(horizontal); }

    Controls::CParamControl& GetControl() { return m_control; }
    Controls::CParamTextViewer& GetViewer() { return m_viewer; }
    CPushableWidgetState& GetState() { return m_state; }
    CTextControlGraphics& GetTextGraphics() { return m_graphics; }
    CParamKnobMouseControl& GetMouseControl() { return m_mouse; }
    CParamKnobKeyboardControl& GetKeyboardControl() { return m_keyboard; }

private:
    Controls::CParamControl m_control;
    Controls::CParamTextViewer m_viewer;
    CPushableWidgetState m_state;
    CTextControlGraphics m_graphics;
    CParamKnobMouseControl m_mouse;
    CParamKnobKeyboardControl m_keyboard;
};
} // namespace Orvik::DataModel::GUIWidgets
