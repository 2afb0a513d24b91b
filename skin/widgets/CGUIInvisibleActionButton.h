#pragma once

#include "skin/widgets/C2DEmptyGraphics.h"
#include "skin/widgets/CActionButtonUserControl.h"
#include "skin/widgets/CPushableWidgetState.h"
#include "skin/widgets/controls/CActionControl.h"

#include "foundation/core/TCommand.h"
#include "gui/CLightWidget.h"

namespace Orvik::DataModel::GUIWidgets
{
// An action button that draws nothing and takes the pointer over its whole
// rectangle: a left click runs the main action, a right click the other;
// it is enabled exactly while the main action is.
class CGUIInvisibleActionButton : public GUI::CLightWidget
{
public:
    CGUIInvisibleActionButton(Objects::IConstAction* action, Objects::IConstAction* rightAction);
    ~CGUIInvisibleActionButton() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_control; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_control; }

    Controls::CActionControl& GetAction() { return m_action; }
    Controls::CActionControl& GetRightAction() { return m_rightAction; }
    CActionButtonUserControl& GetUserControl() { return m_control; }
    CPushableWidgetState& GetState() { return m_state; }
    // Copies the main action's enabled state to the widget.
    void FollowActionEnabled();

private:
    Controls::CActionControl m_action;
    Controls::CActionControl m_rightAction;
    CPushableWidgetState m_state;
    Graphics::C2DEmptyGraphics m_graphics;
    CActionButtonUserControl m_control;
    Core::TCommand<CGUIInvisibleActionButton> m_enableCommand;
};
} // namespace Orvik::DataModel::GUIWidgets
