#pragma once

#include "skin/widgets/C2DEmptyGraphics.h"
#include "skin/widgets/CParamKnobKeyboardControl.h"
#include "skin/widgets/CParamKnobMouseControl.h"
#include "skin/widgets/CPushableWidgetState.h"
#include "skin/widgets/controls/CParamControl.h"

#include "gui/CLightWidget.h"

namespace Orvik::DataModel::GUIWidgets
{
// A knob that draws nothing and takes the pointer over its whole rectangle,
// laid over a skin's own drawing. Its drag range stays 60 pixels whatever
// its size until the skin sets one.
class CGUIInvisibleParamKnob : public GUI::CLightWidget
{
public:
    // The timer provider may be null.
    CGUIInvisibleParamKnob(Controls::IParamCapture* param, System::ITimerProvider* timers);
    ~CGUIInvisibleParamKnob() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_mouse; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_keyboard; }

    Controls::CParamControl& GetControl() { return m_control; }
    CPushableWidgetState& GetState() { return m_state; }
    CParamKnobMouseControl& GetMouseControl() { return m_mouse; }
    CParamKnobKeyboardControl& GetKeyboardControl() { return m_keyboard; }
    void SetPixelRange(int pixels);

private:
    Controls::CParamControl m_control;
    CPushableWidgetState m_state;
    Graphics::C2DEmptyGraphics m_graphics;
    CParamKnobMouseControl m_mouse;
    CParamKnobKeyboardControl m_keyboard;
};
} // namespace Orvik::DataModel::GUIWidgets
