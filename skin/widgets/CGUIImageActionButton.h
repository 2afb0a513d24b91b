#pragma once

#include "skin/widgets/CActionButtonUserControl.h"
#include "skin/widgets/CPushableImageWidgetGraphics.h"
#include "skin/widgets/CPushableWidgetState.h"
#include "skin/widgets/controls/CActionControl.h"

#include "foundation/core/TCommand.h"
#include "gui/CLightWidget.h"

namespace Orvik::DataModel::GUIWidgets
{
// An image per state that runs a model action when clicked with the left
// button (or Enter) and a second one with the right button; it is enabled
// exactly while its action is.
class CGUIImageActionButton : public GUI::CLightWidget
{
public:
    CGUIImageActionButton(Objects::IConstAction* action, Objects::IConstAction* rightAction);
    ~CGUIImageActionButton() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_control; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_control; }

    Controls::CActionControl& GetAction() { return m_action; }
    Controls::CActionControl& GetRightAction() { return m_rightAction; }
    CPushableWidgetState& GetState() { return m_state; }
    CPushableImageWidgetGraphics& GetImages() { return m_graphics; }
    CActionButtonUserControl& GetUserControl() { return m_control; }
    // Copies the action's enabled state to the widget.
    void FollowActionEnabled();

private:
    Controls::CActionControl m_action;
    Controls::CActionControl m_rightAction;
    CPushableWidgetState m_state;
    CPushableImageWidgetGraphics m_graphics;
    CActionButtonUserControl m_control;
    Core::TCommand<CGUIImageActionButton> m_enableCommand;
};
} // namespace Orvik::DataModel::GUIWidgets
