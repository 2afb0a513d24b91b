#pragma once

#include "skin/widgets/CDropDownListButtonAction.h"
#include "skin/widgets/CGUIImageActionButton.h"
#include "skin/widgets/CSkinParamDropDownUserControl.h"

namespace Orvik::DataModel::GUIWidgets
{
namespace Detail
{
// Builds the menu action before the button that runs it.
struct CDropDownActionHolder
{
    CDropDownListButtonAction action;
};
} // namespace Detail

// A picture button whose click opens a menu of its parameter's positions;
// the wheel, keys and the right button step or reset without the menu.
class CGUIImageParamDropDownList : private Detail::CDropDownActionHolder, public CGUIImageActionButton
{
public:
    // The timer provider may be null.
    CGUIImageParamDropDownList(Controls::IParamCapture* param, System::ITimerProvider* timers);
    ~CGUIImageParamDropDownList() override;

    GUI::IMouseTarget& GetMouseHandler() override { return m_dropDown; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_dropDown; }

    CDropDownListButtonAction& GetMenuAction() { return action; }
    Controls::CParamControl& GetControl() { return action.GetControl(); }
    CSkinParamDropDownUserControl& GetDropDownControl() { return m_dropDown; }

private:
    CSkinParamDropDownUserControl m_dropDown;
};
} // namespace Orvik::DataModel::GUIWidgets
