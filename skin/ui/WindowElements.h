#pragma once

namespace Orvik::AppEngine
{
class CSkinUITagTable;

// WINDOW: a top-level window of the skin, shown, placed and published by
// its controller, with a WIDGET as its content.
void RegisterWindowElements(CSkinUITagTable& table);
} // namespace Orvik::AppEngine
