#pragma once

namespace Orvik::AppEngine
{
class CSkinUITagTable;

// Gives the button, switch, menu-button and action-button rows of the tag
// table their parse handlers.
void RegisterButtonElements(CSkinUITagTable& table);
} // namespace Orvik::AppEngine
