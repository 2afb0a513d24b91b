#pragma once

#include "skin/widgets/CPushableImageWidgetGraphics.h"
#include "skin/widgets/CPushableWidgetState.h"
#include "skin/widgets/CToggleSwitchUserControl.h"
#include "skin/widgets/controls/CParamControl.h"

#include "gui/CLightWidget.h"

namespace Orvik::DataModel::GUIWidgets
{
// A momentary picture switch over a two-position parameter: on while held,
// off when let go. The picture follows the widget's state only, so a value
// set by automation shows no pushed picture.
class CGUIImageParamToggleSwitch : public GUI::CLightWidget
{
public:
    explicit CGUIImageParamToggleSwitch(Controls::IParamCapture* param);
    ~CGUIImageParamToggleSwitch() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_user; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_user; }

    Controls::CParamControl& GetControl() { return m_control; }
    CPushableWidgetState& GetState() { return m_state; }
    CPushableImageWidgetGraphics& GetImages() { return m_graphics; }
    CToggleSwitchUserControl& GetUserControl() { return m_user; }

private:
    Controls::CParamControl m_control;
    CPushableWidgetState m_state;
    CPushableImageWidgetGraphics m_graphics;
    CToggleSwitchUserControl m_user;
};
} // namespace Orvik::DataModel::GUIWidgets
