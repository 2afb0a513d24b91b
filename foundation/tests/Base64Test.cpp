/*
 * Checks the Base64 decoder with known texts, with round trips through a separate plain encoder,
 * and with malformed input. The Decode helper owns the returned buffer and hands back a byte
 * vector, while the rejection tests call the length, validation and decode-into functions directly
 * and expect them to agree. Lengths start at 12345, and buffers at 0xAA where stray writes matter,
 * so an untouched value can be told from one set to zero.
 */
#include "foundation/core/Base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Orvik::Core::Base64Decode;
using Orvik::Core::Base64DecodedLength;
using Orvik::Core::Base64DecodeInto;
using Orvik::Core::Base64Validate;

// A plain encoder that produces the decoder's inputs.
std::string Encode(const std::vector<unsigned char>& bytes)
{
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3)
    {
        const std::size_t left = bytes.size() - i;
        // Bytes past the end count as zero bits, and the tests on what is left keep the index
        // inside the vector.
        const unsigned value =
            (bytes[i] << 16) | (left > 1 ? bytes[i + 1] << 8 : 0) | (left > 2 ? bytes[i + 2] : 0);
        text += alphabet[(value >> 18) & 0x3F];
        text += alphabet[(value >> 12) & 0x3F];
        // One byte left gives two "=", two bytes give one.
        text += left > 1 ? alphabet[(value >> 6) & 0x3F] : '=';
        text += left > 2 ? alphabet[value & 0x3F] : '=';
    }
    return text;
}

std::vector<unsigned char> Decode(const char* text)
{
    std::size_t length = 12345;
    std::unique_ptr<unsigned char[]> buffer(Base64Decode(text, &length));
    EXPECT_NE(buffer, nullptr) << text;
    // After a failed decode the check above has reported the text, and an empty vector avoids
    // reading through null.
    return buffer ? std::vector<unsigned char>(buffer.get(), buffer.get() + length)
                  : std::vector<unsigned char>();
}

std::vector<unsigned char> Bytes(const char* text)
{
    return std::vector<unsigned char>(text, text + std::strlen(text));
}

TEST(Base64Decoding, DecodesTextWithAndWithoutPadding)
{
    EXPECT_EQ(Decode("TWFu"), Bytes("Man"));
    EXPECT_EQ(Decode("TWE="), Bytes("Ma"));
    EXPECT_EQ(Decode("TQ=="), Bytes("M"));
    EXPECT_EQ(Decode("TWFuTWE="), Bytes("ManMa"));
    // "+" is 62 and "/" is 63, so this covers the two highest values; 62, 63, 62, 63 pack to
    // 0xFBFFBF.
    EXPECT_EQ(Decode("+/+/"), (std::vector<unsigned char>{0xFB, 0xFF, 0xBF}));
}

TEST(Base64Decoding, EmptyTextGivesAnEmptyNonNullBuffer)
{
    std::size_t length = 12345;
    std::unique_ptr<unsigned char[]> buffer(Base64Decode("", &length));
    // Non-null matters here because null is the sign of rejected text.
    EXPECT_NE(buffer, nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(Base64DecodedLength("", 0), 0u);
}

TEST(Base64Decoding, PaddingIsHonouredInEveryGroup)
{
    // The three groups give 1 + 2 + 3 bytes.
    EXPECT_EQ(Base64DecodedLength("TQ==TWE=TWFu", 12), 6u);
    EXPECT_EQ(Decode("TQ==TWE=TWFu"), Bytes("MMaMan"));
    // A third "=" before a real fourth character still gives three bytes.
    EXPECT_EQ(Base64DecodedLength("TQ=u", 4), 3u);
    // Only the size is compared; the decoded bytes are left open.
    EXPECT_EQ(Decode("TQ=u").size(), 3u);
}

TEST(Base64Decoding, RoundTripsEveryLengthUpTo64)
{
    for (std::size_t size = 0; size <= 64; ++size)
    {
        std::vector<unsigned char> bytes(size);
        for (std::size_t i = 0; i < size; ++i)
        {
            // Varies the bytes with both index and size, wrapping modulo 256: size 1 gives 286,
            // stored as 30.
            bytes[i] = static_cast<unsigned char>(i * 97 + size * 31 + 255);
        }
        const std::string text = Encode(bytes);
        EXPECT_EQ(Base64DecodedLength(text.c_str(), text.size()), size);
        EXPECT_EQ(Decode(text.c_str()), bytes) << "size " << size;

        // The extra byte is a guard that shows a write past the decoded length.
        std::vector<unsigned char> into(size + 1, 0xAA);
        EXPECT_EQ(Base64DecodeInto(into.data(), text.c_str()), size);
        EXPECT_EQ(std::vector<unsigned char>(into.begin(), into.begin() + size), bytes);
        EXPECT_EQ(into[size], 0xAA) << "wrote past the decoded length";
    }
}

TEST(Base64Rejection, NullTextAndLengthsThatAreNotMultiplesOfFour)
{
    for (const char* text : {"T", "TW", "TWF", "TWFuT", "TWFuTWE"})
    {
        std::size_t length = 12345;
        EXPECT_EQ(Base64Decode(text, &length), nullptr) << text;
        EXPECT_EQ(length, 0u);
        EXPECT_EQ(Base64DecodedLength(text, std::strlen(text)), 0u);
        unsigned char buffer[8] = {};
        EXPECT_EQ(Base64DecodeInto(buffer, text), 0u);
    }
    std::size_t length = 12345;
    EXPECT_EQ(Base64Decode(nullptr, &length), nullptr);
    EXPECT_EQ(length, 0u);
    // A length of 4 would be acceptable, so the zero comes from the null pointer alone.
    EXPECT_EQ(Base64DecodedLength(nullptr, 4), 0u);
    unsigned char buffer[4] = {};
    EXPECT_EQ(Base64DecodeInto(buffer, nullptr), 0u);
}

TEST(Base64Rejection, CharactersOutsideTheAlphabetAreRejectedWithoutWriting)
{
    // Each text is four or eight bytes long, so the length rule cannot be what rejects it.
    const char* texts[] = {
        "TW u",        "TWF\n",       "TW-u",    "TW_u",    "TWFu\tWE=",
        "TWFu.WE=",    "TWFu\x01WE=", "TW\x80u", "TWF\xFF", "\xC3\xA9\xC3\xA9",
        "TWFuTWE\x7F",
    };
    for (const char* text : texts)
    {
        std::size_t length = 12345;
        EXPECT_EQ(Base64Decode(text, &length), nullptr) << text;
        EXPECT_EQ(length, 0u);
        std::size_t decoded = 12345;
        EXPECT_FALSE(Base64Validate(text, std::strlen(text), decoded)) << text;
        EXPECT_EQ(decoded, 0u);
        unsigned char buffer[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
        EXPECT_EQ(Base64DecodeInto(buffer, text), 0u) << text;
        // Some texts start with a valid group, as "TWFu.WE=" does. Its three bytes must not appear
        // either, so the whole text has to be checked before the first write.
        for (unsigned char b : buffer)
        {
            EXPECT_EQ(b, 0xAA);
        }
    }
}

TEST(Base64Rejection, EveryHighByteInEveryPositionIsRejected)
{
    for (int code = 0x80; code <= 0xFF; ++code)
    {
        for (int position = 0; position < 4; ++position)
        {
            char text[] = "TWFu";
            // Where char is signed these codes are negative, and a table lookup without a cast to
            // unsigned char would index before the table.
            text[position] = static_cast<char>(code);
            EXPECT_EQ(Base64Decode(text, nullptr), nullptr) << code << " at " << position;
        }
    }
}
} // namespace
