#pragma once

namespace Orvik::AppEngine
{
class CSkinUITagTable;

// LOAD_FONT: makes a font file private to the process for as long as the
// skin is loaded.
void RegisterFontElements(CSkinUITagTable& table);
} // namespace Orvik::AppEngine
