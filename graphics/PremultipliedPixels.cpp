#include "graphics/PremultipliedPixels.h"

#include <emmintrin.h>

#include <bit>
#include <cstring>

namespace Orvik::Graphics
{
namespace
{
static_assert(std::endian::native == std::endian::little, "pixels are read as little-endian words");

// v / 255 rounded down, for v up to 65534, in each 16-bit lane.
std::uint32_t DivideLanesBy255(std::uint32_t v)
{
    return ((v + 0x00010001u + ((v >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

std::uint32_t PremultiplyOne(std::uint32_t pixel)
{
    const std::uint32_t alpha = pixel >> 24;
    const std::uint32_t redBlue = DivideLanesBy255((pixel & 0x00FF00FFu) * alpha + 0x007F007Fu);
    const std::uint32_t green = DivideLanesBy255(((pixel >> 8) & 0xFFu) * alpha + 0x7Fu);
    return (pixel & 0xFF000000u) | (redBlue & 0xFFu) << 16 | green << 8 | redBlue >> 16;
}

// Each 16-bit lane of two pixels is multiplied by its pixel's alpha, the
// alpha lane by 255 (which gives alpha back); (p + 128) * 257 / 65536,
// rounded down, is p / 255 rounded to nearest for every such product p
// (all 65,536 channel and alpha pairs agree), and p + 128 stays inside its
// lane. Red and blue trade places.
__m128i PremultiplyTwo(__m128i channels)
{
    const __m128i alphas =
        _mm_shufflehi_epi16(_mm_shufflelo_epi16(channels, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i factors = _mm_or_si128(_mm_and_si128(alphas, _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1)),
                                         _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0));
    const __m128i products = _mm_add_epi16(_mm_mullo_epi16(channels, factors), _mm_set1_epi16(128));
    const __m128i quotients = _mm_mulhi_epu16(products, _mm_set1_epi16(257));
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(quotients, _MM_SHUFFLE(3, 0, 1, 2)),
                               _MM_SHUFFLE(3, 0, 1, 2));
}
} // namespace

void PremultiplyRGBAIntoBGRA(std::uint32_t* pixels, std::size_t count, std::uint32_t& alphas)
{
    std::size_t i = 0;
    __m128i all = _mm_set1_epi32(-1);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4)
    {
        __m128i* const four = reinterpret_cast<__m128i*>(pixels + i);
        const __m128i bytes = _mm_loadu_si128(four);
        all = _mm_and_si128(all, bytes);
        _mm_storeu_si128(four, _mm_packus_epi16(PremultiplyTwo(_mm_unpacklo_epi8(bytes, zero)),
                                                PremultiplyTwo(_mm_unpackhi_epi8(bytes, zero))));
    }
    std::uint32_t words[4];
    std::memcpy(words, &all, sizeof(words));
    std::uint32_t result = alphas & words[0] & words[1] & words[2] & words[3];
    for (; i < count; ++i)
    {
        result &= pixels[i];
        pixels[i] = PremultiplyOne(pixels[i]);
    }
    alphas = result;
}
} // namespace Orvik::Graphics
