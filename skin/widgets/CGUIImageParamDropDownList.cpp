/*
 * Builds an image button around a menu action held in an earlier base class, because the button's
 * constructor already needs the action's address.
 */
#include "skin/widgets/CGUIImageParamDropDownList.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUIImageParamDropDownList::CGUIImageParamDropDownList(Controls::IParamCapture* param,
                                                       System::ITimerProvider* timers)
    : CGUIImageActionButton(&action, nullptr),
      m_dropDown(&GetUserControl(), &GetUserControl(), action.GetControl(), timers)
{
    action.GetControl().Connect(param);
    action.SetWidget(this);
    SetAutoFocus(true);
}

CGUIImageParamDropDownList::~CGUIImageParamDropDownList()
{
    // The action is destroyed after this widget's own part, so it must drop its pointer here.
    action.SetWidget(nullptr);
}
} // namespace Orvik::DataModel::GUIWidgets
