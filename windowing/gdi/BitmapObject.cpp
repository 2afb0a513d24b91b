#include "windowing/gdi/BitmapObject.h"

#include <cstring>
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
    return static_cast<BYTE>((value << 3) | (value >> 2));
}

// The nearest colour-table entry, with a cache of the colours seen.
class Quantiser
{
public:
    explicit Quantiser(const std::vector<RGBQUAD>& colors) : m_colors(colors) {}

    unsigned IndexOf(std::uint32_t pixel)
    {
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
} // namespace

BitmapObject::~BitmapObject()
{
    if (m_surface != nullptr)
    {
        cairo_surface_destroy(m_surface);
    }
}

std::uint8_t* BitmapObject::Row(int y) const
{
    const int row = topDown ? y : height - 1 - y;
    return bits.get() + static_cast<std::ptrdiff_t>(row) * stride;
}

cairo_surface_t* BitmapObject::Surface()
{
    if (m_surface == nullptr)
    {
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
    cairo_surface_flush(m_surface);
    unsigned char* const data = cairo_image_surface_get_data(m_surface);
    const int shadowStride = cairo_image_surface_get_stride(m_surface);
    for (int y = 0; y < height; ++y)
    {
        const std::uint8_t* const row = Row(y);
        auto* const out =
            reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * shadowStride);
        for (int x = 0; x < width; ++x)
        {
            switch (bitsPerPixel)
            {
            case 1:
                out[x] = FromTable(colors, (row[x / 8] >> (7 - x % 8)) & 1u);
                break;
            case 8:
                out[x] = FromTable(colors, row[x]);
                break;
            case 16:
            {
                const unsigned value = row[2 * x] | (unsigned{row[2 * x + 1]} << 8);
                out[x] = Opaque(Expand5((value >> 10) & 31), Expand5((value >> 5) & 31), Expand5(value & 31));
                break;
            }
            case 24:
                out[x] = Opaque(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                break;
            default:
                std::memcpy(&out[x], row + 4 * x, 4);
                break;
            }
        }
    }
    cairo_surface_mark_dirty(m_surface);
    m_shadowDirty = false;
}

void BitmapObject::Flush()
{
    if (m_surface == nullptr)
    {
        return;
    }
    cairo_surface_flush(m_surface);
    if (m_direct || !m_shadowDirty)
    {
        return;
    }
    const unsigned char* const data = cairo_image_surface_get_data(m_surface);
    const int shadowStride = cairo_image_surface_get_stride(m_surface);
    Quantiser quantiser(colors);
    for (int y = 0; y < height; ++y)
    {
        std::uint8_t* const row = Row(y);
        const auto* const in =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * shadowStride);
        if (bitsPerPixel == 1)
        {
            std::memset(row, 0, static_cast<std::size_t>((width + 7) / 8));
        }
        for (int x = 0; x < width; ++x)
        {
            const std::uint32_t pixel = in[x];
            const auto red = static_cast<BYTE>(pixel >> 16);
            const auto green = static_cast<BYTE>(pixel >> 8);
            const auto blue = static_cast<BYTE>(pixel);
            switch (bitsPerPixel)
            {
            case 1:
                row[x / 8] =
                    static_cast<std::uint8_t>(row[x / 8] | ((quantiser.IndexOf(pixel) & 1u) << (7 - x % 8)));
                break;
            case 8:
                row[x] = static_cast<std::uint8_t>(quantiser.IndexOf(pixel));
                break;
            case 16:
            {
                const unsigned value = ((red >> 3u) << 10) | ((green >> 3u) << 5) | (blue >> 3u);
                row[2 * x] = static_cast<std::uint8_t>(value & 0xFF);
                row[2 * x + 1] = static_cast<std::uint8_t>(value >> 8);
                break;
            }
            case 24:
                row[3 * x] = blue;
                row[3 * x + 1] = green;
                row[3 * x + 2] = red;
                break;
            default:
                std::memcpy(row + 4 * x, &pixel, 4);
                break;
            }
        }
    }
    LoadShadow();
}

void BitmapObject::Touched()
{
    if (m_surface != nullptr)
    {
        cairo_surface_mark_dirty(m_surface);
        m_shadowDirty = !m_direct;
    }
}
} // namespace wl::detail
