#pragma once

namespace Orvik::AppEngine
{
class CSkinUITagTable;

// Gives the native push button, check box and drop-down list rows of the tag
// table their parse handlers.
void RegisterControlElements(CSkinUITagTable& table);
} // namespace Orvik::AppEngine
