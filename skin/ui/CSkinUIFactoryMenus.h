#pragma once

namespace Orvik::AppEngine
{
class CSkinUITagTable;

// Gives POPUP_MENU, MENU_ITEM, MENU_SEPARATOR and FILE_SELECT_MENU their
// handlers.
void RegisterMenuElements(CSkinUITagTable& table);
} // namespace Orvik::AppEngine
