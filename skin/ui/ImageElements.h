#pragma once

namespace Orvik::AppEngine
{
class CSkinUITagTable;

// WIDGET (an empty or plain-coloured area) and svg (SVG markup written in
// the skin).
void RegisterImageElements(CSkinUITagTable& table);
} // namespace Orvik::AppEngine
