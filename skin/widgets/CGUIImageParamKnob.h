#pragma once

#include "skin/widgets/CParamKnobGraphics.h"
#include "skin/widgets/CParamKnobKeyboardControl.h"
#include "skin/widgets/CParamKnobMouseControl.h"
#include "skin/widgets/CPushableWidgetState.h"
#include "skin/widgets/controls/CParamControl.h"

#include "gui/CLightWidget.h"

namespace Orvik::DataModel::GUIWidgets
{
// A parameter shown as one frame of a film strip per state, changed by
// dragging, the wheel and keys. Without images it has 2 frames and so 2
// positions until the skin sets its images count.
class CGUIImageParamKnob : public GUI::CLightWidget
{
public:
    CGUIImageParamKnob(Controls::IParamCapture* param, System::ITimerProvider* timers);
    ~CGUIImageParamKnob() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_mouse; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_keyboard; }

    Controls::CParamControl& GetControl() { return m_control; }
    CPushableWidgetState& GetState() { return m_state; }
    CParamKnobGraphics& GetKnobGraphics() { return m_graphics; }
    CParamKnobMouseControl& GetMouseControl() { return m_mouse; }
    CParamKnobKeyboardControl& GetKeyboardControl() { return m_keyboard; }
    // The drag and key resolution of both controls.
    void SetPixelRange(int pixels);

private:
    Controls::CParamControl m_control;
    CPushableWidgetState m_state;
    CParamKnobGraphics m_graphics;
    CParamKnobMouseControl m_mouse;
    CParamKnobKeyboardControl m_keyboard;
};
} // namespace Orvik::DataModel::GUIWidgets
