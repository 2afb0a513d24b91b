#pragma once

namespace Orvik::AppEngine
{
class CSkinUITagTable;

// Gives the knob and slider rows of the tag table their parse handlers.
void RegisterKnobElements(CSkinUITagTable& table);
} // namespace Orvik::AppEngine
