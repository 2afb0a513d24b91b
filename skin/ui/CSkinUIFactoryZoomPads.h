#pragma once

namespace Orvik::AppEngine
{
class CSkinUITagTable;

// Gives XY_ZOOM_SELECT_PAD its parse handlers.
void RegisterZoomPadElements(CSkinUITagTable& table);
} // namespace Orvik::AppEngine
