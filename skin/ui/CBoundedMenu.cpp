/*
 * Forwards new items to the wrapped menu while it has room and otherwise answers -1.
 */
#include "skin/ui/CBoundedMenu.h"

#include "datamodel/objects/IConstAction.h"

namespace Orvik::AppEngine
{
int CBoundedMenu::AddTextItem(const char* text, const char* shortcut)
{
    return IsFull() ? -1 : m_menu.AddTextItem(text, shortcut);
}

int CBoundedMenu::AddCommandItem(DataModel::Objects::IConstAction* action, bool owned, const char* shortcut)
{
    if (!IsFull())
        return m_menu.AddCommandItem(action, owned, shortcut);
    // With owned set the caller has handed the action over, so a refusal has to free it here or it
    // would leak.
    if (owned)
        delete action;
    return -1;
}

int CBoundedMenu::AddSeparator()
{
    return IsFull() ? -1 : m_menu.AddSeparator();
}

int CBoundedMenu::AddSubMenu(GUI::IMenu* menu, bool owned)
{
    if (!IsFull())
        return m_menu.AddSubMenu(menu, owned);
    if (owned)
        delete menu;
    return -1;
}
} // namespace Orvik::AppEngine
