#pragma once

namespace Orvik::AppEngine
{
class CSkinUITagTable;

// Gives the XY_PARAM_PAD and XYZ_PARAM_SCRATCH_PAD rows of the tag table
// their parse handlers.
void RegisterPadElements(CSkinUITagTable& table);
} // namespace Orvik::AppEngine
