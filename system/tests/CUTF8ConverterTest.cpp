/*
 * Pins down conversion between UTF-8 and UTF-16 in both directions by comparing results with
 * literal text. Input that is not valid UTF-8 is expected to come out decoded byte by byte as
 * Windows-1252, and unpaired surrogates going the other way as U+FFFD. Plain calls return pointers
 * into buffers the converter keeps and reuses, so the tests copy or compare a result at once; the
 * detached calls give the buffer to the caller.
 */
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
    // One character for each UTF-8 length, from one to four bytes.
    const char* text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5z"; // a é € 🎵 z
    const std::u16string wide = converter.FromUTF8(text);
    // U+1F3B5 lies above U+FFFF and becomes the surrogate pair D83C DFB5, so the five characters
    // give six UTF-16 units.
    EXPECT_EQ(wide, u"a\u00E9\u20AC\U0001F3B5z");
    EXPECT_STREQ(converter.ToUTF8(wide.c_str()), text);
}

TEST(UTF8Conversion, EveryCodePageConvertsAsUTF8)
{
    CUTF8Converter converter;
    // Both constants must give identical results: the code page argument does not change how the
    // text is decoded.
    for (const unsigned codePage : {CUTF8Converter::kCodePageUTF8, CUTF8Converter::kCodePageAnsi})
    {
        // The first three bytes alone would be a valid euro sign, but the stray 0x80 makes all
        // four count as single legacy characters.
        EXPECT_EQ(std::u16string(converter.ToWide(codePage, "\xE2\x82\xAC\x80")), u"\u00E2\u201A\u00AC\u20AC")
            << "not UTF-8: decoded whole in the legacy code page";
        EXPECT_EQ(std::u16string(converter.ToWide(codePage, "\xC3\xA9")), u"\u00E9");
        EXPECT_STREQ(converter.ToMultiByte(codePage, u"\u00E9\U0001F3B5"), "\xC3\xA9\xF0\x9F\x8E\xB5");
        EXPECT_EQ(converter.ToWide(codePage, nullptr), nullptr);
        EXPECT_EQ(converter.ToMultiByte(codePage, nullptr), nullptr);
    }
}

TEST(UTF8Conversion, NullAndEmptyTexts)
{
    CUTF8Converter converter;
    EXPECT_EQ(converter.FromUTF8(nullptr), nullptr);
    EXPECT_EQ(converter.ToUTF8(nullptr), nullptr);
    // Empty input gives an empty string, not null; building a std::u16string from null would be
    // undefined.
    EXPECT_EQ(std::u16string(converter.FromUTF8("")), u"");
    EXPECT_STREQ(converter.ToUTF8(u""), "");
    EXPECT_EQ(converter.FromUTF8Detached(nullptr), nullptr);
}

TEST(UTF8Conversion, TextThatIsNotUTF8IsDecodedWholeInWindows1252)
{
    CUTF8Converter converter;
    struct CCase
    {
        const char* input;
        std::u16string expected;
    };
    const CCase cases[] = {
        // Valid UTF-8, including the code points that Windows-1252 bytes stand for.
        {"caf\xC3\xA9", u"caf\u00E9"},
        {"\xE2\x82\xAC \xC2\x81\xC2\x9D \xC3\xBF", u"\u20AC \u0081\u009D \u00FF"},
        {"\xEF\xBF\xBD", u"\uFFFD"},
        // Latin-1 letters of legacy preset and skin names.
        {"caf\xE9", u"caf\u00E9"},
        {"\xC4rger \xFC\xDF \xC0\xFF", u"\u00C4rger \u00FC\u00DF \u00C0\u00FF"},
        {"\xA0\xA9\xBF", u"\u00A0\u00A9\u00BF"},
        // A valid sequence beside an invalid byte: the whole text is legacy.
        {"\xC3\xA9\xE9", u"\u00C3\u00A9\u00E9"},
        {"\xE2\x82\xAC x \x80", u"\u00E2\u201A\u00AC x \u20AC"},
        // Invalid sequences of every kind, each byte taken on its own.
        {"\xC3", u"\u00C3"},                               // cut at the end
        {"\xC0\xAF", u"\u00C0\u00AF"},                     // overlong '/'
        {"\xED\xA0\x80", u"\u00ED\u00A0\u20AC"},           // encoded surrogate
        {"\xF4\x90\x80\x80", u"\u00F4\u0090\u20AC\u20AC"}, // beyond U+10FFFF
    };
    for (const CCase& c : cases)
    {
        EXPECT_EQ(std::u16string(converter.FromUTF8(c.input)), c.expected) << c.input;
    }

    // Each byte from 0x80 to 0x9F alone, the five unassigned ones as C1 controls.
    const char16_t windows1252[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    for (int byte = 0x80; byte <= 0x9F; ++byte)
    {
        // Bytes 0x80 to 0x9F are UTF-8 continuation bytes, so one standing between ASCII
        // characters is never valid and forces the fallback.
        const char text[] = {'<', static_cast<char>(byte), '>', 0};
        // The table starts at 0x80: byte 0x85, for instance, reads index 5 and expects U+2026.
        const std::u16string expected = {u'<', windows1252[byte - 0x80], u'>'};
        EXPECT_EQ(std::u16string(converter.FromUTF8(text)), expected) << std::hex << byte;
    }

    // A high surrogate followed by a letter, then a low surrogate with nothing before it to pair
    // with.
    const char16_t unpaired[] = {u'a', 0xD800, u'b', 0xDC00, 0};
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // \xBD escape.
    EXPECT_STREQ(converter.ToUTF8(unpaired), "a\xEF\xBF\xBD"
                                             "b\xEF\xBF\xBD");
}

TEST(UTF8Conversion, KeepsItsBuffersAndHandsOverDetachedOnes)
{
    CUTF8Converter converter;
    const std::string longText(200, 'x');
    // The long texts make both buffers grow first, so the shorter conversions counted below, the
    // legacy fallback among them, must fit without allocating.
    converter.FromUTF8(longText.c_str());
    converter.ToUTF8(u"a longer text than the next one");
    EXPECT_EQ(TestSupport::CAllocationCounter::CountDuring(
                  [&]
                  {
                      converter.FromUTF8("short");
                      converter.FromUTF8("caf\xE9");
                      converter.ToUTF8(u"short");
                  }),
              0u);

    // The caller frees a detached buffer with delete[], which the array form of unique_ptr does.
    std::unique_ptr<char16_t[]> detached(converter.FromUTF8Detached("detached"));
    EXPECT_EQ(std::u16string(detached.get()), u"detached");
    // The detached buffer is still alive here, so a different address proves that the converter no
    // longer writes into it.
    const char16_t* next = converter.FromUTF8("next");
    EXPECT_NE(next, detached.get()) << "the converter forgot the detached buffer";
    EXPECT_EQ(std::u16string(next), u"next");
    EXPECT_EQ(std::u16string(detached.get()), u"detached");

    std::unique_ptr<char[]> narrow(converter.ToUTF8Detached(u"\u00FC"));
    EXPECT_STREQ(narrow.get(), "\xC3\xBC");
    // After giving its narrow buffer away the converter must still be able to convert.
    EXPECT_STREQ(converter.ToUTF8(u"again"), "again");
}
} // namespace
} // namespace Orvik::System
