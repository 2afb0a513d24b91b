#pragma once

namespace Orvik::AppEngine
{
class CSkinUITagTable;

// Gives the table's rows the parse handlers of the elements built so far;
// each element family adds its own registration function here.
void RegisterUIElements(CSkinUITagTable& table);
} // namespace Orvik::AppEngine
