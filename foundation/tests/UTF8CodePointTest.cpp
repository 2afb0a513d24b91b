/*
 * Runs a table of byte strings through the decoder, where length 0 stands for a refusal. Each
 * accepted sequence is encoded again and must give back the same bytes, so the two functions are
 * checked against each other.
 */
#include "foundation/core/UTF8CodePoint.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Orvik::Core::AppendUTF8CodePoint;
using Orvik::Core::DecodeUTF8CodePoint;

TEST(UTF8CodePoint, DecodesStrictSequencesWithinTheBytesLeft)
{
    struct Case
    {
        std::string bytes;
        // Passed apart from the string, so a sequence can be cut short while its remaining bytes
        // still lie in memory.
        std::size_t left;
        std::size_t length;
        char32_t code;
    };
    const Case cases[] = {
        {"a", 1, 1, U'a'},
        {"\xC3\xA9", 2, 2, U'\u00E9'},
        {"\xE2\x82\xAC", 3, 3, U'\u20AC'},
        {"\xF0\x9F\x98\x80", 4, 4, U'\U0001F600'},
        {"\xE2\x82\xAC", 2, 0, 0},     // cut by the bytes left
        {"\xC0\xAF", 2, 0, 0},         // overlong
        {"\xED\xA0\x80", 3, 0, 0},     // surrogate
        {"\xF4\x90\x80\x80", 4, 0, 0}, // above U+10FFFF
        {"\x80", 1, 0, 0},             // continuation byte as lead
        {"\xC3(", 2, 0, 0},            // bad continuation
        {"a", 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        char32_t code = 0;
        EXPECT_EQ(DecodeUTF8CodePoint(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.left, code),
                  c.length)
            << c.bytes;
        // A refused sequence is checked for its length alone; nothing is asserted about the code
        // point then.
        if (c.length > 0)
        {
            EXPECT_EQ(code, c.code);
            std::string encoded;
            AppendUTF8CodePoint(code, encoded);
            EXPECT_EQ(encoded, c.bytes.substr(0, c.length));
        }
    }
}
} // namespace
