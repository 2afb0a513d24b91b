#pragma once

#include "plugin/gui/controller/SkinFile.h"

#include <functional>
#include <string>

namespace Orvik::GUI
{
class IMenu;
}

namespace Orvik::Audio::Plugin
{
// Adds the skin folder's sub-folders as sub-menus named after them, then one
// item per skin file, shown by its display name, that runs select with the
// file's path. Each item keeps its own copy of the path, so the folder may go
// before the menu. Gives the number of skin items in the whole tree.
int BuildSkinsMenu(GUI::IMenu& menu, const SkinFolder& folder,
                   const std::function<void(const std::string&)>& select);
} // namespace Orvik::Audio::Plugin
