#pragma once

#include "windowing/core/Types.h"
#include "windowing/gdi/DibSection.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wl
{
constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;

// IMAGE_BITMAP with LR_LOADFROMFILE: a BMP file (UTF-8 path) as a DIB
// section; null with ERROR_INVALID_DATA for a file that is not a readable
// BMP, ERROR_FILE_NOT_FOUND when it cannot be opened.
HANDLE LoadImage(HINSTANCE instance, const char* name, UINT type, int width, int height, UINT flags);
} // namespace wl

namespace wl::detail
{
// A decoded BMP: top-down rows of the depth the DIB section gets (1, 8, 16,
// 24 or 32 bits per pixel; 4-bit files become 8-bit, bit-field files 24- or
// 32-bit), padded to 4 bytes.
struct BmpImage
{
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::vector<RGBQUAD> colors;
    std::vector<std::uint8_t> rows;
};

// Checks every size, offset, colour count and bit field against the data;
// false (the image untouched) for anything it cannot read whole.
bool ReadBmp(const std::uint8_t* data, std::size_t size, BmpImage& image);
} // namespace wl::detail
