#pragma once

#include "skin/widgets/C2DEmptyGraphics.h"
#include "skin/widgets/CParamKnobKeyboardControl.h"
#include "skin/widgets/CParamSliderMouseTarget.h"
#include "skin/widgets/CPushableWidgetState.h"
#include "skin/widgets/controls/CParamControl.h"

#include "foundation/core/TCommand.h"
#include "gui/CLightWidget.h"

namespace Orvik::DataModel::GUIWidgets
{
// A slider that draws nothing: a click jumps to the point along its length,
// a drag follows the pointer. Its drag range is its length along the axis,
// renewed at every resize.
class CGUIInvisibleParamLinearSlider : public GUI::CLightWidget
{
public:
    // The timer provider may be null.
    CGUIInvisibleParamLinearSlider(Controls::IParamCapture* param, System::ITimerProvider* timers);
    ~CGUIInvisibleParamLinearSlider() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_mouse; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_keyboard; }

    Controls::CParamControl& GetControl() { return m_control; }
    CParamSliderMouseTarget& GetMouseControl() { return m_mouse; }
    CParamKnobKeyboardControl& GetKeyboardControl() { return m_keyboard; }
    CPushableWidgetState& GetState() { return m_state; }
    void SetHorizontal(bool horizontal);
    // Holds until the next resize.
    void SetPixelRange(int pixels);

private:
    void UpdateRange();

    Controls::CParamControl m_control;
    CPushableWidgetState m_state;
    Graphics::C2DEmptyGraphics m_graphics;
    CParamSliderMouseTarget m_mouse;
    CParamKnobKeyboardControl m_keyboard;
    Core::TCommand<CGUIInvisibleParamLinearSlider> m_rangeCommand;
};
} // namespace Orvik::DataModel::GUIWidgets
