#pragma once

#include "skin/widgets/CGUIImageParamDropDownList.h"
#include "skin/widgets/CGUIInvisibleActionButton.h"

namespace Orvik::DataModel::GUIWidgets
{
// A menu button that draws nothing and takes the pointer over its whole
// rectangle: a click opens the menu of its parameter's positions, the wheel
// and keys step them.
class CGUIInvisibleParamDropDownList : private Detail::CDropDownActionHolder, public CGUIInvisibleActionButton
{
public:
    // The timer provider may be null.
    CGUIInvisibleParamDropDownList(Controls::IParamCapture* param, System::ITimerProvider* timers);
    ~CGUIInvisibleParamDropDownList() override;

    GUI::IMouseTarget& GetMouseHandler() override { return m_dropDown; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_dropDown; }

    CDropDownListButtonAction& GetMenuAction() { return action; }
    Controls::CParamControl& GetControl() { return action.GetControl(); }
    CSkinParamDropDownUserControl& GetDropDownControl() { return m_dropDown; }

private:
    CSkinParamDropDownUserControl m_dropDown;
};
} // namespace Orvik::DataModel::GUIWidgets
