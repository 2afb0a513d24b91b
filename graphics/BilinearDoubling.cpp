#include "graphics/BilinearDoubling.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace Orvik::Graphics
{
namespace
{
// The row sums 3 n + f of the four channels of two pixels, in 16-bit lanes.
__m128i RowSums(const std::uint32_t* near, const std::uint32_t* far)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i n = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(near)), zero);
    const __m128i f = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(far)), zero);
    return _mm_add_epi16(_mm_add_epi16(_mm_add_epi16(n, n), n), f);
}

__m128i LanesAt(const std::uint16_t* channels)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(channels));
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
            _mm_storeu_si128(reinterpret_cast<__m128i*>(&sums[(x + 1) * 4]),
                             RowSums(nearRow + x, farRow + x));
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
        // Two source columns give four output pixels: the left and right
        // pixel of each, interleaved.
        std::uint32_t* const out = target + static_cast<std::size_t>(y) * targetWidth;
        for (x = 0; x < width; x += 2)
        {
            const __m128i middle = LanesAt(&sums[(x + 1) * 4]);
            const __m128i tripled = _mm_add_epi16(_mm_add_epi16(middle, middle), middle);
            const __m128i left = _mm_srli_epi16(_mm_add_epi16(tripled, LanesAt(&sums[x * 4])), 4);
            const __m128i right = _mm_srli_epi16(_mm_add_epi16(tripled, LanesAt(&sums[(x + 2) * 4])), 4);
            const __m128i four =
                _mm_packus_epi16(_mm_unpacklo_epi64(left, right), _mm_unpackhi_epi64(left, right));
            if (x + 1 < width)
            {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(&out[2 * x]), four);
            }
            else
            {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(&out[2 * x]), four);
            }
        }
    }
}
} // namespace Orvik::Graphics
