/*
 * Builds BMP files in memory and checks how they are decoded. MakeBmp lays out the headers, masks,
 * colour table and padded rows. One test reads such files in several depths and both row orders;
 * another damages copies of a good file through Put16 and Put32 at header offsets and expects them
 * to be refused with the output untouched. The last one goes through real files and LoadImage,
 * checking pixels and error codes.
 */
#include "windowing/gdi/BmpReader.h"
#include "windowing/core/ErrorCodes.h"
#include "windowing/tests/PaintTestFixture.h"
#include "testsupport/CTempFolder.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <vector>

namespace wl::testing
{
namespace
{
using Bytes = std::vector<std::uint8_t>;

// Stores the low byte first and drops anything above 16 bits: 0x1234 becomes 34 12. The buffer
// must already reach past at + 1.
void Put16(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The low half goes first, so 40 is stored as 28 00 00 00 in hexadecimal.
void Put32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    Put16(bytes, at, value & 0xFFFF);
    Put16(bytes, at + 2, value >> 16);
}

// A BMP file with a 40-byte header: the colour table and the bit masks
// given, then the rows (bottom-up for a positive height) of the pixel
// function's raw values, little-endian (0xRRGGBB for 24 bits).
Bytes MakeBmp(
    int width, int height, int depth, std::vector<std::uint32_t> palette = {},
    std::vector<std::uint32_t> masks = {},
    const std::function<std::uint32_t(int, int)>& pixel = [](int x, int y) { return x + y; })
{
    const int rows = height < 0 ? -height : height;
    // Rows are padded to whole groups of 4 bytes. Five pixels of 24 bits are 120 bits, (120 + 31)
    // / 32 is 4, and the row takes 16 bytes for 15 bytes of data.
    const std::size_t stride = ((static_cast<std::size_t>(width) * depth + 31) / 32) * 4;
    // The file header of 14 bytes and the info header of 40 come first, then 4 bytes for each mask
    // and colour. With four colours and no masks the pixels start at 70.
    const std::size_t pixelsAt = 14 + 40 + 4 * masks.size() + 4 * palette.size();
    // Zero-filled, which the 1-bit and 4-bit cases below rely on when they OR pixels into a byte.
    Bytes bytes(pixelsAt + stride * rows, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    Put32(bytes, 10, static_cast<std::uint32_t>(pixelsAt));
    Put32(bytes, 14, 40);
    Put32(bytes, 18, static_cast<std::uint32_t>(width));
    // A negative height is stored as its two's complement, -3 as 0xFFFFFFFD, and marks rows stored
    // from the top.
    Put32(bytes, 22, static_cast<std::uint32_t>(height));
    Put16(bytes, 26, 1);
    Put16(bytes, 28, static_cast<std::uint32_t>(depth));
    Put32(bytes, 30, masks.empty() ? BI_RGB : BI_BITFIELDS);
    Put32(bytes, 46, static_cast<std::uint32_t>(palette.size()));
    // The masks start right behind the two headers, 14 + 40, and the colour table follows them.
    std::size_t at = 54;
    for (const std::uint32_t mask : masks)
    {
        Put32(bytes, at, mask);
        at += 4;
    }
    for (const std::uint32_t colour : palette)
    {
        Put32(bytes, at, colour);
        at += 4;
    }
    for (int y = 0; y < rows; ++y)
    {
        // The pixel function counts y from the top. In a bottom-up file of 3 rows, y 0 goes into
        // stored row 2.
        const int stored = height < 0 ? y : rows - 1 - y;
        std::uint8_t* const row = bytes.data() + pixelsAt + static_cast<std::size_t>(stored) * stride;
        for (int x = 0; x < width; ++x)
        {
            const std::uint32_t value = pixel(x, y);
            switch (depth)
            {
            case 1:
                // The leftmost pixel sits in the highest bit: x 1 is shifted by 6.
                row[x / 8] = static_cast<std::uint8_t>(row[x / 8] | ((value & 1) << (7 - x % 8)));
                break;
            case 4:
                // Two pixels share a byte, the even x in the upper half.
                row[x / 2] = static_cast<std::uint8_t>(row[x / 2] | ((value & 15) << (x % 2 == 0 ? 4 : 0)));
                break;
            default:
                for (int b = 0; b < depth / 8; ++b)
                {
                    // Pixel 1 of a 24-bit row starts at byte 3, lowest byte first, which is blue.
                    row[static_cast<std::size_t>(x * depth / 8 + b)] =
                        static_cast<std::uint8_t>(value >> (8 * b));
                }
                break;
            }
        }
    }
    return bytes;
}

TEST(BmpReader, ReadsEveryDepthAndBothRowOrdersAsTopDownRows)
{
    // The output depth differs from the file's in two cases: 4 bits are widened to 8, and 16 bits
    // with masks to 24.
    const struct
    {
        int depth;
        std::vector<std::uint32_t> palette;
        std::vector<std::uint32_t> masks;
        int outDepth;
    } cases[] = {
        {1, {0x000000, 0xFFFFFF}, {}, 1},
        {4, std::vector<std::uint32_t>(16, 0x123456), {}, 8},
        {8, std::vector<std::uint32_t>(256, 0x654321), {}, 8},
        {16, {}, {}, 16},
        {16, {}, {0xF800, 0x07E0, 0x001F}, 24},
        {24, {}, {}, 24},
        {32, {}, {}, 32},
    };
    for (const auto& c : cases)
    {
        // Both signs must give the same top-down image with a height of 3.
        for (const int height : {3, -3})
        {
            const Bytes file = MakeBmp(5, height, c.depth, c.palette, c.masks);
            detail::BmpImage image;
            ASSERT_TRUE(detail::ReadBmp(file.data(), file.size(), image)) << c.depth << " " << height;
            EXPECT_EQ(image.width, 5);
            EXPECT_EQ(image.height, 3);
            EXPECT_EQ(image.bitsPerPixel, c.outDepth);
            const std::size_t stride = ((5u * c.outDepth + 31) / 32) * 4;
            ASSERT_EQ(image.rows.size(), stride * 3);
            // Pixel (1, 2) of the top-down result holds 3.
            const std::uint8_t* const row = image.rows.data() + 2 * stride;
            switch (c.outDepth)
            {
            case 1:
                // The pixel value 3 keeps only its lowest bit at this depth, and pixel 1 is bit 6
                // of the first byte.
                EXPECT_EQ((row[0] >> 6) & 1, 1);
                break;
            case 8:
                EXPECT_EQ(row[1], 3);
                break;
            case 16:
            case 32:
                // Pixel 1 starts at byte 2 or 4, and its low byte holds the 3.
                EXPECT_EQ(row[c.outDepth / 8], 3);
                break;
            default:
                // 3 in 5-6-5 is blue 3 of 31.
                EXPECT_EQ(row[3], c.masks.empty() ? 3 : 25);
                break;
            }
        }
    }
}

TEST(BmpReader, RefusesFilesItCannotReadWholeAndLeavesTheImageAlone)
{
    const Bytes good = MakeBmp(4, 4, 8, std::vector<std::uint32_t>(4, 0));
    // Each entry breaks one trait of a file that is otherwise good. A count of 200 colours is
    // allowed at 8 bits, so that case tests the table's 800 bytes against the file size. The
    // height 0x80000000 has no positive counterpart in 32 bits, so it cannot simply be negated.
    const struct
    {
        const char* name;
        // The offsets are those MakeBmp writes: 10 for the start of the pixels, 14 for the header
        // size, 18 and 22 for width and height, 26 for the planes, 28 for the depth, 30 for the
        // compression and 46 for the colour count.
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"not a BMP", [](Bytes& b) { b[0] = 'X'; }},
        {"truncated header", [](Bytes& b) { b.resize(30); }},
        {"unknown header size", [](Bytes& b) { Put32(b, 14, 41); }},
        {"truncated pixels", [](Bytes& b) { b.resize(b.size() - 1); }},
        {"pixels past the end", [](Bytes& b) { Put32(b, 10, 0x7FFFFFF0); }},
        {"pixels inside the header", [](Bytes& b) { Put32(b, 10, 20); }},
        {"more colours than the depth has", [](Bytes& b) { Put32(b, 46, 257); }},
        {"colour table past the end", [](Bytes& b) { Put32(b, 46, 200); }},
        {"zero width", [](Bytes& b) { Put32(b, 18, 0); }},
        {"huge size",
         [](Bytes& b)
         {
             // With both sides at 2147483647 the pixel count is close to 2 to the power of 62, far
             // beyond 32-bit arithmetic.
             Put32(b, 18, 0x7FFFFFFF);
             Put32(b, 22, 0x7FFFFFFF);
         }},
        {"most negative height", [](Bytes& b) { Put32(b, 22, 0x80000000); }},
        {"two planes", [](Bytes& b) { Put16(b, 26, 2); }},
        {"seven bits", [](Bytes& b) { Put16(b, 28, 7); }},
        {"run-length compressed", [](Bytes& b) { Put32(b, 30, 1); }},
        {"bit fields on 8 bits", [](Bytes& b) { Put32(b, 30, BI_BITFIELDS); }},
    };
    for (const auto& c : cases)
    {
        // Works on a fresh copy, so that the damage of one case does not carry over to the next.
        Bytes damaged = good;
        c.damage(damaged);
        detail::BmpImage image;
        // A marker value: if it is still there afterwards, the refused read did not set the width.
        image.width = 77;
        EXPECT_FALSE(detail::ReadBmp(damaged.data(), damaged.size(), image)) << c.name;
        EXPECT_EQ(image.width, 77) << c.name;
    }
    // In order: a mask of zero, red and green on the same bits, a red mask with a gap in it, and a
    // red mask above the 16 bits of a pixel.
    const std::vector<std::uint32_t> badMasks[] = {
        {0xF800, 0x07E0, 0},
        {0xF800, 0xF800, 0x001F},
        {0xF00F, 0x07E0, 0x0010},
        {0x1F0000, 0x07E0, 0x001F},
    };
    for (const auto& masks : badMasks)
    {
        const Bytes file = MakeBmp(4, 4, 16, {}, masks);
        detail::BmpImage image;
        EXPECT_FALSE(detail::ReadBmp(file.data(), file.size(), image)) << masks[0] << " " << masks[2];
    }
}

TEST(BmpReader, LoadImageMakesADibSectionOrFailsWithAnError)
{
    Orvik::TestSupport::CTempFolder folder;
    // The values are 0xRRGGBB, so column 0 is red and the others are blue; a reader that swapped
    // the channels would fail below.
    const Bytes file = MakeBmp(3, 2, 24, {}, {}, [](int x, int) { return x == 0 ? 0xFF0000 : 0x0000FF; });
    const std::string path = folder.File("image.bmp");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before LoadImage opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    const auto bitmap = static_cast<HBITMAP>(
        LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr);
    const HDC hdc = CreateCompatibleDC(nullptr);
    SelectObject(hdc, ToObject(bitmap));
    EXPECT_EQ(GetPixel(hdc, 0, 1), kRed);
    EXPECT_EQ(GetPixel(hdc, 2, 0), kBlue);
    // The DC goes first, because the bitmap is still selected into it.
    DeleteDC(hdc);
    DeleteObject(ToObject(bitmap));

    const std::string broken = folder.File("broken.bmp");
    // The signature is right but nothing follows it, so the error must be about the data and
    // differ from that of a missing file.
    std::ofstream(broken, std::ios::binary).write("BM", 2);
    EXPECT_EQ(LoadImage(nullptr, broken.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
    EXPECT_EQ(LoadImage(nullptr, folder.File("missing.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}
} // namespace
} // namespace wl::testing
