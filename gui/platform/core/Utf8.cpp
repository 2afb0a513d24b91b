/*
 * Converts between UTF-8 bytes and code points. The decoder repairs malformed input as it goes,
 * while the encoder picks a length of one to four bytes from the size of the code point. Both work
 * on local state alone.
 */
#include "gui/platform/core/Utf8.h"

namespace wl::detail
{
std::u32string DecodeUtf8(const std::string& text)
{
    std::u32string result;
    std::size_t i = 0;
    while (i < text.size())
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t value = 0;
        char32_t minimum = 0;
        if (lead < 0x80)
        {
            length = 1;
            value = lead;
        }
        else if ((lead & 0xE0) == 0xC0)
        {
            length = 2;
            value = lead & 0x1F;
            // The smallest value that needs this length; a lower result is an overlong form. C0
            // 80, for example, decodes to 0, below 0x80, and is rejected.
            minimum = 0x80;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            length = 3;
            value = lead & 0x0F;
            minimum = 0x800;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            length = 4;
            value = lead & 0x07;
            minimum = 0x10000;
        }
        // A length still 0 means a stray continuation byte or a lead of 0xF8 and above. The size
        // test comes first so that the loop never reads past the end.
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            value = (value << 6) | (next & 0x3F);
        }
        if (valid && length > 1)
        {
            valid = value >= minimum && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
        }
        result.push_back(valid ? value : U'\uFFFD');
        // After an error only one byte is skipped, so E2 82 41 gives U+FFFD twice and then 'A'.
        i += valid ? static_cast<std::size_t>(length) : 1;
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
        // U+20AC, for example, becomes E2 82 AC.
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
