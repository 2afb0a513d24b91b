#pragma once

#include "skin/widgets/CImageJoystickGraphics.h"
#include "skin/widgets/CPushableWidgetState.h"
#include "skin/widgets/CScratchPadKeyboardControl.h"
#include "skin/widgets/CScratchPadMouseControl.h"
#include "skin/widgets/controls/CParamControl.h"

#include "foundation/core/TCommand.h"
#include "gui/CLightWidget.h"

namespace Orvik::DataModel::GUIWidgets
{
// A thumb dragged over an area: its horizontal place is x, its vertical
// place y (upwards), the wheel and keys change z. One pixel of drag moves
// the thumb one pixel: the drag ranges are the area inside the margins.
class CGUIImageParamJoystick : public GUI::CLightWidget
{
public:
    // Any parameter may be null; so may the timer provider.
    CGUIImageParamJoystick(Controls::IParamCapture* x, Controls::IParamCapture* y, Controls::IParamCapture* z,
                           System::ITimerProvider* timers);
    ~CGUIImageParamJoystick() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_mouse; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_keyboard; }

    Controls::CParamControl& GetXControl() { return m_x; }
    Controls::CParamControl& GetYControl() { return m_y; }
    Controls::CParamControl& GetZControl() { return m_z; }
    CPushableWidgetState& GetState() { return m_state; }
    CImageJoystickGraphics& GetJoystickGraphics() { return m_graphics; }
    CScratchPadMouseControl& GetMouseControl() { return m_mouse; }
    CScratchPadKeyboardControl& GetKeyboardControl() { return m_keyboard; }

private:
    void UpdateRanges();

    Controls::CParamControl m_x;
    Controls::CParamControl m_y;
    Controls::CParamControl m_z;
    CPushableWidgetState m_state;
    CImageJoystickGraphics m_graphics;
    CScratchPadMouseControl m_mouse;
    CScratchPadKeyboardControl m_keyboard;
    Core::TCommand<CGUIImageParamJoystick> m_rangeCommand;
};
} // namespace Orvik::DataModel::GUIWidgets
