#include "graphics/PremultipliedPixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{
using Orvik::Graphics::PremultiplyRGBAIntoBGRA;

std::uint32_t Expected(std::uint32_t rgba)
{
    const std::uint32_t alpha = rgba >> 24;
    const auto times = [alpha](std::uint32_t value) { return ((value & 0xFFu) * alpha + 127) / 255; };
    return alpha << 24 | times(rgba) << 16 | times(rgba >> 8) << 8 | times(rgba >> 16);
}

// Every count up to three blocks of four, from an unaligned start, with the
// one translucent pixel at every place: the blocks and the rest agree with
// the rounded product and each reports the alpha.
TEST(PremultipliedPixels, EveryCountAndPlaceGivesTheRoundedProductAndReportsTheAlpha)
{
    std::mt19937 random(53);
    for (std::size_t count = 0; count <= 12; ++count)
    {
        for (std::size_t translucent = 0; translucent <= count; ++translucent)
        {
            SCOPED_TRACE(::testing::Message() << "count " << count << ", translucent at " << translucent);
            std::vector<std::uint32_t> pixels(count + 1);
            for (std::uint32_t& pixel : pixels)
            {
                pixel = random() | 0xFF000000u;
            }
            if (translucent < count)
            {
                pixels[1 + translucent] = random() & 0xFEFFFFFFu;
            }
            std::vector<std::uint32_t> expected = pixels;
            for (std::size_t i = 1; i <= count; ++i)
            {
                expected[i] = Expected(pixels[i]);
            }
            std::uint32_t alphas = 0xFF000000u;
            PremultiplyRGBAIntoBGRA(pixels.data() + 1, count, alphas);
            EXPECT_EQ(pixels, expected);
            EXPECT_EQ((alphas >> 24) != 0xFFu, translucent < count);
        }
    }
}
} // namespace
