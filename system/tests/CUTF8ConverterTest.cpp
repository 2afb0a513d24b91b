#include "system/platform/CUTF8Converter.h"

#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Orvik::System
{
namespace
{
TEST(UTF8Conversion, RoundTripsEveryPlane)
{
    CUTF8Converter converter;
    const char* text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5z"; // a é € 🎵 z
    const std::u16string wide = converter.FromUTF8(text);
    EXPECT_EQ(wide, u"a\u00E9\u20AC\U0001F3B5z");
    EXPECT_STREQ(converter.ToUTF8(wide.c_str()), text);
}

TEST(UTF8Conversion, NullAndEmptyTexts)
{
    CUTF8Converter converter;
    EXPECT_EQ(converter.FromUTF8(nullptr), nullptr);
    EXPECT_EQ(converter.ToUTF8(nullptr), nullptr);
    EXPECT_EQ(std::u16string(converter.FromUTF8("")), u"");
    EXPECT_STREQ(converter.ToUTF8(u""), "");
    EXPECT_EQ(converter.FromUTF8Detached(nullptr), nullptr);
}

TEST(UTF8Conversion, InvalidInputBecomesReplacementCharacters)
{
    CUTF8Converter converter;
    struct CCase
    {
        const char* input;
        std::u16string expected;
    };
    const CCase cases[] = {
        {"a\xFFz", u"a\uFFFDz"},                           // a byte that never starts a sequence
        {"\xC3", u"\uFFFD"},                               // cut at the end
        {"\xC3z", u"\uFFFDz"},                             // missing continuation
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                     // overlong '/'
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},           // overlong '/'
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
        {"\x80x", u"\uFFFDx"},                             // stray continuation
    };
    for (const CCase& c : cases)
    {
        EXPECT_EQ(std::u16string(converter.FromUTF8(c.input)), c.expected) << c.input;
    }
    const char16_t unpaired[] = {u'a', 0xD800, u'b', 0xDC00, 0};
    EXPECT_STREQ(converter.ToUTF8(unpaired), "a\xEF\xBF\xBD"
                                             "b\xEF\xBF\xBD");
}

TEST(UTF8Conversion, KeepsItsBuffersAndHandsOverDetachedOnes)
{
    CUTF8Converter converter;
    const std::string longText(200, 'x');
    converter.FromUTF8(longText.c_str());
    converter.ToUTF8(u"a longer text than the next one");
    EXPECT_EQ(TestSupport::CAllocationCounter::CountDuring(
                  [&]
                  {
                      converter.FromUTF8("short");
                      converter.ToUTF8(u"short");
                  }),
              0u);

    std::unique_ptr<char16_t[]> detached(converter.FromUTF8Detached("detached"));
    EXPECT_EQ(std::u16string(detached.get()), u"detached");
    const char16_t* next = converter.FromUTF8("next");
    EXPECT_NE(next, detached.get()) << "the converter forgot the detached buffer";
    EXPECT_EQ(std::u16string(next), u"next");
    EXPECT_EQ(std::u16string(detached.get()), u"detached");

    std::unique_ptr<char[]> narrow(converter.ToUTF8Detached(u"\u00FC"));
    EXPECT_STREQ(narrow.get(), "\xC3\xBC");
    EXPECT_STREQ(converter.ToUTF8(u"again"), "again");
}
} // namespace
} // namespace Orvik::System
