/*
 * Builds an invisible button around a menu action held in an earlier base class, as the button's
 * constructor takes the action's address.
 */
#include "skin/widgets/CGUIInvisibleParamDropDownList.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUIInvisibleParamDropDownList::CGUIInvisibleParamDropDownList(Controls::IParamCapture* param,
                                                               System::ITimerProvider* timers)
    : CGUIInvisibleActionButton(&action, nullptr),
      m_dropDown(&GetUserControl(), &GetUserControl(), action.GetControl(), timers)
{
    action.GetControl().Connect(param);
    action.SetWidget(this);
}

CGUIInvisibleParamDropDownList::~CGUIInvisibleParamDropDownList()
{
    // The action outlives this widget's own part, so its pointer back is cleared.
    action.SetWidget(nullptr);
}
} // namespace Orvik::DataModel::GUIWidgets
