#pragma once

#include "skin/widgets/C2DEmptyGraphics.h"
#include "skin/widgets/CPushableWidgetState.h"
#include "skin/widgets/CScratchPadKeyboardControl.h"
#include "skin/widgets/CScratchPadMouseControl.h"
#include "skin/widgets/controls/CParamControl.h"

#include "gui/CLightWidget.h"

namespace Orvik::DataModel::GUIWidgets
{
// An invisible area over which up to three parameters change at once by
// relative gestures: x by horizontal and y by vertical travel, z by the
// wheel and keys; it never jumps to the pointer.
class CParamScratchPad : public GUI::CLightWidget
{
public:
    // Any parameter may be null; so may the timer provider.
    CParamScratchPad(Controls::IParamCapture* x, Controls::IParamCapture* y, Controls::IParamCapture* z,
                     System::ITimerProvider* timers);
    ~CParamScratchPad() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_mouse; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_keyboard; }

    Controls::CParamControl& GetXControl() { return m_x; }
    Controls::CParamControl& GetYControl() { return m_y; }
    Controls::CParamControl& GetZControl() { return m_z; }
    CPushableWidgetState& GetState() { return m_state; }
    CScratchPadMouseControl& GetMouseControl() { return m_mouse; }
    CScratchPadKeyboardControl& GetKeyboardControl() { return m_keyboard; }

    void SetXPixelRange(int pixels);
    void SetYPixelRange(int pixels);
    void SetZPixelRange(int pixels);
    int GetXPixelRange() const;
    int GetYPixelRange() const;
    int GetZPixelRange() const;
    void SetFineEditEnabled(bool enabled);

private:
    Controls::CParamControl m_x;
    Controls::CParamControl m_y;
    Controls::CParamControl m_z;
    CPushableWidgetState m_state;
    Graphics::C2DEmptyGraphics m_graphics;
    CScratchPadMouseControl m_mouse;
    CScratchPadKeyboardControl m_keyboard;
};
} // namespace Orvik::DataModel::GUIWidgets
