#include "gui/controls/CMenu.h"

#include "gui/platform/controls/Menu.h"

namespace Orvik::GUI
{
CMenu::CMenu(const char* name) : CMenuBase(wl::CreateMenu(), name) {}
} // namespace Orvik::GUI
