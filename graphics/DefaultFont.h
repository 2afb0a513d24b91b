#pragma once

#include "windowing/core/Types.h"

namespace Orvik::Graphics
{
class IFont;
class IFontDescription;

// The shared default font of the user interface (the message font), made on
// first use; it lives until the module unloads.
IFont& GetDefaultFont();
const IFontDescription& GetDefaultFontDescription();
// A new native font of the system's message font in logical (96 DPI) units,
// whatever the system DPI (caller owns).
wl::HFONT CreateMessageFont();
} // namespace Orvik::Graphics
