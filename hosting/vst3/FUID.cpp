/*
 * Turns a 16-byte identifier into hexadecimal text and back, two digits for each byte with the
 * high half first.
 */
#include "hosting/vst3/FUID.h"

namespace Orvik::Audio::VST3Host
{
namespace
{
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
} // namespace

bool FUID::FromString(const char* text)
{
    if (!text)
        return false;
    OrvikExt::VST3::TUID id{};
    for (int i = 0; i < 16; ++i)
    {
        // A terminator gives -1 here, so a short text ends the loop before anything past its end
        // is read.
        int high = HexDigit(text[2 * i]);
        if (high < 0)
            return false;
        int low = HexDigit(text[2 * i + 1]);
        if (low < 0)
            return false;
        id.bytes[i] = char(high * 16 + low);
    }
    if (text[32] != '\0')
        return false;
    m_id = id;
    return true;
}

std::string FUID::ToString() const
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(32, '0');
    for (int i = 0; i < 16; ++i)
    {
        // Unsigned first, since a negative char would give a negative index. 0xAB splits into 10
        // and 11, written "AB".
        auto byte = static_cast<unsigned char>(m_id.bytes[i]);
        text[std::size_t(2 * i)] = kDigits[byte >> 4];
        text[std::size_t(2 * i + 1)] = kDigits[byte & 15];
    }
    return text;
}
} // namespace Orvik::Audio::VST3Host
