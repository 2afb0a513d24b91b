#pragma once

namespace Orvik::AppEngine
{
class CSkinUITagTable;

// Gives the CANVAS row of the tag table its parse handlers.
void RegisterCanvasElements(CSkinUITagTable& table);
} // namespace Orvik::AppEngine
