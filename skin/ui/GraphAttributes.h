#pragma once

#include "foundation/core/CColor.h"

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::AppEngine
{
class CElementContext;
class CSkinUIElementsHandler;

// The attribute words shared by graphs, grids, scales and 3D objects.

// "#RRGGBB": the digits after the "#" as hexadecimal; a text without "#"
// (or no text) keeps the default.
Core::CColor ReadGraphColor(const Containers::IConstNamedAttributes& attributes, const char* name,
                            const Core::CColor& defaultColor);
// Solid (0) for any word but "dash" 1, "dot" 2, "dash_dot" 3, "dash_dot_dot" 4.
int ReadPenStyle(const Containers::IConstNamedAttributes& attributes, const char* name);
// A width in skin pixels times the pixel scale; a text that is no finite,
// non-negative number keeps the default (already scaled).
double ReadLineWidth(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes,
                     const char* name, double defaultWidth);
// The cairo antialias mode: fast (4) for "fast", best (6) otherwise.
int ReadAntiAliasMode(const Containers::IConstNamedAttributes& attributes);
// 1 for "vertical", 0 for anything else.
int ReadOrientation(const Containers::IConstNamedAttributes& attributes);
// What the publishers of the element's properties need.
CElementContext MakeGraphContext(CSkinUIElementsHandler& handler,
                                 const Containers::IConstNamedAttributes& attributes);
} // namespace Orvik::AppEngine
