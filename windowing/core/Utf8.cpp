/*
 * Converts between UTF-8 bytes and code points with plain bit work and no shared state.
 * DecodeUtf8At judges one sequence and reports its length, and DecodeUtf8 walks a whole string
 * with it, putting a replacement character wherever it answers 0. EncodeUtf8 goes the other way
 * for one code point.
 */
#include "windowing/core/Utf8.h"

namespace wl::detail
{
// The caller must keep at below text.size(), as text[at] is read unchecked. On failure code keeps
// its old value.
std::size_t DecodeUtf8At(std::string_view text, std::size_t at, char32_t& code)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
    {
        code = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    }
    else
    {
        return 0;
    }
    if (text.size() - at < length)
    {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k)
    {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80)
        {
            return 0;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (next & 0x3F);
    }
    // Catches what the byte checks let through, such as E0 80 80, which decodes to 0, below the
    // minimum of 0x800.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    {
        return 0;
    }
    code = value;
    return length;
}

std::u32string DecodeUtf8(const std::string& text)
{
    std::u32string result;
    std::size_t i = 0;
    while (i < text.size())
    {
        char32_t code = 0;
        const std::size_t length = DecodeUtf8At(text, i, code);
        result.push_back(length > 0 ? code : U'\uFFFD');
        // Stepping one byte after a failure keeps the loop moving.
        i += length > 0 ? length : 1;
    }
    return result;
}

std::string EncodeUtf8(char32_t codePoint)
{
    std::string result;
    if (codePoint < 0x80)
    {
        result += static_cast<char>(codePoint);
    }
    else if (codePoint < 0x800)
    {
        result += static_cast<char>(0xC0 | (codePoint >> 6));
        result += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else if (codePoint < 0x10000)
    {
        result += static_cast<char>(0xE0 | (codePoint >> 12));
        result += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        result += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else
    {
        result += static_cast<char>(0xF0 | (codePoint >> 18));
        result += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        result += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        result += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return result;
}
} // namespace wl::detail
