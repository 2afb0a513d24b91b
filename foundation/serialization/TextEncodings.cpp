/*
 * Turns bytes and plain text into zero-terminated text that can be stored in XML. Both Base64
 * forms run through one encoder and differ only in alphabet and padding, while the XML escaper
 * builds its result in a std::string and then copies it out. Null input gives an allocated empty
 * text rather than a null result.
 */
#include "foundation/serialization/TextEncodings.h"

#include <cstring>
#include <string>

namespace Orvik::Serialization
{
namespace
{
const char kStandardAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char kNameAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._";

// The alphabet must hold at least 64 characters, since six-bit values index it unchecked.
char* Encode(const void* bytes, std::size_t count, const char* alphabet, bool pad)
{
    // A null pointer overrides the count, so nothing below reads through it.
    if (bytes == nullptr)
    {
        count = 0;
    }
    const auto* in = static_cast<const unsigned char*>(bytes);
    // Four characters per started group plus the zero: 4 bytes give (4 + 2) / 3 * 4 + 1 = 9.
    // Without padding the last group may leave part of this unused.
    char* text = new char[(count + 2) / 3 * 4 + 1];
    char* out = text;
    // Whole groups of three bytes first, then the one or two bytes left.
    const std::size_t whole = count - count % 3;
    for (std::size_t i = 0; i < whole; i += 3)
    {
        // "Man" packs to 0x4D616E, whose six-bit parts 19, 22, 5 and 46 give "TWFu".
        const unsigned group = (unsigned(in[i]) << 16) | (unsigned(in[i + 1]) << 8) | unsigned(in[i + 2]);
        out[0] = alphabet[(group >> 18) & 0x3F];
        out[1] = alphabet[(group >> 12) & 0x3F];
        out[2] = alphabet[(group >> 6) & 0x3F];
        out[3] = alphabet[group & 0x3F];
        out += 4;
    }
    if (whole < count)
    {
        const bool two = count - whole == 2;
        // Missing bytes count as zero bits: a lone "M" gives 19 and 16, so "TQ", and "TQ==" with
        // padding.
        const unsigned group = (unsigned(in[whole]) << 16) | (two ? unsigned(in[whole + 1]) << 8 : 0u);
        *out++ = alphabet[(group >> 18) & 0x3F];
        *out++ = alphabet[(group >> 12) & 0x3F];
        if (two)
        {
            *out++ = alphabet[(group >> 6) & 0x3F];
        }
        else if (pad)
        {
            *out++ = '=';
        }
        if (pad)
        {
            *out++ = '=';
        }
    }
    *out = 0;
    return text;
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The length of a hexadecimal character reference "&#xH...;" at text, or 0.
std::size_t CharacterReferenceLength(const char* text)
{
    // Relies on '&' at text[0]; the test stops at a terminating zero in text[1] before text[2] is
    // read.
    if (text[1] != '#' || text[2] != 'x')
    {
        return 0;
    }
    std::size_t length = 3;
    while (IsHexDigit(text[length]))
    {
        ++length;
    }
    // At least one digit is required: "&#x;" gives 0, "&#x1F;" gives 6.
    return length > 3 && text[length] == ';' ? length + 1 : 0;
}
} // namespace

char* EncodeBase64(const void* bytes, std::size_t count)
{
    return Encode(bytes, count, kStandardAlphabet, true);
}

char* EncodeBase64Name(const void* bytes, std::size_t count)
{
    return Encode(bytes, count, kNameAlphabet, false);
}

char* EscapeXmlText(const char* text)
{
    std::string escaped;
    if (text != nullptr)
    {
        static const char hexDigits[] = "0123456789ABCDEF";
        for (const char* p = text; *p != 0; ++p)
        {
            const auto byte = static_cast<unsigned char>(*p);
            switch (*p)
            {
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&apos;";
                break;
            case '&':
                if (const std::size_t length = CharacterReferenceLength(p); length > 0)
                {
                    escaped.append(p, length);
                    // One less than the length, because the loop's own step passes the final ';'.
                    p += length - 1;
                }
                else
                {
                    escaped += "&amp;";
                }
                break;
            default:
                // The unsigned value is tested because UTF-8 bytes can be negative as char and
                // would pass as control characters.
                if (byte < 32)
                {
                    escaped += "&#x";
                    escaped += hexDigits[byte >> 4];
                    escaped += hexDigits[byte & 0xF];
                    escaped += ';';
                }
                else
                {
                    escaped += *p;
                }
                break;
            }
        }
    }
    char* result = new char[escaped.size() + 1];
    std::memcpy(result, escaped.c_str(), escaped.size() + 1);
    return result;
}
} // namespace Orvik::Serialization
