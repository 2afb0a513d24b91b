#pragma once

#include "skin/widgets/C2DEmptyGraphics.h"
#include "skin/widgets/CParamPadMouseTarget.h"
#include "skin/widgets/CPushableWidgetState.h"
#include "skin/widgets/CScratchPadKeyboardControl.h"
#include "skin/widgets/controls/CParamControl.h"

#include "foundation/core/TCommand.h"
#include "gui/CLightWidget.h"

namespace Orvik::DataModel::GUIWidgets
{
// An invisible area whose click sets x and y to the clicked place, then
// drags them with the pointer; the wheel and keys change z. Its drag ranges
// are its width and height.
class CGUIInvisibleParamPad : public GUI::CLightWidget
{
public:
    // Any parameter may be null; so may the timer provider.
    CGUIInvisibleParamPad(Controls::IParamCapture* x, Controls::IParamCapture* y, Controls::IParamCapture* z,
                          System::ITimerProvider* timers);
    ~CGUIInvisibleParamPad() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_mouse; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_keyboard; }

    Controls::CParamControl& GetXControl() { return m_x; }
    Controls::CParamControl& GetYControl() { return m_y; }
    Controls::CParamControl& GetZControl() { return m_z; }
    CParamPadMouseTarget& GetMouseControl() { return m_mouse; }
    CScratchPadKeyboardControl& GetKeyboardControl() { return m_keyboard; }
    CPushableWidgetState& GetState() { return m_state; }

private:
    void UpdateRanges();

    Controls::CParamControl m_x;
    Controls::CParamControl m_y;
    Controls::CParamControl m_z;
    CPushableWidgetState m_state;
    Graphics::C2DEmptyGraphics m_graphics;
    CParamPadMouseTarget m_mouse;
    CScratchPadKeyboardControl m_keyboard;
    Core::TCommand<CGUIInvisibleParamPad> m_rangeCommand;
};
} // namespace Orvik::DataModel::GUIWidgets
