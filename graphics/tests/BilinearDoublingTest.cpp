/*
 * Doubles random premultiplied ARGB pictures of several shapes with DoubleBilinear and with cairo,
 * and demands the same value in each pixel. CairoDoubled wraps the very vector that DoubleBilinear
 * read, so both sides work from one input. The fixed seed makes a failing size fail the same way
 * on the next run.
 */
#include "graphics/BilinearDoubling.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{
using Orvik::Graphics::DoubleBilinear;

// What cairo draws for the source scaled by 2 through a bilinear pattern
// with extend pad, clipped to the scaled source.
std::vector<std::uint32_t> CairoDoubled(std::vector<std::uint32_t>& source, int width, int height)
{
    cairo_surface_t* const from = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(source.data()), CAIRO_FORMAT_ARGB32, width, height, width * 4);
    // Twice the width times twice the height, hence four times the source's pixels.
    std::vector<std::uint32_t> doubled(static_cast<std::size_t>(width) * height * 4);
    cairo_surface_t* const to =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(doubled.data()),
                                            CAIRO_FORMAT_ARGB32, 2 * width, 2 * height, 8 * width);
    cairo_t* const cairo = cairo_create(to);
    cairo_scale(cairo, 2, 2);
    cairo_set_source_surface(cairo, from, 0, 0);
    // Without pad, samples beyond the source's edge would be transparent and the border pixels
    // would fade.
    cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_BILINEAR);
    cairo_rectangle(cairo, 0, 0, width, height);
    cairo_clip(cairo);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    // Both surfaces borrow the vectors' memory, so they go before the result is handed back.
    cairo_surface_destroy(to);
    cairo_surface_destroy(from);
    return doubled;
}

TEST(BilinearDoubling, GivesCairosPixelsForEveryShapeAndAlpha)
{
    std::mt19937 random(53);
    const struct
    {
        int width;
        int height;
    } sizes[] = {{1, 1}, {1, 6}, {7, 1}, {5, 3}, {8, 2}, {33, 17}};
    for (const auto& size : sizes)
    {
        std::vector<std::uint32_t> source(static_cast<std::size_t>(size.width) * size.height);
        for (std::uint32_t& pixel : source)
        {
            // Premultiplied: no channel above the alpha; the extremes often.
            const std::uint32_t alpha = random() % 3 == 0 ? 255 : random() % 256;
            pixel = alpha << 24;
            for (int shift = 0; shift < 24; shift += 8)
            {
                // The remainder runs from 0 to alpha inclusive; with alpha 0 it is a remainder by
                // 1, so a fully transparent pixel gets zero channels.
                const std::uint32_t channel = random() % 4 == 0 ? alpha : random() % (alpha + 1);
                pixel |= channel << shift;
            }
        }
        std::vector<std::uint32_t> doubled(source.size() * 4);
        DoubleBilinear(source.data(), size.width, size.height, doubled.data());
        const std::vector<std::uint32_t> expected = CairoDoubled(source, size.width, size.height);
        // Counted rather than asserted one by one, so a bad size gives one message with its
        // dimensions.
        int wrong = 0;
        for (std::size_t i = 0; i < doubled.size(); ++i)
        {
            wrong += doubled[i] != expected[i] ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0) << size.width << " x " << size.height;
    }
}
} // namespace
