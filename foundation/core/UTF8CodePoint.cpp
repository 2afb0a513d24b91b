/*
 * Converts between code points and UTF-8 bytes, one code point per call and without shared state.
 * Decoding picks length, payload bits and smallest allowed value from the lead byte, then gathers
 * six bits per continuation byte; code is written only on success.
 */
#include "foundation/core/UTF8CodePoint.h"

namespace Orvik::Core
{
std::size_t DecodeUTF8CodePoint(const unsigned char* text, std::size_t left, char32_t& code)
{
    if (left == 0)
    {
        return 0;
    }
    const unsigned char lead = text[0];
    if (lead < 0x80)
    {
        code = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // 0xC0 and 0xC1 are left out, as they could only start overlong forms of values below 0x80.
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
    for (std::size_t i = 1; i < length; ++i)
    {
        if (i >= left || (text[i] & 0xC0) != 0x80)
        {
            return 0;
        }
        // E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (text[i] & 0x3F);
    }
    // E0 80 80 fails the minimum, ED A0 80 is the surrogate 0xD800.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    {
        return 0;
    }
    code = value;
    return length;
}

void AppendUTF8CodePoint(char32_t code, std::string& out)
{
    if (code < 0x80)
    {
        out += static_cast<char>(code);
    }
    else if (code < 0x800)
    {
        // 0xE9 becomes C3 A9.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}
} // namespace Orvik::Core
