#pragma once

namespace Orvik::AppEngine
{
class CSkinUITagTable;

// Gives the GRID and RULER rows of the tag table their parse handlers.
void RegisterGraphElements(CSkinUITagTable& table);
} // namespace Orvik::AppEngine
