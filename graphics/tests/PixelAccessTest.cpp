/*
 * Writes known colours into small bitmaps and checks both the colour read back and the raw bytes
 * in memory, so a wrong channel order, row order or rounding shows. The first two tests run tables
 * of formats through the pixel access, one on bitmaps the library allocates and one on cairo image
 * surfaces. The last two cover one-bit masks drawn through cairo and the blending of an image with
 * a mask. Expected bytes assume a little-endian machine.
 */
#include "graphics/CCairoBitmap.h"
#include "graphics/CDIBBitmap.h"
#include "graphics/CombineImageWithMask.h"
#include "graphics/IDrawSurface.h"
#include "graphics/IRGBPixelAccess.h"
#include "graphics/ISharedBitmap.h"
#include "windowing/tests/LayerTestFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace Orvik::Graphics::Testing
{
namespace
{
using PixelAccessTest = wl::testing::LayerTest;

// Two upper-case digits per byte in memory order, so the length of an expected string divided by
// two is its byte count.
std::string Hex(const std::uint8_t* bytes, int count)
{
    std::string text;
    char buffer[4];
    for (int i = 0; i < count; ++i)
    {
        std::snprintf(buffer, sizeof(buffer), "%02X", bytes[i]);
        text += buffer;
    }
    return text;
}

// Each case writes one colour at (4, 2) of a 5 x 3 bitmap and expects the
// colour read back and the bytes at the pixel's place in memory (row 2 from
// the top, whatever the depth).
struct Case
{
    int depth;
    Core::CColor written;
    // Differs from the written colour where the depth cannot hold it.
    Core::CColor read;
    std::size_t offset;
    const char* bytes;
};

TEST_F(PixelAccessTest, DIBBitmapsOfEveryDepthAreAddressedTopDownInTheirOwnLayout)
{
    // Rows are padded to four bytes: five 8-bit pixels take 8, five 16-bit ones 12. Depth 8 stores
    // grey as (r + 2g + b) / 4, so pure red gives 255 / 4 = 63. Depth 16 keeps five bits a
    // channel, so 255 reads back as 31 * 8 = 248.
    const Case cases[] = {
        {8, {255, 0, 0}, {63, 63, 63}, 2 * 8 + 4, "3F"},
        {16, {255, 255, 255}, {248, 248, 248}, 2 * 12 + 8, "FF7F"},
        {24, {10, 20, 30}, {10, 20, 30}, 2 * 16 + 12, "1E140A"},
        {32, {10, 20, 30}, {10, 20, 30}, 2 * 20 + 16, "1E140AFF"},
    };
    for (const Case& c : cases)
    {
        CDIBBitmap bitmap({5, 3}, c.depth);
        std::unique_ptr<IRGBPixelAccess> access(bitmap.CreatePixelAccess());
        ASSERT_NE(access, nullptr);
        access->SetPixel({4, 2}, c.written);
        EXPECT_EQ(access->GetPixel({4, 2}), c.read) << c.depth;
        // With three rows, a bottom-up mix-up would land the write in row 0.
        EXPECT_EQ(access->GetPixel({4, 0}), Core::CColor()) << c.depth;
        const auto* const bits = static_cast<const std::uint8_t*>(bitmap.GetBits());
        EXPECT_EQ(Hex(bits + c.offset, static_cast<int>(std::strlen(c.bytes) / 2)), c.bytes) << c.depth;
    }
    CDIBBitmap mask({5, 3}, 1);
    std::unique_ptr<IRGBPixelAccess> access(mask.CreatePixelAccess());
    access->SetPixel({4, 2}, {255, 255, 255});
    EXPECT_EQ(access->GetPixel({4, 2}), Core::CColor(255, 255, 255));
    access.reset();
    // One-bit rows are 4 bytes here and the leftmost pixel is the highest bit, so x = 4 is 0x80 >>
    // 4 = 0x08.
    EXPECT_EQ(static_cast<const std::uint8_t*>(mask.GetBits())[2 * 4], 0x08);
}

TEST_F(PixelAccessTest, CairoBitmapsFollowCairosFormats)
{
    struct CairoCase
    {
        cairo_format_t format;
        int depth;
        Core::CColor written;
        Core::CColor read;
        const char* bytes;
    };
    // RGB30 widens channels to ten bits: 255 becomes 1023 and 128 becomes 514, giving 0x3FF80800.
    // The 565 format has six green bits, hence 252 beside 248.
    const CairoCase cases[] = {
        {CAIRO_FORMAT_ARGB32, 32, {10, 20, 30}, {10, 20, 30}, "1E140AFF"},
        {CAIRO_FORMAT_RGB24, 24, {10, 20, 30}, {10, 20, 30}, "1E140AFF"},
        {CAIRO_FORMAT_RGB30, 24, {255, 128, 0}, {255, 128, 0}, "0008F83F"},
        {CAIRO_FORMAT_A8, 8, {255, 0, 0}, {63, 63, 63}, "3F"},
        {CAIRO_FORMAT_RGB16_565, 16, {255, 255, 255}, {248, 252, 248}, "FFFF"},
    };
    for (const CairoCase& c : cases)
    {
        cairo_surface_t* const image = cairo_image_surface_create(c.format, 5, 3);
        CCairoBitmap bitmap(image);
        // Drops the test's own reference; the bitmap must hold one for the calls below.
        cairo_surface_destroy(image);
        EXPECT_EQ(bitmap.GetBitsPerPixel(), c.depth);
        std::unique_ptr<IRGBPixelAccess> access(bitmap.CreatePixelAccess());
        ASSERT_NE(access, nullptr);
        access->SetPixel({4, 2}, c.written);
        EXPECT_EQ(access->GetPixel({4, 2}), c.read) << c.format;
        const int stride = cairo_format_stride_for_width(c.format, 5);
        // Taken from the expected bytes, not the depth: RGB24 and RGB30 report 24 bits but occupy
        // four bytes.
        const int bytesPerPixel = static_cast<int>(std::strlen(c.bytes) / 2);
        const auto* const bits = static_cast<const std::uint8_t*>(bitmap.GetBits());
        EXPECT_EQ(Hex(bits + 2 * stride + 4 * bytesPerPixel, bytesPerPixel), c.bytes) << c.format;
    }
}

TEST_F(PixelAccessTest, AOneBitMaskDrawnByCairoReadsBackUnmirrored)
{
    CDIBBitmap mask({16, 2}, 1);
    {
        std::unique_ptr<IDrawSurface> surface(mask.CreateDrawSurface());
        ASSERT_NE(surface, nullptr);
        surface->GetSource().SetRGB(1, 1, 1);
        surface->GetPath().Rectangle(0, 0, 3, 1);
        surface->FillPath();
        surface->Flush();
        // The three leftmost pixels are the top three bits, 0xE0. Cairo's own little-endian
        // one-bit order would give 0x07.
        EXPECT_EQ(static_cast<const std::uint8_t*>(mask.GetBits())[0], 0xE0) << "visible after a flush";
    }
    std::unique_ptr<IRGBPixelAccess> access(mask.CreatePixelAccess());
    EXPECT_EQ(access->GetPixel({0, 0}), Core::CColor(255, 255, 255));
    EXPECT_EQ(access->GetPixel({2, 0}), Core::CColor(255, 255, 255));
    EXPECT_EQ(access->GetPixel({3, 0}), Core::CColor());
    EXPECT_EQ(access->GetPixel({15, 0}), Core::CColor());
    EXPECT_EQ(access->GetPixel({0, 1}), Core::CColor());
}

TEST_F(PixelAccessTest, ASmallerMaskCoversOnlyItsOwnSizeAndTheRestIsTransparent)
{
    CDIBBitmap image({4, 4}, 32);
    CDIBBitmap mask({2, 2}, 32);
    auto* const pixels = static_cast<std::uint32_t*>(image.GetBits());
    std::fill(pixels, pixels + 16, 0xFF4080C0u);
    auto* const grey = static_cast<std::uint32_t*>(mask.GetBits());
    grey[0] = 0xFFFFFFFFu;
    grey[1] = 0xFF008000u;
    grey[2] = 0;
    grey[3] = 0xFFFFFFFFu;
    const std::unique_ptr<ISharedBitmap> combined(CombineImageWithMask(image, mask));
    ASSERT_EQ(combined->GetSize(), Core::C2DSize(4, 4));
    const auto* const out = static_cast<const std::uint32_t*>(combined->GetBits());
    // White in the mask leaves the pixel unchanged.
    EXPECT_EQ(out[0], 0xFF4080C0u);
    // Grey (0 + 2 * 128 + 0) / 4 = 64.
    EXPECT_EQ(out[1], 0x40u << 24 | (0x40 * 64 / 255) << 16 | (0x80 * 64 / 255) << 8 | (0xC0 * 64 / 255));
    // Index 4 is the start of the image's second row, under the mask's grey[2].
    EXPECT_EQ(out[4], 0u);
    EXPECT_EQ(out[5], 0xFF4080C0u);
    // Pixels right of the 2 x 2 mask and below it.
    for (const int i : {2, 3, 6, 7, 8, 15})
    {
        EXPECT_EQ(out[i], 0u) << i;
    }
}
} // namespace
} // namespace Orvik::Graphics::Testing
