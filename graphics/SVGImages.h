#pragma once

#include "foundation/core/CColor.h"
#include "windowing/core/Types.h"

namespace Orvik::Graphics
{
class IConstSVGImage;

// A new document (caller owns) from the file, currentColor black; null when
// the file cannot be read, is larger than the SVG cap or does not parse.
IConstSVGImage* ParseSVGFile(const char* path);
// A new document from the text with the colour for currentColor; null for a
// null text or one that does not parse.
IConstSVGImage* ParseSVGText(const char* text, const Core::CColor& currentColor);
// The document drawn at the scale into a new DIB section of its scaled size
// (each side rounded half away from zero); null with has-alpha true when a
// side is below 1, not finite or passes the DIB limits. has-alpha may be
// null.
wl::HBITMAP RasterizeSVGImage(const IConstSVGImage& image, double scale, bool* hasAlpha);
wl::HBITMAP LoadSVGFileAsBitmap(const char* path, double scale, bool* hasAlpha);
} // namespace Orvik::Graphics
