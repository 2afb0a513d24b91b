#include "graphics/BilinearDoubling.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace Orvik::Graphics
{
namespace
{
// The four channels of two pixels, widened to 16 bits.
using Lanes = std::uint16_t __attribute__((vector_size(16)));
using PixelPair = std::uint8_t __attribute__((vector_size(8)));

Lanes Widen(const std::uint32_t* pixels)
{
    PixelPair pair;
    std::memcpy(&pair, pixels, sizeof(pair));
    return __builtin_convertvector(pair, Lanes);
}

Lanes LanesAt(const std::uint16_t* channels)
{
    Lanes lanes;
    std::memcpy(&lanes, channels, sizeof(lanes));
    return lanes;
}
} // namespace

// Output pixel 2k samples the source at k - 1/4 and pixel 2k + 1 at
// k + 1/4: each output weighs its nearer source neighbour 96 / 128 and the
// farther one 32 / 128 along both axes. The filter's weighted sum over
// 2^14, rounded down, equals (3 n + f) / 16 rounded down, where n and f
// are the row sums 3 n' + f' of the nearer and farther columns (n' and f'
// from the nearer and farther rows); all of it stays below 4,096, inside
// 16-bit lanes.
void DoubleBilinear(const std::uint32_t* source, int width, int height, std::uint32_t* target)
{
    // The row sums of one output row, four channels per column; column x
    // at entry x + 1, the edge columns repeated on both sides, and room
    // for the lanes read past the last column.
    std::vector<std::uint16_t> sums((static_cast<std::size_t>(width) + 3) * 4);
    const auto targetWidth = static_cast<std::size_t>(width) * 2;
    for (int y = 0; y < 2 * height; ++y)
    {
        // Row 2j lies between source rows j - 1 and j, row 2j + 1 between
        // j and j + 1, clamped at the edges.
        const int near = y / 2;
        const int far = std::clamp(y % 2 == 0 ? near - 1 : near + 1, 0, height - 1);
        const std::uint32_t* const nearRow = source + static_cast<std::size_t>(near) * width;
        const std::uint32_t* const farRow = source + static_cast<std::size_t>(far) * width;
        int x = 0;
        for (; x + 1 < width; x += 2)
        {
            const Lanes rowSums = 3 * Widen(nearRow + x) + Widen(farRow + x);
            std::memcpy(&sums[(x + 1) * 4], &rowSums, sizeof(rowSums));
        }
        if (x < width)
        {
            for (int channel = 0; channel < 4; ++channel)
            {
                const int shift = 8 * channel;
                sums[(x + 1) * 4 + channel] = static_cast<std::uint16_t>(3 * ((nearRow[x] >> shift) & 0xFF) +
                                                                         ((farRow[x] >> shift) & 0xFF));
            }
        }
        std::copy_n(&sums[4], 4, &sums[0]);
        std::copy_n(&sums[width * 4], 4, &sums[(width + 1) * 4]);
        std::uint32_t* const out = target + static_cast<std::size_t>(y) * targetWidth;
        for (x = 0; x < width; x += 2)
        {
            const Lanes middle = 3 * LanesAt(&sums[(x + 1) * 4]);
            const PixelPair left = __builtin_convertvector((middle + LanesAt(&sums[x * 4])) >> 4, PixelPair);
            const PixelPair right =
                __builtin_convertvector((middle + LanesAt(&sums[(x + 2) * 4])) >> 4, PixelPair);
            std::memcpy(&out[2 * x], &left, 4);
            std::memcpy(&out[2 * x + 1], &right, 4);
            if (x + 1 < width)
            {
                std::memcpy(&out[2 * x + 2], reinterpret_cast<const std::uint8_t*>(&left) + 4, 4);
                std::memcpy(&out[2 * x + 3], reinterpret_cast<const std::uint8_t*>(&right) + 4, 4);
            }
        }
    }
}
} // namespace Orvik::Graphics
