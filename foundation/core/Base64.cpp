/*
 * Decodes Base64 text with a 256-entry table, built at compile time, that maps a character to its
 * 6-bit value, to a pad mark or to an invalid mark. Decoding takes two passes: Scan checks the
 * characters and counts the pads, then DecodeChecked writes the bytes without checking again, so
 * it must run only on text that Scan accepted. Base64Decode and Base64DecodeInto both go through
 * Base64Validate first, which also refuses null text and lengths that are not a multiple of 4. The
 * table is constant, so calls share no changing state.
 */
#include "foundation/core/Base64.h"

#include <array>
#include <cstring>

namespace Orvik::Core
{
namespace
{
// One more than the largest 6-bit value, so bit 6 is set for a pad and clear for the 64 digits;
// DecodeChecked finds pads in a group by testing that single bit.
constexpr unsigned char kPadMark = 64;
// Valid values (0 to 64) never have this bit, so one OR over a text's table
// values tells whether it holds any other character.
constexpr unsigned char kInvalid = 0xFF;
constexpr unsigned char kInvalidBit = 0x80;

constexpr std::array<unsigned char, 256> MakeDecodeTable()
{
    std::array<unsigned char, 256> table{};
    table.fill(kInvalid);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (unsigned char value = 0; value < 64; ++value)
    {
        table[static_cast<unsigned char>(alphabet[value])] = value;
    }
    table['='] = kPadMark;
    return table;
}

constexpr std::array<unsigned char, 256> kDecodeTable = MakeDecodeTable();

unsigned char DecodeValue(char c)
{
    // Where char is signed, a byte of 0x80 or more would be a negative index without the cast.
    return kDecodeTable[static_cast<unsigned char>(c)];
}

// The decoded length of text of a length that is a multiple of 4; false
// when it holds a character outside the alphabet.
bool Scan(const char* text, std::size_t length, std::size_t& decoded)
{
    unsigned char seen = 0;
    std::size_t pads = 0;
    for (std::size_t i = 0; i < length; i += 4)
    {
        const unsigned char s2 = DecodeValue(text[i + 2]);
        const unsigned char s3 = DecodeValue(text[i + 3]);
        seen |= DecodeValue(text[i]) | DecodeValue(text[i + 1]) | s2 | s3;
        // A pad in the fourth place drops one byte, in the third and fourth two.
        pads += static_cast<std::size_t>(s3 == kPadMark) +
                static_cast<std::size_t>(s3 == kPadMark && s2 == kPadMark);
    }
    // At most two pads are counted in a group, so the subtraction cannot go below zero: "TQ=="
    // gives 4 / 4 * 3 - 2 = 1.
    decoded = length / 4 * 3 - pads;
    return (seen & kInvalidBit) == 0;
}

// Decodes text that Scan accepted; returns the bytes written.
std::size_t DecodeChecked(unsigned char* buffer, const char* text, std::size_t length)
{
    unsigned char* out = buffer;
    for (std::size_t i = 0; i < length; i += 4)
    {
        const unsigned char s0 = DecodeValue(text[i]);
        const unsigned char s1 = DecodeValue(text[i + 1]);
        const unsigned char s2 = DecodeValue(text[i + 2]);
        const unsigned char s3 = DecodeValue(text[i + 3]);
        if (((s0 | s1 | s2 | s3) & kPadMark) == 0)
        {
            // "TWFu" has the values 19, 22, 5 and 46, which join to 0x4D616E and give the bytes of
            // "Man".
            const unsigned group = (unsigned(s0) << 18) | (unsigned(s1) << 12) | (unsigned(s2) << 6) | s3;
            out[0] = static_cast<unsigned char>(group >> 16);
            out[1] = static_cast<unsigned char>(group >> 8);
            out[2] = static_cast<unsigned char>(group);
            out += 3;
            continue;
        }
        // A group with a pad anywhere: the pad's value counts as 64.
        const bool pad2 = s2 == kPadMark;
        const bool pad3 = s3 == kPadMark;
        *out++ = static_cast<unsigned char>((s0 << 2) | ((s1 >> 4) & 0x03));
        // These conditions must match the pad count in Scan, or the bytes written would differ
        // from the reported length. A pad in the third place alone drops nothing: its value of 64
        // is masked to zero bits and three bytes are still written.
        if (!(pad2 && pad3))
        {
            *out++ = static_cast<unsigned char>(((s1 << 4) & 0xF0) | ((s2 >> 2) & 0x0F));
        }
        if (!pad3)
        {
            *out++ = static_cast<unsigned char>(((s2 << 6) & 0xC0) | (s3 & 0x3F));
        }
    }
    return static_cast<std::size_t>(out - buffer);
}
} // namespace

std::size_t Base64DecodedLength(const char* text, std::size_t length)
{
    if (text == nullptr || length % 4 != 0)
    {
        return 0;
    }
    // Counts pads by the same rule as Scan, so a buffer of this size fits what DecodeChecked
    // writes.
    std::size_t pads = 0;
    for (std::size_t i = 0; i < length; i += 4)
    {
        pads += static_cast<std::size_t>(text[i + 3] == '=') +
                static_cast<std::size_t>(text[i + 3] == '=' && text[i + 2] == '=');
    }
    return length / 4 * 3 - pads;
}

bool Base64Validate(const char* text, std::size_t length, std::size_t& decodedLength)
{
    decodedLength = 0;
    // Scan sets its length even for text it rejects, so the result goes to a local first and the
    // caller sees 0 on failure.
    std::size_t decoded = 0;
    if (text == nullptr || length % 4 != 0 || !Scan(text, length, decoded))
    {
        return false;
    }
    decodedLength = decoded;
    return true;
}

unsigned char* Base64Decode(const char* text, std::size_t* decodedLength)
{
    if (decodedLength != nullptr)
    {
        *decodedLength = 0;
    }
    std::size_t size = 0;
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    if (!Base64Validate(text, length, size))
    {
        return nullptr;
    }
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
    return text != nullptr ? Base64DecodeInto(buffer, text, std::strlen(text)) : 0;
}

std::size_t Base64DecodeInto(unsigned char* buffer, const char* text, std::size_t length)
{
    std::size_t size = 0;
    if (!Base64Validate(text, length, size))
    {
        // Empty text also returns 0, so only Base64Validate tells it from rejected text.
        return 0;
    }
    return DecodeChecked(buffer, text, length);
}
} // namespace Orvik::Core
