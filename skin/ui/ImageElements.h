#pragma once

#include "skin/ui/CSkinUIElementsHandler.h"

namespace Orvik::AppEngine
{
class CSkinUITagTable;

// A WIDGET element's light widget after its prolog, inserted with the cell
// flags: the content of a window uses it too.
bool AddWidgetElement(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes,
                      const CWidgetCellFlags& flags);

// IMAGE (a picture file), WIDGET (an empty or plain-coloured area) and svg
// (SVG markup written in the skin).
void RegisterImageElements(CSkinUITagTable& table);
} // namespace Orvik::AppEngine
