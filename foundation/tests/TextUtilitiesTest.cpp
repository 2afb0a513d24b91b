/*
 * Tests string helpers, searching, word and wildcard matching, rounding, number parsing and the
 * switching of locales. The early tests are tables of inputs and results, with many entries for
 * null, empty and out-of-range arguments. The locale tests need a setting whose decimal sign is a
 * comma, so they run code on a separate thread that has a German locale of its own. They show that
 * numbers are parsed and formatted the same way there, and that a locale switch stays within its
 * thread. Where that locale is not installed, these tests are skipped.
 */
#include "foundation/core/TextUtilities.h"
#include "foundation/core/CCharString.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <langinfo.h>
#include <limits>
#include <locale.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Orvik::CoreUtilities;
using Orvik::Core::CCharString;

TEST(TextUtilitiesBasics, NullSafeHelpers)
{
    EXPECT_EQ(SafeStrLen(nullptr), 0);
    EXPECT_EQ(SafeStrLen("abc"), 3);
    EXPECT_TRUE(IsNullOrEmpty(nullptr));
    EXPECT_TRUE(IsNullOrEmpty(""));
    EXPECT_FALSE(IsNullOrEmpty("a"));
    EXPECT_TRUE(StringsEqual(nullptr, nullptr));
    // Null and the empty string count as different here, although both are "empty" to
    // IsNullOrEmpty.
    EXPECT_FALSE(StringsEqual(nullptr, ""));
    EXPECT_TRUE(StringsEqual("ab", "ab"));
    EXPECT_FALSE(StringsEqual("ab", "aB"));
    EXPECT_EQ(DuplicateString(nullptr), nullptr);

    char* slot = DuplicateString("first");
    // Assigning a slot its own text must not free the text before it has been kept or copied.
    SetOwnedString(&slot, slot);
    EXPECT_STREQ(slot, "first");
    // The source lies inside the text the slot owns, so the new copy has to be made before the old
    // array is deleted. Two characters into "first" gives "rst".
    SetOwnedString(&slot, slot + 2);
    EXPECT_STREQ(slot, "rst");
    SetOwnedString(&slot, nullptr);
    EXPECT_EQ(slot, nullptr);

    // A writable array is needed because the text is changed in place. The two bytes of the umlaut
    // must stay as they are: only ASCII letters get upper case, so the UTF-8 sequence is not
    // damaged.
    char text[] = "hello w\xC3\xB6rld";
    CapitalizeFirst(text);
    EXPECT_STREQ(text, "Hello w\xC3\xB6rld");
    ToUpper(text);
    EXPECT_STREQ(text, "HELLO W\xC3\xB6RLD");
    CapitalizeFirst(nullptr);
    ToUpper(nullptr);
}

TEST(TextUtilitiesSearch, FindFunctions)
{
    // The terminator can be searched for as well and is found at the index equal to the length.
    EXPECT_EQ(FindChar("abc", '\0', 0), 3);
    EXPECT_EQ(FindChar("abc", 'c', 3), -1);
    EXPECT_EQ(FindChar(nullptr, 'a', 0), -1);
    // With no match this returns the length, 3, so a caller can take the rest of the text as the
    // last field. Starting at the end gives -1 instead, which can end a loop over the fields.
    EXPECT_EQ(FindFirstOf("abc", ";", 0), 3);
    EXPECT_EQ(FindFirstOf("a;b,c", ",;", 2), 3);
    EXPECT_EQ(FindFirstOf("abc", ";", 3), -1);
    EXPECT_EQ(FindFirstOf(nullptr, ";", 0), -1);
    // The last argument is the index from which the search goes backwards, and 0 stands for the
    // end of the text: from 3 the hit is 3, from the end it is 5.
    EXPECT_EQ(FindLastChar("banana", 'a', 3), 3);
    EXPECT_EQ(FindLastChar("banana", 'a', 0), 5);
    EXPECT_EQ(FindLastChar("banana", 'b', 2), 0);
    EXPECT_EQ(FindLastChar("banana", '\0', 0), 6);
    EXPECT_EQ(FindLastChar(nullptr, 'a', 0), -1);
    EXPECT_EQ(FindSubstring("abcabc", "ca", 0), 2);
    EXPECT_EQ(FindSubstring("abcabc", "abc", 1), 3);
    // An empty search text matches at the start position itself.
    EXPECT_EQ(FindSubstring("abc", "", 1), 1);
    EXPECT_EQ(FindSubstring("abc", "a", 3), -1);
    EXPECT_EQ(FindSubstring(nullptr, "a", 0), -1);
    // Matches don't overlap: the search goes on behind each hit, so "aaaa" has hits at 0 and 2
    // only.
    EXPECT_EQ(CountSubstrings("aaaa", "aa"), 2);
    EXPECT_EQ(CountSubstrings("aaa", "aa"), 1);
    EXPECT_EQ(CountSubstrings("abc", ""), 0);
    EXPECT_EQ(CountSubstrings(nullptr, "a"), 0);
    EXPECT_EQ(CommonPrefixLength("abcd", "abxy"), 2);
    EXPECT_EQ(CommonPrefixLength("ab", "abc"), 2);
    EXPECT_EQ(CommonPrefixLength("", "abc"), 0);
    EXPECT_EQ(CommonPrefixLength("abc", nullptr), 0);
}

TEST(TextUtilitiesWords, ContainsWordTable)
{
    struct SCase
    {
        const char* word;
        const char* list;
        char separator;
        bool expected;
    };
    // A word counts only when separators or the ends of the list enclose it, so "awav" and "wavb"
    // must be passed over while the search goes on to a later "wav". An empty word is not found
    // even where the list has an empty field.
    const std::vector<SCase> cases = {
        {"wav", "mp3;wav;flac", ';', true},
        {"wav", "wave;mp3", ';', false},
        {"wav", "mp3;wav", ';', true},
        {"wav", "wav", ';', true},
        {"wav", "wa", ';', false},
        {"wav", "awav;wavb;wav", ';', true},
        {"wav", "awav;wavb", ';', false},
        {"", "a;;b", ';', false},
        {"", "", ';', false},
        {nullptr, "a", ';', false},
        {"a", nullptr, ';', false},
        {"b", "a,b", ',', true},
        {"b", "a;b", ',', false},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(ContainsWord(c.word, c.list, c.separator), c.expected)
            << (c.word ? c.word : "(null)") << " in " << (c.list ? c.list : "(null)");
    }
}

TEST(TextUtilitiesWildcards, WildcardMatchTable)
{
    struct SCase
    {
        const char* text;
        const char* pattern;
        bool caseSensitive;
        char terminator;
        bool expected;
    };
    // The terminator ends both text and pattern in addition to the null byte, so of "*.txt;*.wav"
    // only the first part is tried. Some rows need the star to be retried: in "abcbd" the first
    // "b" is followed by "c", so "a*bd" matches only from the second "b".
    const std::vector<SCase> cases = {
        {"Impulse.WAV", "*.wav", false, 0, true},
        {"Impulse.WAV", "*.wav", true, 0, false},
        {"abc", "a?c", true, 0, true},
        {"abc", "a*", true, 0, true},
        {"", "*", true, 0, true},
        {"", "", true, 0, true},
        {"ab", "", true, 0, false},
        {"", "?", true, 0, false},
        {"aa", "*?", true, 0, false},
        {"abc", "abc", true, 0, true},
        {"abc", "abd", true, 0, false},
        {"abc", "ab", true, 0, false},
        {"abab", "*ab", true, 0, true},
        {"abcbd", "a*bd", true, 0, true},
        {"abcbe", "a*bd", true, 0, false},
        {"abc", "**c", true, 0, true},
        {"abc", "a*c*", true, 0, true},
        {"mississippi", "m*iss*pi", true, 0, true},
        {"x.txt;y", "*.txt", true, ';', true},
        {"x.txt", "*.txt;*.wav", true, ';', true},
        {"x.wav", "*.txt;*.wav", true, ';', false},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(WildcardMatch(c.text, c.pattern, c.caseSensitive, c.terminator), c.expected)
            << "'" << c.text << "' against '" << c.pattern << "'";
    }
    EXPECT_TRUE(HasWildcards("a*"));
    EXPECT_TRUE(HasWildcards("a?"));
    EXPECT_FALSE(HasWildcards("abc"));
    EXPECT_FALSE(HasWildcards(nullptr));
}

TEST(TextUtilitiesRounding, RoundToSignificantDigitsTable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct SCase
    {
        double x;
        int digits;
        double expected;
    };
    // Below 1 the digits act as decimal places: 0.0123 to 2 gives 0.01, not 0.012. Counts of 0 and
    // -1 still round to whole numbers here, 2.5 to 3 and 2.4 to 2. The last rows use a digit count
    // and a magnitude at which a power of ten leaves the range of a double; the value must come
    // back unchanged.
    const std::vector<SCase> cases = {
        {1234.5, 2, 1200},
        {0.5678, 2, 0.57},
        {0.0123, 2, 0.01},
        {-1234.5, 3, -1230},
        {0, 3, 0},
        {2.5, 0, 3},
        {2.4, -1, 2},
        {99.96, 3, 100},
        {1, 1, 1},
        {123456, 6, 123456},
        {-0.5678, 2, -0.57},
        {infinity, 3, infinity},
        {-infinity, 3, -infinity},
        {1.5, 400, 1.5},
        {1e-320, 3, 1e-320},
    };
    for (const SCase& c : cases)
    {
        EXPECT_DOUBLE_EQ(RoundToSignificantDigits(c.x, c.digits), c.expected) << c.x << " to " << c.digits;
    }
    // NaN is unequal even to itself, so it can't be a row of the table. The sign of negative zero
    // needs its own check too, as -0.0 compares equal to 0.
    EXPECT_TRUE(std::isnan(RoundToSignificantDigits(nan, 3)));
    EXPECT_TRUE(std::signbit(RoundToSignificantDigits(-0.0, 3)));
}

TEST(TextUtilitiesNumbers, ParseReportsConsumedBytes)
{
    double value = -1;
    // Null leaves the output untouched at -1, whereas a text without a number, such as "x" below,
    // sets it to 0. Both report 0 consumed bytes.
    EXPECT_EQ(ParseDouble(nullptr, value), 0);
    EXPECT_EQ(value, -1.0);
    EXPECT_EQ(ParseDouble("2.5kHz", value), 3);
    EXPECT_EQ(value, 2.5);
    // Leading blanks count as consumed: two blanks and four characters of number make 6.
    EXPECT_EQ(ParseDouble("  +1e2", value), 6);
    EXPECT_EQ(value, 100.0);
    EXPECT_EQ(ParseDouble("x", value), 0);
    EXPECT_EQ(value, 0.0);

    int integer = -1;
    EXPECT_EQ(ParseLong(nullptr, integer, 10), 0);
    EXPECT_EQ(integer, -1);
    EXPECT_EQ(ParseLong(" -42;", integer, 10), 4);
    EXPECT_EQ(integer, -42);
    // Base 0 takes the base from the prefix, so "0x10" is read as hexadecimal 16.
    EXPECT_EQ(ParseLong("0x10", integer, 0), 4);
    EXPECT_EQ(integer, 16);
    // The value is 2 to the power of 32. It is clamped to INT_MAX, where cutting it to 32 bits
    // would give 0, and all ten digits still count as consumed.
    EXPECT_EQ(ParseLong("4294967296", integer, 10), 10);
    EXPECT_EQ(integer, INT_MAX);
    // One below INT_MIN is clamped to it; the next pair shows that INT_MIN itself is read without
    // clamping, so the two results are equal.
    EXPECT_EQ(ParseLong("-2147483649", integer, 10), 11);
    EXPECT_EQ(integer, INT_MIN);
    EXPECT_EQ(ParseLong("-2147483648", integer, 10), 11);
    EXPECT_EQ(integer, INT_MIN);
}

// Runs body on a new thread whose own locale is German (decimal comma).
// Returns false when that locale is not installed.
template <class Body> bool RunUnderGermanLocale(Body body)
{
    const locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
    if (german == nullptr)
    {
        return false;
    }
    std::thread thread(
        [&]
        {
            // This sets the locale for the new thread only; the thread running the test keeps its
            // own.
            uselocale(german);
            body();
            // The thread must let go of the locale before it is freed, which is also why the join
            // comes first.
            uselocale(LC_GLOBAL_LOCALE);
        });
    thread.join();
    freelocale(german);
    return true;
}

TEST(TextUtilitiesLocale, NumbersFormatAndParseAlikeUnderADecimalCommaLocale)
{
    // The results are collected inside the thread and compared after it has ended, so both runs go
    // through the same checks.
    struct SResults
    {
        std::string radix;
        double parsed = 0;
        int parsedBytes = 0;
        int integer = 0;
        double stringValue = 0;
        int stringInteger = 0;
        std::string formatted;
    };
    const auto compute = [](SResults& results)
    {
        // The decimal sign reported by the system proves that the locale was really in force;
        // without it the equal results would show nothing.
        results.radix = nl_langinfo(RADIXCHAR);
        // Parsing stops at the comma after one byte even where the comma is the local decimal
        // sign. Likewise the integer below stops at the point, which German uses to group
        // thousands.
        results.parsedBytes = ParseDouble("3,5 und 2.25", results.parsed);
        ParseLong("1.234", results.integer, 10);
        CCharString("-1.25e-1").ToDouble(results.stringValue);
        CCharString("+77").ToInt(results.stringInteger, 10);
        CCharString text;
        text.Format("%.3f %g %d", 1234.5, 0.25, 1000);
        results.formatted = text.GetCString();
    };
    SResults here;
    compute(here);
    SResults german;
    if (!RunUnderGermanLocale([&] { compute(german); }))
    {
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    }
    EXPECT_EQ(here.radix, ".");
    EXPECT_EQ(german.radix, ",");
    for (const SResults* results : {&here, &german})
    {
        EXPECT_EQ(results->parsed, 3.0);
        EXPECT_EQ(results->parsedBytes, 1);
        EXPECT_EQ(results->integer, 1);
        EXPECT_EQ(results->stringValue, -0.125);
        EXPECT_EQ(results->stringInteger, 77);
        EXPECT_EQ(results->formatted, "1234.500 0.25 1000");
    }
}

TEST(TextUtilitiesLocale, LocaleRecordsSwitchOnlyTheCallingThread)
{
    CLocaleRecord* c = NewLocale(8, "C", nullptr);
    for (const char* name : c->m_names)
    {
        EXPECT_STREQ(name, "C");
    }
    bool ran = RunUnderGermanLocale(
        [&]
        {
            // The thread already has a locale set directly through the system, so the call returns
            // a record describing it and not the process-wide one.
            CLocaleRecord* previous = UseLocale(c);
            // A failed ASSERT returns from this lambda only, so the thread function still resets
            // the locale afterwards.
            ASSERT_NE(previous, ProcessWideLocale());
            ASSERT_NE(previous, nullptr);
            EXPECT_STREQ(previous->m_names[CLocaleRecord::kNumeric], "de_DE.UTF-8");
            EXPECT_STREQ(previous->m_names[CLocaleRecord::kAll], "de_DE.UTF-8");
            EXPECT_STREQ(nl_langinfo(RADIXCHAR), ".");
            // Null only asks for the current record: the next call still finds the same one in
            // use.
            EXPECT_EQ(UseLocale(nullptr), c);
            EXPECT_EQ(UseLocale(previous), c);
            EXPECT_STREQ(nl_langinfo(RADIXCHAR), ",");

            // Back to the process-wide locale, and from there once more.
            EXPECT_EQ(UseLocale(ProcessWideLocale()), previous);
            // The system itself must report the global locale again, not a copy with the same
            // settings.
            EXPECT_EQ(uselocale(nullptr), LC_GLOBAL_LOCALE);
            EXPECT_EQ(UseLocale(c), ProcessWideLocale());
            EXPECT_STREQ(nl_langinfo(RADIXCHAR), ".");
            EXPECT_EQ(UseLocale(ProcessWideLocale()), c);
        });
    if (!ran)
    {
        // The record was created before the skip was known, so this path has to free it as well.
        FreeLocale(c);
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    }
    // None of the switches made on the other thread may show up here.
    EXPECT_EQ(uselocale(nullptr), LC_GLOBAL_LOCALE);
    EXPECT_EQ(UseLocale(nullptr), ProcessWideLocale());

    // The braces set all names to null, so only two categories are given. The time name is one
    // that does not exist, and the numeric one must take effect all the same.
    CLocaleRecord partial{};
    partial.m_names[CLocaleRecord::kNumeric] = DuplicateString("de_DE.UTF-8");
    partial.m_names[CLocaleRecord::kTime] = DuplicateString("no_such_locale");
    std::thread thread(
        [&]
        {
            EXPECT_EQ(UseLocale(&partial), ProcessWideLocale());
            EXPECT_STREQ(nl_langinfo(RADIXCHAR), ",");
            // The thread leaves the record before it ends, so after the join nothing uses the
            // names and they can be deleted.
            EXPECT_EQ(UseLocale(ProcessWideLocale()), &partial);
        });
    thread.join();
    // The record is on the stack and only its two names were allocated, so they are deleted one by
    // one and FreeLocale is not used for it.
    delete[] partial.m_names[CLocaleRecord::kNumeric];
    delete[] partial.m_names[CLocaleRecord::kTime];
    FreeLocale(c);
    // Null and the process-wide record are accepted as well, so callers need not test for them
    // first.
    FreeLocale(nullptr);
    FreeLocale(ProcessWideLocale());
}
} // namespace
