/*
 * Measures, in one pass, how wide each prefix of a text is with a suffix behind it. The joined
 * string is converted to glyphs once and split into text and suffix. A running position and ink
 * bound then grow by one text glyph per round, and the suffix is laid out after them on copies.
 * The metrics cache spares repeated extent queries for the same glyph.
 */
#include "graphics/CairoTextPrefixes.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace Orvik::Graphics
{
namespace
{
struct GlyphMetrics
{
    double advance = 0;
    double inkLeft = 0;
    // Glyphs without ink do not count for the ink bounds.
    bool inked = false;
};

// Glyph metrics by index, in a small direct-mapped table: a text uses few
// glyphs, many times over.
class MetricsCache
{
public:
    // The font is borrowed: the context it came from must keep it selected while the cache is in
    // use.
    explicit MetricsCache(cairo_scaled_font_t* font) : m_font(font) {}

    // The reference is valid only until another index takes the same slot: 3 and 515 share slot 3.
    // Metrics to be kept must be copied, as the suffix glyphs are.
    const GlyphMetrics& Get(unsigned long index)
    {
        Entry& entry = m_entries[index % m_entries.size()];
        if (!entry.filled || entry.index != index)
        {
            cairo_glyph_t glyph{index, 0, 0};
            cairo_text_extents_t extents;
            cairo_scaled_font_glyph_extents(m_font, &glyph, 1, &extents);
            entry.index = index;
            entry.filled = true;
            entry.metrics.advance = extents.x_advance;
            entry.metrics.inkLeft = extents.x_bearing;
            entry.metrics.inked = extents.width != 0 && extents.height != 0;
        }
        return entry.metrics;
    }

private:
    struct Entry
    {
        unsigned long index = 0;
        bool filled = false;
        GlyphMetrics metrics;
    };

    cairo_scaled_font_t* m_font;
    std::array<Entry, 512> m_entries{};
};

// The ink-left bound of the glyphs so far (relative to the first glyph at 0).
struct InkBound
{
    double left = 0;
    bool any = false;

    void Add(double x)
    {
        left = any ? std::min(left, x) : x;
        any = true;
    }
};

// Ink left of the origin widens the text: an advance of 50 with ink from -2 gives 52, with ink
// from 3 it stays 50. Ink beyond the last advance is not counted.
double Width(double advance, const InkBound& ink)
{
    const double bearing = ink.any ? ink.left : 0.0;
    return advance + std::max(-bearing, 0.0);
}

struct GlyphsDeleter
{
    void operator()(cairo_glyph_t* glyphs) const { cairo_glyph_free(glyphs); }
};
} // namespace

// On success widths[k] belongs to the first k text glyphs plus the suffix, and wholeWidth to the
// text without it. On failure widths is empty and wholeWidth 0. Both strings must be non-null.
bool MeasureCairoPrefixWidths(cairo_t* cairo, const char* text, const char* suffix,
                              std::vector<double>& widths, double& wholeWidth)
{
    widths.clear();
    wholeWidth = 0;
    cairo_scaled_font_t* const font = cairo_get_scaled_font(cairo);
    const std::string whole = std::string(text) + suffix;
    cairo_glyph_t* converted = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(font, 0, 0, whole.c_str(), static_cast<int>(whole.size()),
                                         &converted, &count, nullptr, nullptr,
                                         nullptr) != CAIRO_STATUS_SUCCESS)
    {
        return false;
    }
    const std::unique_ptr<cairo_glyph_t, GlyphsDeleter> glyphs(converted);
    int suffixCount = 0;
    for (const char* byte = suffix; *byte != '\0'; ++byte)
    {
        // Counts UTF-8 characters by skipping continuation bytes: E2 80 A6 counts as one. The
        // split below relies on the conversion giving one glyph per character, in order.
        suffixCount += (static_cast<unsigned char>(*byte) & 0xC0) != 0x80 ? 1 : 0;
    }
    const int textCount = count - suffixCount;
    MetricsCache metrics(font);
    std::vector<GlyphMetrics> suffixGlyphs;
    for (int j = textCount; j < count; ++j)
    {
        suffixGlyphs.push_back(metrics.Get(glyphs.get()[j].index));
    }
    widths.reserve(static_cast<std::size_t>(textCount) + 1);
    // Positions add up advances in text order, as the conversion to glyphs
    // does, so every prefix width equals the one measured on its own.
    double x = 0;
    InkBound ink;
    // Runs textCount + 1 rounds, from the empty prefix to the full text. Text advances of 10 and
    // 10 with a suffix of 4, and no ink to the left, give widths 4, 14, 24 and wholeWidth 20.
    for (int k = 0;; ++k)
    {
        double suffixX = x;
        InkBound suffixInk = ink;
        for (const GlyphMetrics& glyph : suffixGlyphs)
        {
            if (glyph.inked)
            {
                suffixInk.Add(suffixX + glyph.inkLeft);
            }
            suffixX += glyph.advance;
        }
        widths.push_back(Width(suffixX, suffixInk));
        // Tested before glyph k is read, since at k == textCount that glyph would already belong
        // to the suffix or lie past the end.
        if (k == textCount)
        {
            wholeWidth = Width(x, ink);
            return true;
        }
        const GlyphMetrics& glyph = metrics.Get(glyphs.get()[k].index);
        if (glyph.inked)
        {
            ink.Add(x + glyph.inkLeft);
        }
        x += glyph.advance;
    }
}
} // namespace Orvik::Graphics
