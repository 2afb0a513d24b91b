#pragma once

#include "windowing/core/Types.h"

#include <cstdio>

// Image files as top-down 32-bit DIB sections of premultiplied pixels. Every
// loader reports has-alpha: whether any pixel is not fully opaque.
namespace Orvik::Graphics
{
// The decoder is chosen by the lower-cased extension: ".png" as PNG, ".svg"
// rasterised at scale 1, anything else (or none) as BMP. Null for a null or
// empty path and for a file that cannot be decoded.
wl::HBITMAP LoadImageFile(const char* path, bool& hasAlpha);
// Null (has-alpha false) for a file that cannot be read or decoded.
wl::HBITMAP LoadPNGFile(const char* path, bool& hasAlpha);
// The same from an open stream, read from its current position; the stream
// stays open.
wl::HBITMAP LoadPNGStream(std::FILE* file, bool& hasAlpha);
} // namespace Orvik::Graphics
