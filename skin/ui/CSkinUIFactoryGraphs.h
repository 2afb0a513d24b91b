#pragma once

namespace Orvik::AppEngine
{
class CSkinUITagTable;

// Gives the GRID row of the tag table its parse handlers.
void RegisterGraphElements(CSkinUITagTable& table);
} // namespace Orvik::AppEngine
