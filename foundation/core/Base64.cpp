#include "foundation/core/Base64.h"

#include <array>
#include <cstring>

namespace Orvik::Core
{
namespace
{
constexpr unsigned char kPadMark = 64;
constexpr unsigned char kInvalid = 0xFF;

constexpr std::array<unsigned char, 128> MakeDecodeTable()
{
    std::array<unsigned char, 128> table{};
    table.fill(kInvalid);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (unsigned char value = 0; value < 64; ++value)
    {
        table[static_cast<unsigned char>(alphabet[value])] = value;
    }
    table['='] = kPadMark;
    return table;
}

constexpr std::array<unsigned char, 128> kDecodeTable = MakeDecodeTable();

// The table value of a character: its 6-bit value, the pad mark, or kInvalid
// for every other byte, including those above 127 that the table does not cover.
unsigned char DecodeValue(char c)
{
    const auto code = static_cast<unsigned char>(c);
    return code < kDecodeTable.size() ? kDecodeTable[code] : kInvalid;
}

bool HasOnlyAlphabet(const char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
    {
        if (DecodeValue(text[i]) == kInvalid)
        {
            return false;
        }
    }
    return true;
}

constexpr std::size_t kRejected = static_cast<std::size_t>(-1);

// The length of text when it can be decoded, else kRejected.

std::size_t CheckedTextLength(const char* text)
{
    if (text == nullptr)
    {
        return kRejected;
    }
    const std::size_t length = std::strlen(text);
    if (length % 4 != 0 || !HasOnlyAlphabet(text, length))
    {
        return kRejected;
    }
    return length;
}

// Decodes text that CheckedTextLength accepted; returns the bytes written.
std::size_t DecodeChecked(unsigned char* buffer, const char* text, std::size_t length)
{
    std::size_t written = 0;
    for (std::size_t i = 0; i < length; i += 4)
    {
        const unsigned char s0 = DecodeValue(text[i]);
        const unsigned char s1 = DecodeValue(text[i + 1]);
        const unsigned char s2 = DecodeValue(text[i + 2]);
        const unsigned char s3 = DecodeValue(text[i + 3]);
        const bool pad2 = text[i + 2] == '=';
        const bool pad3 = text[i + 3] == '=';

        buffer[written++] = static_cast<unsigned char>((s0 << 2) | ((s1 >> 4) & 0x03));
        if (!(pad2 && pad3))
        {
            buffer[written++] = static_cast<unsigned char>(((s1 << 4) & 0xF0) | ((s2 >> 2) & 0x0F));
        }
        if (!pad3)
        {
            buffer[written++] = static_cast<unsigned char>(((s2 << 6) & 0xC0) | (s3 & 0x3F));
        }
    }
    return written;
}
} // namespace

std::size_t Base64DecodedLength(const char* text, std::size_t length)
{
    if (text == nullptr || length % 4 != 0)
    {
        return 0;
    }
    std::size_t decoded = 0;
    for (std::size_t i = 0; i < length; i += 4)
    {
        decoded += 3;
        if (text[i + 3] == '=')
        {
            --decoded;
            if (text[i + 2] == '=')
            {
                --decoded;
            }
        }
    }
    return decoded;
}

unsigned char* Base64Decode(const char* text, std::size_t* decodedLength)
{
    if (decodedLength != nullptr)
    {
        *decodedLength = 0;
    }
    const std::size_t length = CheckedTextLength(text);
    if (length == kRejected)
    {
        return nullptr;
    }
    const std::size_t size = Base64DecodedLength(text, length);
    auto* buffer = new unsigned char[size];
    DecodeChecked(buffer, text, length);
    if (decodedLength != nullptr)
    {
        *decodedLength = size;
    }
    return buffer;
}

std::size_t Base64DecodeInto(unsigned char* buffer, const char* text)
{
    const std::size_t length = CheckedTextLength(text);
    if (length == kRejected)
    {
        return 0;
    }
    return DecodeChecked(buffer, text, length);
}
} // namespace Orvik::Core
