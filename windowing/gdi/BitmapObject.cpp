/*
 * Keeps two forms of a bitmap in step: the packed rows at its own depth and a 32-bit surface for
 * cairo. Surface() makes the second on first use, either straight over the packed bytes or as a
 * shadow filled by LoadShadow(). Drawing code reports its area to Touched(), which grows one dirty
 * rectangle, and Flush() converts that rectangle back and clears it. Shadow pixels drawn without a
 * Touched() call may never reach the packed rows.
 */
#include "windowing/gdi/BitmapObject.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <emmintrin.h>
#include <limits>
#include <unordered_map>

namespace wl::detail
{
namespace
{
std::uint32_t Opaque(BYTE red, BYTE green, BYTE blue)
{
    return 0xFF000000u | (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
}

std::uint32_t FromTable(const std::vector<RGBQUAD>& colors, unsigned index)
{
    if (index >= colors.size())
    {
        return 0xFF000000u;
    }
    const RGBQUAD& entry = colors[index];
    return Opaque(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
}

BYTE Expand5(unsigned value)
{
    // The top three bits are repeated at the bottom so that the range is filled: 31 becomes 255,
    // 16 becomes 132 and 0 stays 0.
    return static_cast<BYTE>((value << 3) | (value >> 2));
}

// The nearest colour-table entry, with a cache of the colours seen.
class Quantiser
{
public:
    // Only a reference to the table is kept, so the table must outlive the quantiser and stay
    // unchanged while cached answers are in use.
    explicit Quantiser(const std::vector<RGBQUAD>& colors) : m_colors(colors) {}

    unsigned IndexOf(std::uint32_t pixel)
    {
        // Alpha plays no part in the match, so pixels that differ only in alpha share a cache
        // entry.
        const std::uint32_t rgb = pixel & 0xFFFFFF;
        const auto found = m_cache.find(rgb);
        if (found != m_cache.end())
        {
            return found->second;
        }
        const int red = static_cast<int>((rgb >> 16) & 0xFF);
        const int green = static_cast<int>((rgb >> 8) & 0xFF);
        const int blue = static_cast<int>(rgb & 0xFF);
        unsigned best = 0;
        int bestDistance = std::numeric_limits<int>::max();
        for (std::size_t i = 0; i < m_colors.size(); ++i)
        {
            const int dr = red - m_colors[i].rgbRed;
            const int dg = green - m_colors[i].rgbGreen;
            const int db = blue - m_colors[i].rgbBlue;
            const int distance = dr * dr + dg * dg + db * db;
            // The strict comparison lets the first of equally near entries win. An empty table
            // yields index 0.
            if (distance < bestDistance)
            {
                bestDistance = distance;
                best = static_cast<unsigned>(i);
            }
        }
        m_cache.emplace(rgb, best);
        return best;
    }

private:
    const std::vector<RGBQUAD>& m_colors;
    std::unordered_map<std::uint32_t, unsigned> m_cache;
};

// The opaque colours of the table's entries, black past its end.
std::array<std::uint32_t, 256> TableColors(const std::vector<RGBQUAD>& colors)
{
    // With 256 entries, any byte can index the result without a range check, however short the
    // bitmap's own table is.
    std::array<std::uint32_t, 256> table{};
    for (unsigned index = 0; index < table.size(); ++index)
    {
        table[index] = FromTable(colors, index);
    }
    return table;
}

// Packed pixels x0 to x1 of a row to shadow pixels.
void LoadRow(int bitsPerPixel, const std::array<std::uint32_t, 256>& table, const std::uint8_t* row,
             std::uint32_t* out, int x0, int x1)
{
    switch (bitsPerPixel)
    {
    case 1:
        for (int x = x0; x < x1; ++x)
        {
            // The leftmost pixel is the highest bit of its byte: x = 10 reads bit 5 of byte 1.
            out[x] = table[(row[x / 8] >> (7 - x % 8)) & 1u];
        }
        break;
    case 8:
        for (int x = x0; x < x1; ++x)
        {
            out[x] = table[row[x]];
        }
        break;
    case 16:
        for (int x = x0; x < x1; ++x)
        {
            // The value is stored low byte first, with five bits each for red, green and blue, and
            // the top bit is ignored. 0x7C00 has red 31 alone and becomes 0xFFFF0000.
            const unsigned value = row[2 * x] | (unsigned{row[2 * x + 1]} << 8);
            out[x] = Opaque(Expand5((value >> 10) & 31), Expand5((value >> 5) & 31), Expand5(value & 31));
        }
        break;
    case 24:
    {
        // Four bytes read at once hold blue, green, red and a byte of the
        // next pixel, which the alpha replaces; the last pixel of the range
        // is read bytewise so that nothing past the row is touched.
        // Pixels the shadow holds already are not written, so that
        // reloading an unchanged bitmap only reads.
        int x = x0;
        for (; x + 1 < x1; ++x)
        {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, row + 3 * x, 4);
            pixel |= 0xFF000000u;
            if (out[x] != pixel)
            {
                out[x] = pixel;
            }
        }
        if (x < x1)
        {
            out[x] = Opaque(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
        }
        break;
    }
    default:
    {
        const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * 4;
        // The layouts match, so the row is copied whole with its alpha, and only if something
        // differs.
        if (std::memcmp(out + x0, row + 4 * x0, bytes) != 0)
        {
            std::memcpy(out + x0, row + 4 * x0, bytes);
        }
        break;
    }
    }
}

// Shadow pixels x0 to x1 back to a packed row. At 24 bits the shadow
// drops its alpha here, as a reload would; the caller reloads the depths
// that quantise colours.
void FlushRow(int bitsPerPixel, Quantiser& quantiser, std::uint32_t* in, std::uint8_t* row, int x0, int x1)
{
    switch (bitsPerPixel)
    {
    case 1:
        for (int x = x0; x < x1; ++x)
        {
            const auto mask = static_cast<std::uint8_t>(0x80u >> (x % 8));
            const bool set = (quantiser.IndexOf(in[x]) & 1u) != 0;
            // Only this pixel's bit changes, because a range may begin or end inside a byte whose
            // other pixels must survive. For x = 10 the mask is 0x20.
            row[x / 8] = static_cast<std::uint8_t>(set ? row[x / 8] | mask : row[x / 8] & ~mask);
        }
        break;
    case 8:
        for (int x = x0; x < x1; ++x)
        {
            row[x] = static_cast<std::uint8_t>(quantiser.IndexOf(in[x]));
        }
        break;
    case 16:
        for (int x = x0; x < x1; ++x)
        {
            const std::uint32_t pixel = in[x];
            // Each channel keeps its top five bits: 0xFFFF8040 gives 31, 16 and 8, packed as
            // 0x7E08.
            const unsigned value =
                (((pixel >> 19) & 31u) << 10) | (((pixel >> 11) & 31u) << 5) | ((pixel >> 3) & 31u);
            row[2 * x] = static_cast<std::uint8_t>(value & 0xFF);
            row[2 * x + 1] = static_cast<std::uint8_t>(value >> 8);
        }
        break;
    case 24:
    {
        // Four pixels at a time while a 16-byte store stays in the range:
        // their colour bytes packed into the first twelve, the last four
        // overwritten by the next pixels. Then four bytes written at once,
        // the fourth overwritten by the next pixel; the last pixel of the
        // range writes its three bytes alone.
        int x = x0;
        // Six pixels must remain, since they take 18 bytes and the store writes 16. Five would
        // take 15, and the store would run one byte past the range.
        for (; x + 5 < x1; x += 4)
        {
            const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
            const __m128i colour = _mm_and_si128(pixels, _mm_set1_epi32(0x00FFFFFF));
            // Each pixel is isolated and moved down by as many bytes as its index, so that starts
            // at 0, 4, 8 and 12 become 0, 3, 6 and 9. Alpha has to be cleared beforehand, or it
            // would be merged into the next pixel's blue.
            const __m128i packed = _mm_or_si128(
                _mm_or_si128(_mm_and_si128(colour, _mm_set_epi32(0, 0, 0, -1)),
                             _mm_srli_si128(_mm_and_si128(colour, _mm_set_epi32(0, 0, -1, 0)), 1)),
                _mm_or_si128(_mm_srli_si128(_mm_and_si128(colour, _mm_set_epi32(0, -1, 0, 0)), 2),
                             _mm_srli_si128(_mm_and_si128(colour, _mm_set_epi32(-1, 0, 0, 0)), 3)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 3 * x), packed);
            const __m128i opaque = _mm_or_si128(pixels, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
            // The mask is 0xFFFF when all 16 bytes are equal, that is when the four pixels were
            // opaque already and need no write.
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(opaque, pixels)) != 0xFFFF)
            {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(in + x), opaque);
            }
        }
        for (; x < x1; ++x)
        {
            const std::uint32_t pixel = in[x];
            std::memcpy(row + 3 * x, &pixel, x + 1 < x1 ? 4 : 3);
            // Any pixel with full alpha is at least 0xFF000000, so a smaller value means that its
            // alpha must be filled in.
            if (pixel < 0xFF000000u)
            {
                in[x] = pixel | 0xFF000000u;
            }
        }
        break;
    }
    default:
        std::memcpy(row + 4 * x0, in + x0, static_cast<std::size_t>(x1 - x0) * 4);
        break;
    }
}
} // namespace

BitmapObject::~BitmapObject()
{
    // This body runs before the members are destroyed, so a surface lying directly over the bits
    // goes while they still exist.
    if (m_surface != nullptr)
    {
        cairo_surface_destroy(m_surface);
    }
}

std::uint8_t* BitmapObject::Row(int y) const
{
    // Bottom-up bitmaps store the last line first: in one of height 10, y = 0 is stored row 9. The
    // offset is computed in the wider type so that the product with the stride cannot overflow an
    // int.
    const int row = topDown ? y : height - 1 - y;
    return bits.get() + static_cast<std::ptrdiff_t>(row) * stride;
}

cairo_surface_t* BitmapObject::Surface()
{
    if (m_surface == nullptr)
    {
        // Only this layout is identical to cairo's. The choice is made once and the surface is not
        // remade, so size, depth, direction and bits must be final before the first call.
        m_direct = bitsPerPixel == 32 && topDown;
        m_surface = m_direct ? cairo_image_surface_create_for_data(bits.get(), CAIRO_FORMAT_ARGB32, width,
                                                                   height, stride)
                             : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        if (!m_direct)
        {
            LoadShadow();
        }
    }
    return m_surface;
}

void BitmapObject::LoadShadow()
{
    if (m_surface == nullptr || m_direct)
    {
        return;
    }
    // Cairo requires a flush before its pixels are accessed directly, and mark_dirty after they
    // were changed.
    cairo_surface_flush(m_surface);
    unsigned char* const data = cairo_image_surface_get_data(m_surface);
    const int shadowStride = cairo_image_surface_get_stride(m_surface);
    const std::array<std::uint32_t, 256> table = TableColors(colors);
    for (int y = 0; y < height; ++y)
    {
        LoadRow(bitsPerPixel, table, Row(y),
                reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * shadowStride), 0,
                width);
    }
    cairo_surface_mark_dirty(m_surface);
    // The reload has overwritten the whole shadow, so drawing that was not flushed before is lost
    // and nothing is left to write back.
    m_drawn = RECT{};
}

void BitmapObject::Flush()
{
    if (m_surface == nullptr)
    {
        return;
    }
    cairo_surface_flush(m_surface);
    // Touched() stores areas unclipped, so they are cut to the bitmap here: at width 16, columns
    // -5 to 20 become 0 to 16.
    const int left = std::max(0, static_cast<int>(m_drawn.left));
    const int top = std::max(0, static_cast<int>(m_drawn.top));
    const int right = std::min(width, static_cast<int>(m_drawn.right));
    const int bottom = std::min(height, static_cast<int>(m_drawn.bottom));
    // Cleared ahead of the early return, so that an area wholly outside the bitmap does not linger
    // and widen later ones.
    m_drawn = RECT{};
    if (m_direct || left >= right || top >= bottom)
    {
        return;
    }
    unsigned char* const data = cairo_image_surface_get_data(m_surface);
    const int shadowStride = cairo_image_surface_get_stride(m_surface);
    const std::array<std::uint32_t, 256> table = TableColors(colors);
    // One quantiser serves all rows, so a colour is searched for once per flush.
    Quantiser quantiser(colors);
    for (int y = top; y < bottom; ++y)
    {
        auto* const shadow =
            reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * shadowStride);
        std::uint8_t* const row = Row(y);
        FlushRow(bitsPerPixel, quantiser, shadow, row, left, right);
        // These depths lose colour, and reading the row back makes the surface show what was
        // stored. At 16 bits a red of 200 is stored as 25 and comes back as 206.
        if (bitsPerPixel != 24 && bitsPerPixel != 32)
        {
            LoadRow(bitsPerPixel, table, row, shadow, left, right);
        }
    }
    cairo_surface_mark_dirty(m_surface);
}

void BitmapObject::Touched(const RECT& area)
{
    if (m_surface == nullptr)
    {
        return;
    }
    cairo_surface_mark_dirty(m_surface);
    if (m_direct || area.left >= area.right || area.top >= area.bottom)
    {
        return;
    }
    // An empty rectangle is replaced, not united: joining 0,0,0,0 with columns 10 to 20 would give
    // 0 to 20.
    if (m_drawn.left >= m_drawn.right || m_drawn.top >= m_drawn.bottom)
    {
        m_drawn = area;
        return;
    }
    // The result is one bounding box, so pixels between two distant areas are converted again at
    // the flush although nobody drew them.
    m_drawn = RECT{std::min(m_drawn.left, area.left), std::min(m_drawn.top, area.top),
                   std::max(m_drawn.right, area.right), std::max(m_drawn.bottom, area.bottom)};
}
} // namespace wl::detail
