/*
 * Turns a SkinFolder tree into nested menus by recursion, adding up the items that were really
 * added.
 */
#include "plugin/gui/menus/BuildSkinsMenu.h"

#include "plugin/gui/controller/CFunctionCommand.h"

#include "datamodel/objects/CAction.h"
#include "gui/controls/CMenu.h"

namespace Orvik::Audio::Plugin
{
int BuildSkinsMenu(GUI::IMenu& menu, const SkinFolder& folder,
                   const std::function<void(const std::string&)>& select)
{
    int total = 0;
    for (const SkinFolder& sub : folder.subfolders)
    {
        // The menu owns the sub-menu from here on, also when adding fails.
        auto* const subMenu = new GUI::CMenu(sub.name.c_str());
        // After a failed add the sub-menu is not touched again, and its skins are not counted.
        if (menu.AddSubMenu(subMenu, true) >= 0)
            total += BuildSkinsMenu(*subMenu, sub, select);
    }
    for (const SkinFile& file : folder.files)
    {
        // The command captures copies of both select and the path, so the caller's function object
        // need not outlive the menu either.
        auto* const action = new DataModel::Objects::CAction(
            new CFunctionCommand([select, path = file.path] { select(path); }), true);
        action->GetActionInfo().SetName(file.displayName.c_str());
        if (menu.AddCommandItem(action, true, "") >= 0)
            ++total;
    }
    return total;
}
} // namespace Orvik::Audio::Plugin
