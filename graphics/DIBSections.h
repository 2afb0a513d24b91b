#pragma once

#include "foundation/core/C2DPoint.h"
#include "foundation/core/C2DSize.h"
#include "windowing/core/Types.h"

// DIB sections and BMP files: every bitmap made here is top-down, one plane,
// uncompressed.
namespace Orvik::Graphics
{
// Largest side and byte count of a bitmap made here.
constexpr int kMaxBitmapSide = 32768;
constexpr unsigned long long kMaxBitmapBytes = 256ull * 1024 * 1024;

// Zeroed pixels; 1-bit bitmaps get a black and white colour table, 8-bit
// ones a grey ramp. Null for a size that is not positive, whose side passes
// kMaxBitmapSide or whose bytes pass kMaxBitmapBytes, and when the system
// refuses.
wl::HBITMAP CreateDIBSectionBitmap(const Core::C2DSize& size, int bitsPerPixel);
// The bitmap selected into the DC when it is a DIB section with pixel
// memory, else null.
wl::HBITMAP GetDIBSectionOfDC(wl::HDC dc);
// 0 for a handle that is not a bitmap.
int GetBitmapBitsPerPixel(wl::HBITMAP bitmap);
// The pixel memory of a DIB section, else null.
void* GetBitmapBits(wl::HBITMAP bitmap);
// Width and absolute height; (0, 0) for a handle that is not a bitmap.
Core::C2DSize GetBitmapSize(wl::HBITMAP bitmap);
// A BMP file (UTF-8 path) as a top-down DIB section: 32-bit files
// premultiplied (has-alpha true, unless every alpha byte is 0: those load
// opaque), 1-bit files as two-colour masks, every other depth as opaque
// 32-bit pixels. Null (has-alpha false) for a file that cannot be read.
wl::HBITMAP LoadBMPFile(const char* path, bool& hasAlpha);
// An 8-, 16- or 24-bit bitmap becomes a new opaque 32-bit DIB section and is
// deleted; any other bitmap, or one that cannot be converted, is returned
// as it is.
wl::HBITMAP ConvertTo32BitBitmap(wl::HBITMAP bitmap);
// Copies a rectangle of the bitmap into the DC.
void BlitBitmap(wl::HDC dc, wl::HBITMAP bitmap, const Core::C2DPoint& source,
                const Core::C2DPoint& destination, const Core::C2DSize& size);
} // namespace Orvik::Graphics
