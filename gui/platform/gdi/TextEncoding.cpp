/*
 * Turns text of uncertain encoding into valid UTF-8. Text that passes a strict check is copied
 * unchanged; otherwise each byte is read as one Windows-1252 character and encoded again.
 */
#include "gui/platform/gdi/TextEncoding.h"

#include <cstddef>
#include <cstdint>

namespace wl::detail
{
namespace
{
// Windows-1252 at 0x80 to 0x9F; its five unassigned bytes are the C1
// controls of the same value.
constexpr char16_t kWindows1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size())
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        // C0 and C1 could only start overlong forms, and leads from F5 up would exceed U+10FFFF,
        // so these ranges leave them out.
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            length = 2;
            code = lead & 0x1F;
            minimum = 0x80;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3;
            code = lead & 0x0F;
            minimum = 0x800;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4;
            code = lead & 0x07;
            minimum = 0x10000;
        }
        else
        {
            return false;
        }
        // Since i is below the size here, the subtraction cannot wrap.
        if (text.size() - i < length)
        {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (!IsContinuation(next))
            {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Catches what the lead byte alone cannot: E0 80 80 gives 0, ED A0 80 gives the surrogate
        // 0xD800 and F4 90 80 80 gives 0x110000.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        {
            return false;
        }
        i += length;
    }
    return true;
}

// Three bytes are enough, because table entries and single bytes all lie below 0x10000.
void Append(std::string& out, char32_t code)
{
    if (code < 0x80)
    {
        out.push_back(static_cast<char>(code));
    }
    else if (code < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}
} // namespace

std::string ToValidUtf8(std::string_view text)
{
    // The choice covers the whole text: one bad byte makes valid sequences elsewhere in it be read
    // byte by byte too, so C3 A9 becomes two characters.
    if (IsValidUtf8(text))
    {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        // Outside 0x80 to 0x9F the byte equals its code point: E9 becomes U+00E9, written as C3
        // A9. Byte 0x80 goes through the table to U+20AC.
        Append(out, byte >= 0x80 && byte <= 0x9F ? kWindows1252[byte - 0x80] : char32_t{byte});
    }
    return out;
}
} // namespace wl::detail
