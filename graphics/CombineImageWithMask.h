#pragma once

namespace Orvik::Graphics
{
class IBitmap;
class ISharedBitmap;

// A new 32-bit bitmap of the image's size (caller owns): the mask's grey
// becomes the alpha and premultiplies the image's colour. A mask of another
// size covers only its own size; the rest is transparent.
ISharedBitmap* CombineImageWithMask(const IBitmap& image, const IBitmap& mask);
} // namespace Orvik::Graphics
