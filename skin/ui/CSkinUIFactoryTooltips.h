#pragma once

namespace Orvik::AppEngine
{
class CSkinUITagTable;

// Gives TOOLTIP and PARAM_TOOLTIP their parse handlers.
void RegisterTooltipElements(CSkinUITagTable& table);
} // namespace Orvik::AppEngine
