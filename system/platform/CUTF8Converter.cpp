#include "system/platform/CUTF8Converter.h"

#include "foundation/core/UTF8CodePoint.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Orvik::System
{
namespace
{
constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 at 0x80 to 0x9F, its five unassigned bytes taken as the C1
// controls of the same value; every other byte is the code point of its value.
constexpr char16_t kWindows1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t FromWindows1252(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0x9F ? kWindows1252[byte - 0x80] : char16_t(byte);
}

// Decodes one code point of strict UTF-8 at text, which ends at its zero;
// the number of bytes it takes, 0 for an invalid sequence.
int DecodeUTF8(const unsigned char* text, char32_t& code)
{
    return static_cast<int>(Core::DecodeUTF8CodePoint(text, std::numeric_limits<std::size_t>::max(), code));
}

// The number of UTF-16 units of the text when it is valid UTF-8, else -1.
int UTF8Units(const unsigned char* text)
{
    int units = 0;
    char32_t code = 0;
    for (const unsigned char* p = text; *p != 0;)
    {
        const int length = DecodeUTF8(p, code);
        if (length == 0)
        {
            return -1;
        }
        p += length;
        units += code >= 0x10000 ? 2 : 1;
    }
    return units;
}

// Decodes one code point of UTF-16 at text (which ends at its zero) and
// returns the number of units it takes; an unpaired surrogate gives U+FFFD.
int DecodeUTF16(const char16_t* text, char32_t& code)
{
    const char32_t first = text[0];
    if (first >= 0xD800 && first <= 0xDBFF && text[1] >= 0xDC00 && text[1] <= 0xDFFF)
    {
        code = 0x10000 + ((first - 0xD800) << 10) + (text[1] - 0xDC00);
        return 2;
    }
    code = (first >= 0xD800 && first <= 0xDFFF) ? kReplacement : first;
    return 1;
}

int UTF8Bytes(char32_t code)
{
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

template <class Char> void Reserve(Char*& buffer, int& capacity, int needed)
{
    if (capacity < needed)
    {
        delete[] buffer;
        buffer = new Char[needed];
        capacity = needed;
    }
}

template <class Char> Char* Detach(Char*& buffer, int& capacity)
{
    Char* result = buffer;
    buffer = nullptr;
    capacity = 0;
    return result;
}
} // namespace

CUTF8Converter::~CUTF8Converter()
{
    delete[] m_wide;
    delete[] m_narrow;
}

const char16_t* CUTF8Converter::FromUTF8(const char* text)
{
    if (text == nullptr)
    {
        return nullptr;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const int units = UTF8Units(bytes);
    if (units < 0)
    {
        // Not UTF-8: a legacy text, taken whole in the ANSI code page.
        const auto length = static_cast<int>(std::strlen(text));
        Reserve(m_wide, m_wideCapacity, length + 1);
        std::transform(bytes, bytes + length + 1, m_wide, FromWindows1252);
        return m_wide;
    }
    Reserve(m_wide, m_wideCapacity, units + 1);
    char16_t* out = m_wide;
    char32_t code = 0;
    for (const unsigned char* p = bytes; *p != 0;)
    {
        p += DecodeUTF8(p, code);
        if (code >= 0x10000)
        {
            *out++ = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
        else
        {
            *out++ = static_cast<char16_t>(code);
        }
    }
    *out = 0;
    return m_wide;
}

const char* CUTF8Converter::ToUTF8(const char16_t* text)
{
    if (text == nullptr)
    {
        return nullptr;
    }
    int bytes = 0;
    char32_t code = 0;
    for (const char16_t* p = text; *p != 0;)
    {
        p += DecodeUTF16(p, code);
        bytes += UTF8Bytes(code);
    }
    Reserve(m_narrow, m_narrowCapacity, bytes + 1);
    auto* out = reinterpret_cast<unsigned char*>(m_narrow);
    for (const char16_t* p = text; *p != 0;)
    {
        p += DecodeUTF16(p, code);
        const int length = UTF8Bytes(code);
        static constexpr unsigned char kLeads[] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
        for (int i = length - 1; i > 0; --i)
        {
            out[i] = static_cast<unsigned char>(0x80 | (code & 0x3F));
            code >>= 6;
        }
        out[0] = static_cast<unsigned char>(kLeads[length] | code);
        out += length;
    }
    *out = 0;
    return m_narrow;
}

const char16_t* CUTF8Converter::ToWide(unsigned, const char* text)
{
    return FromUTF8(text);
}

const char* CUTF8Converter::ToMultiByte(unsigned, const char16_t* text)
{
    return ToUTF8(text);
}

char16_t* CUTF8Converter::FromUTF8Detached(const char* text)
{
    return FromUTF8(text) != nullptr ? Detach(m_wide, m_wideCapacity) : nullptr;
}

char* CUTF8Converter::ToUTF8Detached(const char16_t* text)
{
    return ToUTF8(text) != nullptr ? Detach(m_narrow, m_narrowCapacity) : nullptr;
}
} // namespace Orvik::System
