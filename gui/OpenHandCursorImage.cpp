/*
 * Builds a complete cursor file in memory from a picture drawn in characters. The fixed headers
 * are written first at their byte offsets, then each character is turned into one bit in the
 * colour mask or the transparency mask. The layout constants depend on one another, and a
 * static_assert ties their sum to the array size published in the header.
 */
#include "gui/OpenHandCursorImage.h"

namespace Orvik::GUI
{
namespace
{
constexpr int kSide = 32;
constexpr int kHotspot = 15;
constexpr int kRowBytes = kSide / 8;
// One bit per pixel: 4 bytes a row times 32 rows makes 128 bytes for each mask.
constexpr int kMaskBytes = kRowBytes * kSide;
// The 6-byte file header and one 16-byte directory entry come before the image.
constexpr int kImageOffset = 22;
constexpr int kBitmapHeaderSize = 40;
constexpr int kPaletteSize = 8;
constexpr int kImageSize = kBitmapHeaderSize + kPaletteSize + 2 * kMaskBytes;
// 40 + 8 + 2 * 128 gives an image of 304 bytes, and with the 22 before it 326.
static_assert(kImageOffset + kImageSize == kOpenHandCursorImageSize);

// '#' black, '.' white, anything else transparent; the top row first.
constexpr const char* kPicture[kSide] = {
    "                                ", "                                ",
    "                                ", "                                ",
    "               ##               ", "          ##  #..###            ",
    "         #..# #..#..#           ", "         #..# #..#..#           ",
    "          #..##..#..# ##        ", "          #..##..#..##..#       ",
    "           #..#..#..#..#        ", "           #..#..#..#..#        ",
    "      ###  #........#..#        ", "     #...# #...........#        ",
    "     #....##...........#        ", "      #....#...........#        ",
    "       #...............#        ", "        #..............#        ",
    "        #.............#         ", "         #............#         ",
    "          #..........#          ", "          #..........#          ",
    "           #........#           ", "           #........#           ",
    "           ##########           ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
};

// Low byte first, as the file format demands whatever the machine's byte order: 0x1234 is stored
// as 34 12.
template <class Array> void Put16(Array& bytes, int at, unsigned value)
{
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// The low half goes first, so the image size 304 (0x130) is stored as 30 01 00 00.
template <class Array> void Put32(Array& bytes, int at, unsigned value)
{
    Put16(bytes, at, value & 0xFFFF);
    Put16(bytes, at + 2, value >> 16);
}
} // namespace

std::array<std::uint8_t, kOpenHandCursorImageSize> MakeOpenHandCursorImage()
{
    // The braces zero the array. Fields not written below rely on that, among them the reserved
    // ones, the compression and the black palette entry.
    std::array<std::uint8_t, kOpenHandCursorImageSize> bytes{};
    // File header: reserved, type 2 (cursor), one image.
    Put16(bytes, 2, 2);
    Put16(bytes, 4, 1);
    // Directory entry.
    bytes[6] = kSide;
    bytes[7] = kSide;
    // In a cursor's directory entry these two fields hold the hotspot, x and then y.
    Put16(bytes, 10, kHotspot);
    Put16(bytes, 12, kHotspot);
    Put32(bytes, 14, kImageSize);
    Put32(bytes, 18, kImageOffset);
    // Bitmap header: the height counts both masks.
    int at = kImageOffset;
    Put32(bytes, at, kBitmapHeaderSize);
    Put32(bytes, at + 4, kSide);
    // Twice the picture's height, 64, because the two masks are stacked in one bitmap.
    Put32(bytes, at + 8, 2 * kSide);
    Put16(bytes, at + 12, 1);
    // One bit per pixel, which is why the palette has just two entries of four bytes.
    Put16(bytes, at + 14, 1);
    Put32(bytes, at + 20, 2 * kMaskBytes);
    at += kBitmapHeaderSize;
    // Palette: black, then white.
    bytes[at + 4] = 0xFF;
    bytes[at + 5] = 0xFF;
    bytes[at + 6] = 0xFF;
    at += kPaletteSize;
    // Colour mask, then transparency mask, both bottom row first, the
    // leftmost pixel in the highest bit.
    const int colour = at;
    const int mask = at + kMaskBytes;
    for (int row = 0; row < kSide; ++row)
    {
        // Bitmap rows run upwards, so row 0 takes the last line of the picture, 31.
        const char* line = kPicture[kSide - 1 - row];
        for (int column = 0; column < kSide; ++column)
        {
            // Row 2, column 10 lands in byte 2 * 4 + 1 = 9, with bit 0x80 >> 2 = 0x20.
            const int byte = row * kRowBytes + column / 8;
            const auto bit = static_cast<std::uint8_t>(0x80 >> (column % 8));
            // White sets only the colour bit and black sets neither. A transparent pixel sets only
            // the mask bit: with its colour bit left 0, the screen shows through unchanged.
            if (line[column] == '.')
            {
                bytes[colour + byte] |= bit;
            }
            else if (line[column] != '#')
            {
                bytes[mask + byte] |= bit;
            }
        }
    }
    return bytes;
}
} // namespace Orvik::GUI
