/*
 * Builds small BMP files byte by byte, loads them with LoadBMPFile and inspects the resulting
 * bitmaps. BmpFile turns a Layout into the file's bytes, the fixture's Write stores them in a
 * temporary folder, and Word, TopDown and Matches read the loaded bitmap back. A loaded bitmap
 * belongs to the test, which must delete it. The last test needs no file: it tries the size limits
 * of CreateDIBSectionBitmap and of CDIBBitmap's Resize.
 */
#include "graphics/CDIBBitmap.h"
#include "graphics/DIBSections.h"
#include "windowing/gdi/DibSection.h"
#include "windowing/gdi/GdiObjects.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace Orvik::Graphics::Testing
{
namespace
{
// The test picture, 3 x 2: red at the top left, blue at the bottom right,
// green elsewhere. Pixel values are the file's own (palette indices or
// packed colours).
struct Layout
{
    const char* name;
    int bitsPerPixel;
    std::uint32_t compression;
    // Written between the header and the pixels; filled here just for the layouts with compression
    // 3.
    std::vector<std::uint32_t> masks;
    // Entries are 0x00RRGGBB; written low byte first they give the blue, green, red, zero order of
    // a BMP palette.
    std::vector<std::uint32_t> palette;
    std::uint32_t red;
    std::uint32_t green;
    std::uint32_t blue;
};

// Appends the low byte first, so 0x1234 becomes 34 12. The casts drop higher bits, which lets
// callers pass wider values.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

std::vector<std::uint8_t> BmpFile(const Layout& layout, bool topDown)
{
    const int width = 3;
    const int height = 2;
    // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 =
    // 3 words, so 12 bytes of which 9 hold pixels.
    const int stride = ((width * layout.bitsPerPixel + 31) / 32) * 4;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride) * height);
    for (int y = 0; y < height; ++y)
    {
        // A bottom-up file stores the last row first: with a height of 2, picture row 0 becomes
        // file row 1.
        const int fileRow = topDown ? y : height - 1 - y;
        std::uint8_t* const row = rows.data() + static_cast<std::size_t>(fileRow) * stride;
        for (int x = 0; x < width; ++x)
        {
            const std::uint32_t v =
                x == 0 && y == 0 ? layout.red : (x == 2 && y == 1 ? layout.blue : layout.green);
            const int bit = x * layout.bitsPerPixel;
            switch (layout.bitsPerPixel)
            {
            case 1:
            case 4:
                // The leftmost pixel takes the highest bits. At 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0. Neighbours share a byte, so the value is or-ed into rows that start as
                // zeros.
                row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - layout.bitsPerPixel - bit % 8));
                break;
            default:
                for (int b = 0; b < layout.bitsPerPixel / 8; ++b)
                {
                    // Low byte first: a 24-bit red of 0xFF0000 is stored as 00 00 FF.
                    row[bit / 8 + b] = static_cast<std::uint8_t>(v >> (8 * b));
                }
            }
        }
    }
    // File header, info header, then 4 bytes for each mask and palette entry. The 4-bit layout
    // with 3 colours has its pixels at 54 + 12 = 66.
    const std::uint32_t offset =
        14 + 40 + static_cast<std::uint32_t>(4 * (layout.masks.size() + layout.palette.size()));
    std::vector<std::uint8_t> file{'B', 'M'};
    Put32(file, offset + static_cast<std::uint32_t>(rows.size()));
    Put32(file, 0);
    Put32(file, offset);
    Put32(file, 40);
    Put32(file, width);
    // A negative height marks a top-down file; -2 is written as 0xFFFFFFFE.
    Put32(file, static_cast<std::uint32_t>(topDown ? -height : height));
    Put16(file, 1);
    Put16(file, static_cast<std::uint32_t>(layout.bitsPerPixel));
    Put32(file, layout.compression);
    Put32(file, static_cast<std::uint32_t>(rows.size()));
    Put32(file, 2835);
    Put32(file, 2835);
    // Needed for short palettes: a count of 0 would mean the full 16 entries at 4 bits, while the
    // file holds 3.
    Put32(file, static_cast<std::uint32_t>(layout.palette.size()));
    Put32(file, 0);
    for (const std::uint32_t mask : layout.masks)
    {
        Put32(file, mask);
    }
    for (const std::uint32_t colour : layout.palette)
    {
        Put32(file, colour);
    }
    file.insert(file.end(), rows.begin(), rows.end());
    return file;
}

class BmpFileTest : public ::testing::Test
{
protected:
    // Each call replaces the same file, so a picture must be loaded before the next is written.
    // The temporary stream closes at the end of its statement, which puts the bytes on disk before
    // the path is returned.
    std::string Write(const std::vector<std::uint8_t>& bytes)
    {
        const std::string path = folder.Path() + "/picture.bmp";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    TestSupport::CTempFolder folder;
};

// Valid for 32-bit top-down bitmaps only: their rows have no padding, so the width is also the
// distance between rows in words.
std::uint32_t Word(wl::HBITMAP bitmap, int x, int y)
{
    const auto* const words = static_cast<const std::uint32_t*>(GetBitmapBits(bitmap));
    return words[y * GetBitmapSize(bitmap).width + x];
}

// The row order shows only in the sign of the height, which the section's header keeps.
bool TopDown(wl::HBITMAP bitmap)
{
    wl::DIBSECTION section;
    wl::GetObject(wl::ToObject(bitmap), sizeof(section), &section);
    return section.dsBmih.biHeight < 0;
}

// Each channel at full strength or off (5-bit channels widen to at least
// 0xF8).
bool Matches(std::uint32_t word, std::uint32_t expected)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        const std::uint32_t got = (word >> shift) & 0xFF;
        const bool on = ((expected >> shift) & 0xFF) != 0;
        // Any nonzero expected byte means on. The alpha byte is compared too, so a loader that
        // left it at 0 would fail against 0xFF.
        if (on ? got < 0xF8 : got != 0)
        {
            return false;
        }
    }
    return true;
}

TEST_F(BmpFileTest, EveryDepthLayoutAndRowOrderLoadsAsOpaqueTopDown32BitPixels)
{
    // Index 0 is green, 1 red and 2 blue, so a picture that ignored the palette or swapped
    // channels would not match.
    const std::vector<std::uint32_t> palette{0x00FF00, 0xFF0000, 0x0000FF};
    const Layout layouts[] = {
        {"4-bit", 4, 0, {}, palette, 1, 0, 2},
        {"8-bit", 8, 0, {}, palette, 1, 0, 2},
        {"16-bit 5-5-5", 16, 0, {}, {}, 0x7C00, 0x03E0, 0x001F},
        {"16-bit 5-6-5 fields", 16, 3, {0xF800, 0x07E0, 0x001F}, {}, 0xF800, 0x07E0, 0x001F},
        {"24-bit", 24, 0, {}, {}, 0xFF0000, 0x00FF00, 0x0000FF},
        {"32-bit", 32, 0, {}, {}, 0xFF0000, 0x00FF00, 0x0000FF},
        {"32-bit fields", 32, 3, {0xFF0000, 0x00FF00, 0x0000FF}, {}, 0xFF0000, 0x00FF00, 0x0000FF},
    };
    for (const Layout& layout : layouts)
    {
        for (const bool topDown : {false, true})
        {
            SCOPED_TRACE(std::string(layout.name) + (topDown ? " top-down" : " bottom-up"));
            // Starts as the opposite of the expected answer, so the loader must have written it.
            bool hasAlpha = true;
            const wl::HBITMAP bitmap = LoadBMPFile(Write(BmpFile(layout, topDown)).c_str(), hasAlpha);
            ASSERT_NE(bitmap, nullptr);
            EXPECT_FALSE(hasAlpha);
            EXPECT_EQ(GetBitmapBitsPerPixel(bitmap), 32);
            EXPECT_TRUE(TopDown(bitmap));
            EXPECT_TRUE(Matches(Word(bitmap, 0, 0), 0xFFFF0000u)) << std::hex << Word(bitmap, 0, 0);
            EXPECT_TRUE(Matches(Word(bitmap, 2, 1), 0xFF0000FFu)) << std::hex << Word(bitmap, 2, 1);
            // The second pixel of the top row; at 4 bits it comes from the low half of the first
            // byte.
            EXPECT_TRUE(Matches(Word(bitmap, 1, 0), 0xFF00FF00u)) << std::hex << Word(bitmap, 1, 0);
            wl::DeleteObject(wl::ToObject(bitmap));
        }
    }
}

TEST_F(BmpFileTest, OneBitFilesStayTwoColourMasksWithPixelZeroInTheHighBit)
{
    // Only the top left pixel is 1, so the expected rows start with 0x80 and 0x00.
    const Layout layout{"1-bit", 1, 0, {}, {0x000000, 0xFFFFFF}, 1, 0, 0};
    for (const bool topDown : {false, true})
    {
        bool hasAlpha = true;
        const wl::HBITMAP bitmap = LoadBMPFile(Write(BmpFile(layout, topDown)).c_str(), hasAlpha);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_FALSE(hasAlpha);
        EXPECT_EQ(GetBitmapBitsPerPixel(bitmap), 1);
        EXPECT_TRUE(TopDown(bitmap));
        const auto* const bytes = static_cast<const std::uint8_t*>(GetBitmapBits(bitmap));
        EXPECT_EQ(bytes[0], 0x80) << topDown;
        // The second row starts at byte 4, as 1-bit rows are padded to 4 bytes as well.
        EXPECT_EQ(bytes[4], 0x00) << topDown;
        wl::DeleteObject(wl::ToObject(bitmap));
    }
}

TEST_F(BmpFileTest, ThirtyTwoBitAlphaIsPremultipliedUnlessEveryAlphaByteIsZero)
{
    // Alpha 128, red 255, green 100, blue 0 everywhere.
    const Layout layout{"32-bit alpha", 32, 0, {}, {}, 0x80FF6400, 0x80FF6400, 0x80FF6400};
    bool hasAlpha = false;
    const wl::HBITMAP bitmap = LoadBMPFile(Write(BmpFile(layout, false)).c_str(), hasAlpha);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_TRUE(hasAlpha);
    // Red 255 * 128 / 255 is 128 (0x80), green 100 * 128 / 255 is about 50 (0x32), and alpha stays
    // 0x80.
    EXPECT_EQ(Word(bitmap, 1, 1), 0x80803200u);
    wl::DeleteObject(wl::ToObject(bitmap));
}

TEST_F(BmpFileTest, MissingEmptyAndBrokenFilesLoadNothing)
{
    bool hasAlpha = true;
    EXPECT_EQ(LoadBMPFile(nullptr, hasAlpha), nullptr);
    EXPECT_FALSE(hasAlpha);
    hasAlpha = true;
    EXPECT_EQ(LoadBMPFile("", hasAlpha), nullptr);
    EXPECT_EQ(LoadBMPFile((folder.Path() + "/none.bmp").c_str(), hasAlpha), nullptr);
    std::vector<std::uint8_t> truncated = BmpFile({"24-bit", 24, 0, {}, {}, 1, 2, 3}, false);
    // The pixels take 2 rows of 12 bytes; cutting 5 leaves the header intact but the last row
    // short.
    truncated.resize(truncated.size() - 5);
    EXPECT_EQ(LoadBMPFile(Write(truncated).c_str(), hasAlpha), nullptr);
    EXPECT_FALSE(hasAlpha);
}

TEST(DIBSections, SizesThatAreNotPositiveOrPassTheCapsMakeNoBitmap)
{
    struct Case
    {
        int width, height, bitsPerPixel;
        bool made;
    };
    // A side of 32768 passes and 32769 does not. 8193 x 8192 has both sides in range but needs
    // 268,468,224 bytes at 32 bits, 32 KiB more than 256 MiB, so it is refused for its total.
    const Case cases[] = {{0, 10, 32, false},   {10, -1, 32, false},       {32769, 1, 8, false},
                          {1, 32769, 8, false}, {16384, 16384, 32, false}, {32768, 1, 32, true},
                          {32768, 2, 32, true}, {8193, 8192, 32, false},   {5, 5, 24, true}};
    for (const Case& c : cases)
    {
        const wl::HBITMAP bitmap = CreateDIBSectionBitmap({c.width, c.height}, c.bitsPerPixel);
        EXPECT_EQ(bitmap != nullptr, c.made) << c.width << " x " << c.height;
        if (bitmap != nullptr)
        {
            wl::DeleteObject(wl::ToObject(bitmap));
        }
    }
    CDIBBitmap dib({4, 4}, 32);
    ASSERT_NE(dib.GetBits(), nullptr);
    // A refused size drops the old bitmap but keeps the depth, from which the next Resize can
    // build again.
    dib.Resize({40000, 2});
    EXPECT_EQ(dib.GetHandle(), nullptr);
    EXPECT_EQ(dib.GetBitsPerPixel(), 32);
    dib.Resize({6, 3});
    EXPECT_EQ(dib.GetSize(), Core::C2DSize(6, 3));
}
} // namespace
} // namespace Orvik::Graphics::Testing
