#pragma once

namespace Orvik::AppEngine
{
class CSkinUITagTable;

// Gives the XY_PARAM_PAD, XYZ_PARAM_SCRATCH_PAD and XYZ_PARAM_CLICK_PAD rows
// of the tag table their parse handlers.
void RegisterPadElements(CSkinUITagTable& table);
} // namespace Orvik::AppEngine
