#pragma once

#include <cairo.h>
#include <vector>

namespace Orvik::Graphics
{
// The typographic width (advance plus the ink left of the origin) of the
// first k code points of the text followed by the suffix, for every k, as
// the context's text extents give it, and the width of the whole text
// without the suffix, from one conversion to glyphs; false (widths empty)
// when the text does not convert.
bool MeasureCairoPrefixWidths(cairo_t* cairo, const char* text, const char* suffix,
                              std::vector<double>& widths, double& wholeWidth);
} // namespace Orvik::Graphics
