#pragma once

#include "skin/widgets/CButtonUserControl.h"
#include "skin/widgets/CParamKnobGraphics.h"
#include "skin/widgets/CPushableWidgetState.h"
#include "skin/widgets/controls/CParamControl.h"

#include "gui/CLightWidget.h"

namespace Orvik::DataModel::GUIWidgets
{
// A picture button that moves a parameter to its next position at every
// click: the film strip's frame follows the position, the strip the state
// (with its own strip while pushed). It has 2 positions until the skin
// sets its images count.
class CGUIImageParamButton : public GUI::CLightWidget
{
public:
    explicit CGUIImageParamButton(Controls::IParamCapture* param);
    ~CGUIImageParamButton() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_user; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_user; }

    Controls::CParamControl& GetControl() { return m_control; }
    CPushableWidgetState& GetState() { return m_state; }
    CParamKnobGraphics& GetButtonGraphics() { return m_graphics; }
    CButtonUserControl& GetUserControl() { return m_user; }

private:
    Controls::CParamControl m_control;
    CPushableWidgetState m_state;
    CParamKnobGraphics m_graphics;
    CButtonUserControl m_user;
};
} // namespace Orvik::DataModel::GUIWidgets
