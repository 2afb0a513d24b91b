/*
 * Supplies a native menu-bar handle; all item handling is inherited.
 */
#include "gui/controls/CMenu.h"

#include "windowing/controls/Menu.h"

namespace Orvik::GUI
{
CMenu::CMenu(const char* name) : CMenuBase(wl::CreateMenu(), name) {}
} // namespace Orvik::GUI
