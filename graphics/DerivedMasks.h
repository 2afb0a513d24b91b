#pragma once

namespace Orvik::Graphics
{
class IBitmap;
class ISharedBitmap;

// The image painted onto a new 1-bit bitmap of its size; null when none can
// be made.
ISharedBitmap* CreateMonochromeMask(const IBitmap& image);
// The image's alpha as an 8-bit grey bitmap of its size; null when none can
// be made.
ISharedBitmap* CreateAlphaMask(const IBitmap& image);
} // namespace Orvik::Graphics
