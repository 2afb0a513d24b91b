#include "windowing/gdi/TextEncoding.h"

#include "windowing/core/Utf8.h"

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

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text)
{
    char32_t code = 0;
    for (std::size_t i = 0; i < text.size();)
    {
        const std::size_t length = DecodeUtf8At(text, i, code);
        if (length == 0)
        {
            return false;
        }
        i += length;
    }
    return true;
}
} // namespace

std::string ToValidUtf8(std::string_view text)
{
    if (IsValidUtf8(text))
    {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        out += EncodeUtf8(byte >= 0x80 && byte <= 0x9F ? kWindows1252[byte - 0x80] : char32_t{byte});
    }
    return out;
}
} // namespace wl::detail
