#pragma once

namespace Orvik::AppEngine
{
class CSkinUITagTable;

// Gives the meter rows of the tag table their parse handlers.
void RegisterMeterElements(CSkinUITagTable& table);
} // namespace Orvik::AppEngine
