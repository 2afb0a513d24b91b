#pragma once

namespace Orvik::AppEngine
{
class CSkinUITagTable;

// Gives the text and parameter-text rows of the tag table their parse
// handlers.
void RegisterTextElements(CSkinUITagTable& table);
} // namespace Orvik::AppEngine
