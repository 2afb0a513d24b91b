#pragma once

#include "skin/widgets/CParamKnobKeyboardControl.h"
#include "skin/widgets/CParamSliderMouseTarget.h"
#include "skin/widgets/CPushableWidgetState.h"
#include "skin/widgets/CSkinParamLinearSliderGraphics.h"
#include "skin/widgets/controls/CParamControl.h"

#include "foundation/core/TCommand.h"
#include "gui/CLightWidget.h"

namespace Orvik::DataModel::GUIWidgets
{
// A parameter on a track of pictures with a thumb: a click on the track
// jumps there, a drag moves relatively, wheel and keys step. The drag and
// step resolution is the track's length between its caps and follows every
// resize of the track.
class CSkinLinearParamSlider : public GUI::CLightWidget
{
public:
    // The timer provider may be null.
    CSkinLinearParamSlider(Controls::IParamCapture* param, System::ITimerProvider* timers);
    ~CSkinLinearParamSlider() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_mouse; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_keyboard; }

    Controls::CParamControl& GetControl() { return m_control; }
    CPushableWidgetState& GetPushedState() { return m_state; }
    CSkinParamLinearSliderGraphics& GetSliderGraphics() { return m_graphics; }
    CParamSliderMouseTarget& GetMouseControl() { return m_mouse; }
    CParamKnobKeyboardControl& GetKeyboardControl() { return m_keyboard; }

    void SetHorizontal(bool horizontal);
    // The caps; the track length between them is the pixel range.
    void SetMargins(int before, int after);
    // Holds until the track's next resize.
    void SetPixelRange(int pixels);

protected:
    virtual void OnTrackResized();

private:
    Controls::CParamControl m_control;
    CPushableWidgetState m_state;
    CSkinParamLinearSliderGraphics m_graphics;
    CParamSliderMouseTarget m_mouse;
    CParamKnobKeyboardControl m_keyboard;
    Core::TCommand<CSkinLinearParamSlider> m_trackResized;
};
} // namespace Orvik::DataModel::GUIWidgets
