/*
 * Builds alpha masks of one picture by two routes and requires the same grey bytes from both. The
 * pixels of SourcePixel go into a DIB and into a cairo image surface, CreateAlphaMask runs on
 * each, and the results are compared byte by byte. The comparison with the source alpha keeps two
 * equally wrong masks from passing.
 */
#include "graphics/DerivedMasks.h"
#include "graphics/CCairoBitmap.h"
#include "graphics/CDIBBitmap.h"
#include "graphics/ISharedBitmap.h"
#include "graphics/tests/GraphicsTest.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace
{
using namespace Orvik::Graphics;
using namespace Orvik::Graphics::Testing;
using Orvik::Core::C2DSize;

class DerivedMasksTest : public GraphicsTest
{
};

// Premultiplied pixels going through every alpha value, on rows whose grey
// copy needs padding.
std::uint32_t SourcePixel(int x, int y)
{
    // A row of 259 pixels passes through all 256 alpha values. The 37 shifts each row, so a mix-up
    // of rows shows: pixel (0, 1) has alpha 37.
    const std::uint32_t alpha = static_cast<std::uint32_t>(x + 37 * y) % 256;
    // Premultiplied colours may not exceed alpha: alpha 200 gives red 150, green 66 and blue 100.
    return alpha << 24 | (alpha * 3 / 4) << 16 | (alpha / 3) << 8 | alpha / 2;
}

TEST_F(DerivedMasksTest, AnAlphaMaskCopiedFromDIBPixelsMatchesTheOnePainted)
{
    // A DIB section's alpha is copied; a bitmap without one is painted, as
    // every mask was. Both give the same grey bytes.
    const C2DSize size(259, 3);
    CDIBBitmap dib(size, 32);
    auto* const dibPixels = static_cast<std::uint32_t*>(dib.GetBits());
    ASSERT_NE(dibPixels, nullptr);
    cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height);
    unsigned char* const data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < size.height; ++y)
    {
        for (int x = 0; x < size.width; ++x)
        {
            const std::uint32_t pixel = SourcePixel(x, y);
            dibPixels[y * size.width + x] = pixel;
            std::memcpy(data + y * stride + 4 * x, &pixel, 4);
        }
    }
    // The pixels were written behind cairo's back, so it must be told before it reads them.
    cairo_surface_mark_dirty(surface);
    {
        // The inner scope ends the wrapper's life before the surface is destroyed.
        const CCairoBitmap painted(surface);
        const std::unique_ptr<ISharedBitmap> copiedMask(CreateAlphaMask(dib));
        const std::unique_ptr<ISharedBitmap> paintedMask(CreateAlphaMask(painted));
        ASSERT_NE(copiedMask, nullptr);
        ASSERT_NE(paintedMask, nullptr);
        ASSERT_EQ(copiedMask->GetBitsPerPixel(), 8);
        ASSERT_EQ(paintedMask->GetBitsPerPixel(), 8);
        ASSERT_EQ(copiedMask->GetSize(), size);
        ASSERT_EQ(paintedMask->GetSize(), size);
        const auto* const copied = static_cast<const std::uint8_t*>(copiedMask->GetBits());
        const auto* const paintedBytes = static_cast<const std::uint8_t*>(paintedMask->GetBits());
        // Rows of 8-bit pixels are padded to four bytes: 259 gives 262 / 4 * 4 = 260. Indexing by
        // the width would slip one byte per row.
        const int greyStride = (size.width + 3) / 4 * 4;
        for (int y = 0; y < size.height; ++y)
        {
            for (int x = 0; x < size.width; ++x)
            {
                ASSERT_EQ(copied[y * greyStride + x], paintedBytes[y * greyStride + x]) << x << "," << y;
                ASSERT_EQ(copied[y * greyStride + x], SourcePixel(x, y) >> 24) << x << "," << y;
            }
        }
    }
    cairo_surface_destroy(surface);
}
} // namespace
