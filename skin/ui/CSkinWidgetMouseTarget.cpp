/*
 * A Ctrl + left click takes the right-click path and skips the base left-click handling; the
 * action runs before the base class gets the click.
 */
#include "skin/ui/CSkinWidgetMouseTarget.h"

#include "gui/IMouseEvent.h"

namespace Orvik::AppEngine
{
void CSkinWidgetMouseTarget::OnLeftClick(const GUI::IMouseEvent& event)
{
    if (event.IsKeyDown(GUI::kModifierCtrl))
        OnRightClick(event);
    else
        CMouseTarget::OnLeftClick(event);
}

void CSkinWidgetMouseTarget::OnRightClick(const GUI::IMouseEvent& event)
{
    if (Core::ICommand* action = GetAction())
        action->Execute();
    CMouseTarget::OnRightClick(event);
}
} // namespace Orvik::AppEngine
