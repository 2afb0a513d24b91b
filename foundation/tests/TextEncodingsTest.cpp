/*
 * Tests three text conversions: standard Base64, a variant whose characters can be used in names,
 * and the escaping of text for XML. The encoders return arrays that the caller must free, so small
 * helpers turn each result into a string before it is compared. Known pairs check the exact
 * output, and a round trip through the decoder checks all byte values.
 */
#include "foundation/serialization/TextEncodings.h"

#include "foundation/core/Base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Orvik::Serialization;

// Takes ownership of an array from new[] and copies it into a string before freeing it. The
// pointer must not be null, since a string can't be built from null.
std::string Take(char* text)
{
    std::unique_ptr<char[]> owned(text);
    return owned.get();
}

// The size is passed separately, so the input may contain zero bytes.
std::string Base64(const std::string& bytes)
{
    return Take(EncodeBase64(bytes.data(), bytes.size()));
}

std::string Base64Name(const std::string& bytes)
{
    return Take(EncodeBase64Name(bytes.data(), bytes.size()));
}

TEST(Base64Encoding, MatchesTheStandardVectors)
{
    const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                           {"f", "Zg=="},
                                                           {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},
                                                           {"foob", "Zm9vYg=="},
                                                           {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}};
    for (const auto& [bytes, text] : vectors)
    {
        EXPECT_EQ(Base64(bytes), text);
    }
    // A null pointer gives an empty text even when the length claims five bytes.
    EXPECT_EQ(Take(EncodeBase64(nullptr, 5)), "");
}

TEST(Base64Encoding, DecodesBackToEveryByte)
{
    // Holds each byte value once, in falling order, so even the short prefixes start with high
    // bytes: 255, 254, 253.
    std::vector<unsigned char> bytes(256);
    for (int i = 0; i < 256; ++i)
    {
        bytes[i] = static_cast<unsigned char>(255 - i);
    }
    // Lengths 1, 2 and 3 need two, one and no padding characters; 256 leaves a remainder of 1
    // after 85 full groups.
    for (std::size_t count : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(256)})
    {
        std::unique_ptr<char[]> text(EncodeBase64(bytes.data(), count));
        // A started group of three bytes takes four characters: for 256 bytes, 258 / 3 = 86 groups
        // and 344 characters.
        EXPECT_EQ(std::strlen(text.get()), (count + 2) / 3 * 4);
        std::size_t length = 0;
        std::unique_ptr<unsigned char[]> decoded(Orvik::Core::Base64Decode(text.get(), &length));
        ASSERT_EQ(length, count);
        EXPECT_EQ(std::memcmp(decoded.get(), bytes.data(), count), 0);
    }
}

TEST(Base64NameEncoding, UsesNameCharactersWithoutPadding)
{
    EXPECT_EQ(Base64Name("fo"), "Zm8");
    EXPECT_EQ(Base64Name("f"), "Zg");
    EXPECT_EQ(Base64Name(""), "");
    // 0xFB 0xFF 0xBF is "+/+/" in the standard alphabet.
    const std::string bytes("\xFB\xFF\xBF", 3);
    // The three bytes split into the six-bit values 62, 63, 62, 63. The name variant writes these
    // as a dot and an underscore in place of the plus and slash.
    EXPECT_EQ(Base64(bytes), "+/+/");
    EXPECT_EQ(Base64Name(bytes), "._._");
    EXPECT_EQ(Base64Name("content{E39EF26D-BED5-40a7-8E3F-F563B4FC5CCE}").rfind("Y29udGVudH", 0), 0u);
}

TEST(XmlEscaping, ReplacesMarkupAndControlBytes)
{
    // A complete hexadecimal reference passes through as it is, while the decimal one has its
    // ampersand escaped. Control bytes become references with two hexadecimal digits, and the two
    // UTF-8 bytes of an accented letter are left alone.
    const std::pair<const char*, const char*> cases[] = {
        {"a<b>c", "a&lt;b&gt;c"},
        {"\"'&", "&quot;&apos;&amp;"},
        {"tab\there", "tab&#x09;here"},
        {"\r\n\x1F", "&#x0D;&#x0A;&#x1F;"},
        {"keep &#x41; and &#x1f600;", "keep &#x41; and &#x1f600;"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        // Only a whole character reference is kept; anything else after "&#x" is escaped.
        {"&#x", "&amp;#x"},
        {"&#x;", "&amp;#x;"},
        {"&#x41 <b>;", "&amp;#x41 &lt;b&gt;;"},
        {"&#xZZ;", "&amp;#xZZ;"},
        {"&#65;", "&amp;#65;"},
        {"", ""},
    };
    for (const auto& [text, escaped] : cases)
    {
        EXPECT_EQ(Take(EscapeXmlText(text)), escaped) << text;
    }
    EXPECT_EQ(Take(EscapeXmlText(nullptr)), "");
}
} // namespace
