#pragma once

namespace Orvik::AppEngine
{
class CSkinUITagTable;

// Gives the curve and surface graphs, GRID, CURVE_GRID and RULER their
// parse handlers.
void RegisterGraphElements(CSkinUITagTable& table);
} // namespace Orvik::AppEngine
