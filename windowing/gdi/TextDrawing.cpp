/*
 * Measures and draws text for a device context with cairo scaled fonts. Incoming bytes first
 * become valid UTF-8 without NULs, then are measured by advance width or painted line by line.
 * DrawText builds on this in stages: it strips mnemonics, splits and wraps into lines, shortens
 * them, and then either reports the size or places each line. Callers work in logical coordinates,
 * and the viewport offset is added just before painting, so the line painter sees device
 * coordinates only. Metrics, extents and drawing share one rounded line height, which keeps
 * measured and painted text in step.
 */
#include "windowing/gdi/TextDrawing.h"

#include "windowing/core/ErrorCodes.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/DrawScope.h"
#include "windowing/gdi/GdiObjectTable.h"
#include "windowing/gdi/TextEncoding.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace wl
{
namespace
{
struct FontMetrics
{
    LONG ascent = 0;
    LONG descent = 0;
    LONG height = 0;
};

// Falls back to the default font when the DC's font handle finds no object. The shared pointer
// keeps the font alive for as long as the caller uses it.
std::shared_ptr<detail::FontObject> FontOf(const detail::DeviceContext& dc)
{
    std::shared_ptr<detail::FontObject> font = detail::FindFont(dc.state.font);
    return font != nullptr ? font : detail::FindFont(detail::DefaultFont());
}

// Ascent and descent are rounded up separately, so the baseline falls on a whole pixel: 11.2 and
// 2.6 give 12 + 3 = 15, where rounding their sum would give 14.
FontMetrics MetricsOf(const detail::FontObject& font)
{
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(font.scaled, &extents);
    FontMetrics metrics;
    metrics.ascent = static_cast<LONG>(std::ceil(extents.ascent));
    metrics.descent = static_cast<LONG>(std::ceil(extents.descent));
    metrics.height = metrics.ascent + metrics.descent;
    return metrics;
}

// The pen advance, not the inked box, so trailing spaces count. The result stays fractional;
// callers round it to suit their use.
double Width(const detail::FontObject& font, const std::string& text)
{
    cairo_text_extents_t extents;
    cairo_scaled_font_text_extents(font.scaled, text.c_str(), &extents);
    return extents.x_advance;
}

std::string TextOf(const char* text, int count)
{
    if (text == nullptr)
    {
        return std::string();
    }
    // A negative count means the text ends at its NUL. Any other count is taken as given, so the
    // buffer must hold that many bytes.
    const std::size_t length = count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
    std::string valid = detail::ToValidUtf8(std::string_view(text, length));
    // Cairo takes NUL-terminated text.
    valid.erase(std::find(valid.begin(), valid.end(), '\0'), valid.end());
    return valid;
}

// Removes mnemonic marks: "&&" is a literal ampersand.
std::string WithoutPrefixes(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // The mark is skipped and the character after it is copied unseen, so "&File" gives "File"
        // and "A&&B" gives "A&B". A lone mark at the very end is dropped.
        if (text[i] == '&' && i + 1 < text.size())
        {
            ++i;
        }
        else if (text[i] == '&')
        {
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

// Starts with one line, so empty text still yields one empty line and keeps a line's height.
// Carriage returns vanish wherever they stand: "a\r\nb\n" gives "a", "b" and an empty third line.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (const char c : text)
    {
        if (c == '\n')
        {
            lines.emplace_back();
        }
        else if (c != '\r')
        {
            lines.back().push_back(c);
        }
    }
    return lines;
}

// Greedy wrapping at spaces; a word wider than the width stays whole.
std::vector<std::string> Wrap(const detail::FontObject& font, const std::string& line, double width)
{
    std::vector<std::string> lines;
    std::string current;
    std::size_t start = 0;
    // The bound is inclusive so that a trailing space still yields its empty last word. The loop
    // ends because the last word sets start to one past the size.
    while (start <= line.size())
    {
        std::size_t end = line.find(' ', start);
        if (end == std::string::npos)
        {
            end = line.size();
        }
        const std::string word = line.substr(start, end - start);
        // Repeated spaces inside a line survive as empty words, while leading ones are lost, since
        // an empty current line is joined without a space.
        const std::string candidate = current.empty() ? word : current + " " + word;
        // The space at a break belongs to neither line. Requiring a non-empty current line keeps a
        // too-wide first word from pushing an empty line ahead of it.
        if (!current.empty() && Width(font, candidate) > width)
        {
            lines.push_back(current);
            current = word;
        }
        else
        {
            current = candidate;
        }
        start = end + 1;
    }
    lines.push_back(current);
    return lines;
}

// Cuts the line at a character boundary and ends it with "..." to fit.
std::string WithEllipsis(const detail::FontObject& font, std::string line, double width)
{
    if (Width(font, line) <= width)
    {
        return line;
    }
    while (!line.empty())
    {
        do
        {
            line.pop_back();
        } while (!line.empty() && (static_cast<unsigned char>(line.back()) & 0xC0) == 0x80);
        if (!line.empty() && (static_cast<unsigned char>(line.back()) & 0xC0) == 0xC0)
        {
            line.pop_back();
        }
        // The dots are measured together with the text, since they use up part of the width.
        if (Width(font, line + "...") <= width)
        {
            break;
        }
    }
    // If not even one character fits beside the dots, the result is "..." alone, which may itself
    // be wider than the width.
    return line + "...";
}

// Draws one line with its top-left at the device point.
void DrawLine(detail::DeviceContext& dc, const detail::FontObject& font, const std::string& text, double x,
              double y, const RECT* clip)
{
    const FontMetrics metrics = MetricsOf(font);
    const double width = Width(font, text);
    // Left is rounded down and right up, so a fractional position still has its partly covered
    // edge pixels inside the bounds.
    RECT bounds{static_cast<LONG>(std::floor(x)), static_cast<LONG>(std::floor(y)),
                static_cast<LONG>(std::ceil(x + width)), static_cast<LONG>(y) + metrics.height};
    if (clip != nullptr)
    {
        bounds.left = std::max(bounds.left, clip->left);
        bounds.top = std::max(bounds.top, clip->top);
        bounds.right = std::min(bounds.right, clip->right);
        bounds.bottom = std::min(bounds.bottom, clip->bottom);
    }
    detail::DrawScope scope(dc, bounds);
    cairo_t* const cairo = scope.Cairo();
    if (cairo == nullptr)
    {
        return;
    }
    if (clip != nullptr)
    {
        cairo_rectangle(cairo, clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
        cairo_clip(cairo);
    }
    // The background has to be filled before the glyphs, or it would cover them. It spans the
    // advance width and the full line height.
    if (dc.state.bkMode == OPAQUE)
    {
        detail::SetSourceColor(cairo, dc.state.bkColor);
        cairo_rectangle(cairo, x, y, width, metrics.height);
        cairo_fill(cairo);
    }
    detail::SetSourceColor(cairo, dc.state.textColor);
    cairo_set_scaled_font(cairo, font.scaled);
    // Cairo places text by its baseline, so the ascent is added to the top: a top of 10 with an
    // ascent of 12 draws at 22.
    cairo_move_to(cairo, x, y + metrics.ascent);
    cairo_show_text(cairo, text.c_str());
}
} // namespace

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics)
{
    const std::shared_ptr<detail::DeviceContext> dc = detail::FindDC(hdc);
    if (dc == nullptr || metrics == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::shared_ptr<detail::FontObject> font = FontOf(*dc);
    const FontMetrics basic = MetricsOf(*font);
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(font->scaled, &extents);
    *metrics = TEXTMETRIC{};
    metrics->tmHeight = basic.height;
    metrics->tmAscent = basic.ascent;
    metrics->tmDescent = basic.descent;
    // Both leadings are clamped at zero. With a height of 15, an em of 12 pixels gives 3 internal,
    // while a font line spacing of 14.4 rounds to 14 and gives 0 external instead of -1.
    metrics->tmInternalLeading = std::max<LONG>(0, basic.height - std::lround(font->emPixels));
    metrics->tmExternalLeading = std::max<LONG>(0, std::lround(extents.height) - basic.height);
    // The advance of "x" stands for the average width; no average over the character set is
    // computed.
    metrics->tmAveCharWidth = std::lround(Width(*font, "x"));
    metrics->tmMaxCharWidth = std::lround(extents.max_x_advance);
    metrics->tmWeight = font->logFont.lfWeight > 0 ? font->logFont.lfWeight : FW_NORMAL;
    metrics->tmItalic = font->logFont.lfItalic;
    metrics->tmUnderlined = font->logFont.lfUnderline;
    metrics->tmStruckOut = font->logFont.lfStrikeOut;
    metrics->tmCharSet = font->logFont.lfCharSet;
    return 1;
}

// Null text is accepted only with a count of 0. Line feeds are not split, so the height is one
// line whatever the text, even when it is empty.
BOOL GetTextExtentPoint32(HDC hdc, const char* text, int count, SIZE* size)
{
    const std::shared_ptr<detail::DeviceContext> dc = detail::FindDC(hdc);
    if (dc == nullptr || size == nullptr || (text == nullptr && count != 0))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::shared_ptr<detail::FontObject> font = FontOf(*dc);
    size->cx = std::lround(Width(*font, TextOf(text, count)));
    size->cy = MetricsOf(*font).height;
    return 1;
}

BOOL TextOut(HDC hdc, int x, int y, const char* text, int count)
{
    const std::shared_ptr<detail::DeviceContext> dc = detail::FindDC(hdc);
    if (dc == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The viewport offset turns the logical point into a device point. Null text is drawn as an
    // empty line.
    DrawLine(*dc, *FontOf(*dc), TextOf(text, count), x + dc->state.viewport.x, y + dc->state.viewport.y,
             nullptr);
    return 1;
}

// The stages depend on their order: marks go before anything is measured, and ellipses are applied
// before the size is taken, so DT_CALCRECT reports the shortened lines. DT_SINGLELINE takes
// precedence over DT_WORDBREAK.
int DrawText(HDC hdc, const char* text, int count, RECT* rect, UINT format)
{
    const std::shared_ptr<detail::DeviceContext> dc = detail::FindDC(hdc);
    if (dc == nullptr || rect == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::shared_ptr<detail::FontObject> font = FontOf(*dc);
    const LONG lineHeight = MetricsOf(*font).height;
    std::string content = TextOf(text, count);
    if ((format & DT_NOPREFIX) == 0)
    {
        content = WithoutPrefixes(content);
    }
    const double available = rect->right - rect->left;
    std::vector<std::string> lines;
    if ((format & DT_SINGLELINE) != 0)
    {
        lines.push_back(content);
    }
    else
    {
        for (const std::string& line : SplitLines(content))
        {
            if ((format & DT_WORDBREAK) != 0)
            {
                for (std::string& wrapped : Wrap(*font, line, available))
                {
                    lines.push_back(std::move(wrapped));
                }
            }
            else
            {
                lines.push_back(line);
            }
        }
    }
    if ((format & DT_END_ELLIPSIS) != 0)
    {
        for (std::string& line : lines)
        {
            line = WithEllipsis(*font, line, available);
        }
    }
    const LONG height = lineHeight * static_cast<LONG>(lines.size());
    if ((format & DT_CALCRECT) != 0)
    {
        double widest = 0;
        for (const std::string& line : lines)
        {
            widest = std::max(widest, Width(*font, line));
        }
        // Rounded up so the rectangle is never narrower than the widest line: 40.2 becomes 41.
        // Left and top stay as the caller set them.
        rect->right = rect->left + static_cast<LONG>(std::ceil(widest));
        rect->bottom = rect->top + height;
        return height;
    }
    const POINT viewport = dc->state.viewport;
    const RECT device{rect->left + viewport.x, rect->top + viewport.y, rect->right + viewport.x,
                      rect->bottom + viewport.y};
    // Vertical alignment applies to single lines only, and DT_VCENTER wins over DT_BOTTOM. For a
    // top of 10, a bottom of 40 and a line height of 15, centring gives 17.5, floored to 17.
    double y = device.top;
    if ((format & DT_SINGLELINE) != 0 && (format & DT_VCENTER) != 0)
    {
        y = device.top + (device.bottom - device.top - lineHeight) / 2.0;
    }
    else if ((format & DT_SINGLELINE) != 0 && (format & DT_BOTTOM) != 0)
    {
        y = device.bottom - lineHeight;
    }
    y = std::floor(y);
    for (const std::string& line : lines)
    {
        const double width = Width(*font, line);
        double x = device.left;
        if ((format & DT_CENTER) != 0)
        {
            // A line wider than the rectangle gets a negative offset here and sticks out on both
            // sides, where the clip cuts it unless DT_NOCLIP is set.
            x = std::floor(device.left + (available - width) / 2.0);
        }
        else if ((format & DT_RIGHT) != 0)
        {
            x = device.right - width;
        }
        DrawLine(*dc, *font, line, x, y, (format & DT_NOCLIP) != 0 ? nullptr : &device);
        y += lineHeight;
    }
    return height;
}
} // namespace wl

namespace wl::detail
{
// Advances are summed unrounded and only the comparison rounds. With 6.3 per character and a width
// of 19, three characters (18.9, rounded to 19) fit and a fourth (25.2) does not. An unknown DC
// answers 0 without setting an error.
std::size_t FittingHead(HDC hdc, std::string_view text, int width)
{
    const std::shared_ptr<DeviceContext> dc = FindDC(hdc);
    if (dc == nullptr)
    {
        return 0;
    }
    const std::shared_ptr<FontObject> font = FontOf(*dc);
    // The width of a text is the sum of its characters' advances.
    double advance = 0.0;
    std::size_t fits = 0;
    while (fits < text.size())
    {
        // Continuation bytes are taken along with their lead byte, so the answer falls on a
        // character boundary.
        std::size_t next = fits + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
        {
            ++next;
        }
        // Cairo takes NUL-terminated text; a character has at most 4 bytes.
        char character[5] = {};
        text.copy(character, std::min<std::size_t>(next - fits, 4), fits);
        cairo_text_extents_t extents;
        cairo_scaled_font_text_extents(font->scaled, character, &extents);
        advance += extents.x_advance;
        if (std::lround(advance) > width)
        {
            break;
        }
        fits = next;
    }
    return fits;
}
} // namespace wl::detail
