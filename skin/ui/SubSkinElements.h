#pragma once

namespace Orvik::AppEngine
{
class CSkinUITagTable;

// SKML_WIDGET and SKML_WINDOW: a skin nested in a widget of the enclosing
// skin, or in a window of its own.
void RegisterSubSkinElements(CSkinUITagTable& table);
} // namespace Orvik::AppEngine
