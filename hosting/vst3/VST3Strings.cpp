/*
 * Converts text between the host's UTF-8 and the UTF-16 of the plug-in interface, going through
 * single code points in both directions. Surrogate pairs are joined on the way to UTF-8 and split
 * again on the way back.
 */
#include "hosting/vst3/VST3Strings.h"

#include <cstring>

namespace Orvik::Audio::VST3Host
{
namespace
{
void AppendUTF8(std::string& out, char32_t c)
{
    if (c < 0x80)
        out += char(c);
    else if (c < 0x800)
    {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    else
    {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The next code point of UTF-8 text and its length; U+FFFD for a bad byte.
char32_t DecodeUTF8(const unsigned char* s, int& length)
{
    length = 1;
    if (s[0] < 0x80)
        return s[0];
    int extra = s[0] >= 0xF0 ? 3 : s[0] >= 0xE0 ? 2 : s[0] >= 0xC0 ? 1 : -1;
    if (extra < 0 || s[0] > 0xF4)
        return 0xFFFD;
    // The mask keeps the payload of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // following bytes.
    char32_t c = s[0] & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i)
    {
        // A terminating zero fails this test too, so a cut-off sequence is not read past its end.
        // The length is still 1, and decoding resumes at the next byte.
        if ((s[i] & 0xC0) != 0x80)
            return 0xFFFD;
        c = (c << 6) | (s[i] & 0x3F);
    }
    length = extra + 1;
    return c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? 0xFFFD : c;
}
} // namespace

std::string ToUTF8(const char16_t* text, std::size_t maxUnits)
{
    std::string out;
    if (!text)
        return out;
    for (std::size_t i = 0; i < maxUnits && text[i]; ++i)
    {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < maxUnits && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        {
            // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        AppendUTF8(out, c);
    }
    return out;
}

void ToUTF16(const char* text, char16_t* buffer, std::size_t units)
{
    if (!buffer || units == 0)
        return;
    std::size_t used = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(text ? text : "");
    while (*s)
    {
        int length = 1;
        char32_t c = DecodeUTF8(s, length);
        std::size_t need = c >= 0x10000 ? 2 : 1;
        // Keeps one unit free for the terminator and never splits a pair: with three units, one
        // pair fits.
        if (used + need >= units)
            break;
        if (need == 2)
        {
            buffer[used++] = char16_t(0xD800 + ((c - 0x10000) >> 10));
            buffer[used++] = char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        else
            buffer[used++] = char16_t(c);
        s += length;
    }
    buffer[used] = 0;
}

std::string FieldText(const char* field, std::size_t size)
{
    const void* end = std::memchr(field, 0, size);
    return std::string(field, end ? static_cast<const char*>(end) - field : size);
}
} // namespace Orvik::Audio::VST3Host
