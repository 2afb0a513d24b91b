#pragma once

namespace Orvik::AppEngine
{
class CSkinUITagTable;

// Gives CURVE_XSCALE, CURVE_YSCALE and COLOR_SCALE their parse handlers.
void RegisterScaleElements(CSkinUITagTable& table);
} // namespace Orvik::AppEngine
