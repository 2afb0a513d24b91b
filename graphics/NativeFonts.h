#pragma once

#include "windowing/core/Types.h"

// Fonts between their native form and the framework's description.
namespace Orvik::Graphics
{
class IFontDescription;

// A native font of the description (caller owns), null when none can be
// made. The face name is cut at 31 bytes, on a code-point boundary.
wl::HFONT CreateNativeFont(const IFontDescription& description);
// Fills the description from the native font.
void DescribeNativeFont(wl::HFONT font, IFontDescription& description);
// The em height in pixels: 0 for no font; measured with the font selected
// into a DC compatible with the given one for a cell height.
double GetNativeFontEmHeight(wl::HFONT font, wl::HDC dc);
} // namespace Orvik::Graphics
