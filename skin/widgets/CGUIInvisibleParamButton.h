#pragma once

#include "skin/widgets/C2DEmptyGraphics.h"
#include "skin/widgets/CButtonUserControl.h"
#include "skin/widgets/CPushableWidgetState.h"
#include "skin/widgets/controls/CParamControl.h"

#include "gui/CLightWidget.h"

namespace Orvik::DataModel::GUIWidgets
{
// A parameter button that draws nothing and takes the pointer over its
// whole rectangle; each click advances the parameter one position.
class CGUIInvisibleParamButton : public GUI::CLightWidget
{
public:
    explicit CGUIInvisibleParamButton(Controls::IParamCapture* param);
    ~CGUIInvisibleParamButton() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_user; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_user; }

    Controls::CParamControl& GetControl() { return m_control; }
    CButtonUserControl& GetUserControl() { return m_user; }
    CPushableWidgetState& GetState() { return m_state; }

private:
    Controls::CParamControl m_control;
    CPushableWidgetState m_state;
    Graphics::C2DEmptyGraphics m_graphics;
    CButtonUserControl m_user;
};
} // namespace Orvik::DataModel::GUIWidgets
