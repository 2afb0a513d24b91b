#pragma once

namespace Orvik::AppEngine
{
class CSkinUITagTable;

// SKML_WIDGET: a skin nested in a widget of the enclosing skin.
void RegisterSubSkinElements(CSkinUITagTable& table);
} // namespace Orvik::AppEngine
