/*
 * Pins down two converters between numbers and text: one prints through a printf format, an
 * optional SI prefix and a template, the other maps integers to named items. Most tests run a
 * table of cases through a fresh or shared converter and compare exact strings. Failed parsing has
 * to leave the output value alone, so those tests preset it with a marker. Other tests cover which
 * format strings are accepted, when the changed event fires, and that clones are independent.
 */
#include "datamodel/objects/CEnumToText.h"
#include "datamodel/objects/CParamValueToText.h"
#include "datamodel/tests/ValueTextTestHelpers.h"

#include "foundation/core/TCommand.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale.h>
#include <memory>
#include <string>

namespace
{
using namespace Orvik::DataModel::Objects;
using Orvik::DataModel::Testing::TextOf;

// Gives TCommand an object and a member function to call, so a test can tell one event from none
// or two.
struct Counter
{
    int count = 0;
    void Count() { ++count; }
};

struct FormatCase
{
    const char* format;
    // Prefixes apply from 1000 upwards and below 0.001: 1500 gives 1.50k and 0.0005 gives 0.50m,
    // but 0.002 stays 0.00. Negative values and 2e15 get none. The letter p stands for 1e-9 here,
    // so 5e-10 prints as 0.50p.
    bool suffix;
    // "{value}" is replaced and "{{" prints one brace; other braces stay as they are. So
    // "{value}{{{value}}" with 1 reads as value, brace, value, brace: "1.0{1.0}".
    const char* textTemplate;
    // 0 turns rounding off. With 3, 1234.5678 becomes 1230 and still prints all four decimals of
    // "%.4f".
    int significantDigits;
    // Cuts zeros only after the decimal point, so 100 stays whole, and leaves exponent output
    // alone. With 3 significant digits 1.5 keeps one zero and prints as "1.50".
    bool dropZeros;
    // The blank goes between number and prefix, and stays at the end when there is no prefix.
    bool addSpace;
    double value;
    const char* expected;
};

TEST(ParamValueToText, FormatsThroughTemplateFormatAndSuffix)
{
    const FormatCase cases[] = {
        {"%.1f", false, "Gain: {value} dB", 0, false, false, 3.5, "Gain: 3.5 dB"},
        {"%.1f", false, "{{value}", 0, false, false, 3.5, "{value}"},
        {"%.1f", false, "a{b", 0, false, false, 3.5, "a{b"},
        {"%.1f", false, "{unit}", 0, false, false, 3.5, "{unit}"},
        {"%.1f", false, "{value}{{{value}}", 0, false, false, 1, "1.0{1.0}"},
        {"%.2f", true, "{value}", 0, false, false, 1500, "1.50k"},
        {"%.2f", true, "{value}", 0, false, false, 2000000, "2.00M"},
        {"%.2f", true, "{value}", 0, false, false, 999, "999.00"},
        {"%.2f", true, "{value}", 0, false, false, 0.5, "0.50"},
        {"%.2f", true, "{value}", 0, false, false, 0.002, "0.00"},
        {"%.2f", true, "{value}", 0, false, false, 0.0005, "0.50m"},
        {"%.2f", true, "{value}", 0, false, false, 5e-10, "0.50p"},
        {"%.2f", true, "{value}", 0, false, false, -1500, "-1500.00"},
        {"%.2f", true, "{value}", 0, false, false, 0, "0.00"},
        {"%.2f", true, "{value}", 0, false, false, 3e12, "3.00T"},
        {"%.0f", true, "{value}", 0, false, false, 2e15, "2000000000000000"},
        {"%.2f", true, "{value}", 0, false, true, 1500, "1.50 k"},
        {"%.2f", true, "{value}", 0, false, true, 5, "5.00 "},
        {"%.3f", false, "{value}", 0, true, false, 2.5, "2.5"},
        {"%.3f", false, "{value}", 0, true, false, 3, "3"},
        {"%.3f", false, "{value}", 0, true, false, 100, "100"},
        {"%.4f", false, "{value}", 3, false, false, 1234.5678, "1230.0000"},
        {"%.4f", false, "{value}", 3, true, false, 0.123456, "0.123"},
        {"%.4f", false, "{value}", 3, true, false, 1.5, "1.50"},
        {"%.3e", false, "{value}", 0, true, false, 2.5, "2.500e+00"},
    };
    for (const auto& c : cases)
    {
        CParamValueToText converter(c.format, c.suffix, c.textTemplate);
        converter.SetSignificantDigits(c.significantDigits);
        converter.SetDropTrailingZeros(c.dropZeros);
        converter.SetAddSpaceAfterValue(c.addSpace);
        EXPECT_EQ(TextOf(converter, c.value), c.expected)
            << c.format << " " << c.textTemplate << " " << c.value;
    }
}

struct ParseCase
{
    // Without suffix handling the text after the number is ignored, so "1.5k" reads as 1.5.
    bool suffix;
    const char* text;
    bool ok;
    // Used only when ok is true; a refused text must leave the marker in place.
    double expected;
};

TEST(ParamValueToText, ParsesNumbersWithSuffixes)
{
    // A comma ends the number but does not hide the suffix: "1,5k" is 1 times 1000. An unknown
    // letter such as x scales by nothing, and nan and inf are refused although strtod-style
    // parsing would take them.
    const ParseCase cases[] = {
        {true, "1.5k", true, 1500}, {true, "3 u", true, 3e-6}, {true, "1,5k", true, 1000},
        {true, "2M", true, 2e6},    {true, "2G", true, 2e9},   {true, "1T", true, 1e12},
        {true, "4m", true, 4e-3},   {true, "5p", true, 5e-9},  {true, "7x", true, 7},
        {true, "1e3", true, 1000},  {true, "12", true, 12},    {false, "1.5k", true, 1.5},
        {true, "k", false, 0},      {true, "", false, 0},      {true, "-2k", true, -2000},
        {true, "nan", false, 0},    {false, "inf", false, 0},
    };
    for (const auto& c : cases)
    {
        const CParamValueToText converter("%.2f", c.suffix, "{value}");
        double value = -99;
        EXPECT_EQ(converter.TextToValue(c.text, value), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.ok ? c.expected : -99) << c.text;
    }
    double untouched = 4;
    EXPECT_FALSE(CParamValueToText("%.2f", true, "{value}").TextToValue(nullptr, untouched));
    EXPECT_EQ(untouched, 4);
    // Finite digits that the suffix scales beyond the largest double.
    const std::string huge = std::string(300, '9') + "T";
    EXPECT_FALSE(CParamValueToText("%.2f", true, "{value}").TextToValue(huge.c_str(), untouched));
    EXPECT_EQ(untouched, 4);
}

TEST(ParamValueToText, ValueFormatAcceptsOnlyTheSafeSubset)
{
    // Accepted are flags, a width of at most two digits and a precision of at most two digits,
    // without a conversion letter. The text ends up inside a printf format, where a '*' or a
    // second conversion would read arguments that are not passed.
    const struct
    {
        const char* text;
        bool valid;
    } cases[] = {
        {nullptr, true}, {"", true},      {".3", true},     {"+08.3", true}, {"-5", true},
        {"# 0.", true},  {"12.34", true}, {"123", false},   {".123", false}, {"abc", false},
        {".2n", false},  {"%n", false},   {".2f%n", false}, {"*", false},    {"1$", false},
        {".*", false},   {"5ld", false},  {"..2", false},   {"9999", false}, {".2s", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CParamValueToText::IsValidValueFormat(c.text), c.valid) << (c.text ? c.text : "null");
    }
}

TEST(ParamValueToText, SetValueFormatBuildsTheFormatOrFallsBack)
{
    CParamValueToText converter("%.2f", false, "{value}");
    Counter counter;
    Orvik::Core::TCommand<Counter> listener(&counter, &Counter::Count);
    converter.GetChangedEvent().Connect(&listener);

    // The value format is empty already, so refusing "abc" changes nothing: the constructor's
    // format stays and no event fires.
    converter.SetValueFormat("abc");
    EXPECT_STREQ(converter.GetFormat(), "%.2f") << "an empty value-format text stays";
    EXPECT_EQ(counter.count, 0);

    // The second call sets the same text again and must not fire a second event.
    converter.SetValueFormat(".3");
    converter.SetValueFormat(".3");
    EXPECT_STREQ(converter.GetFormat(), "%.3f");
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(TextOf(converter, 1.23456), "1.235");

    for (const char* hostile : {"%n", "s%s%s%s", ".2f%n%n", "999999999.999", "*.*", "1$.2"})
    {
        // Starts each round from a valid, non-empty text. Refusing the next one then is a real
        // change: the text is cleared and the format falls back to "%.1f", not to the "%.2f" given
        // at construction.
        converter.SetValueFormat(".3");
        converter.SetValueFormat(hostile);
        EXPECT_STREQ(converter.GetFormat(), "%.1f") << hostile;
        EXPECT_STREQ(converter.GetValueFormat(), "") << hostile;
        // 2.25 is exact in binary and lies halfway, so rounding to even gives 2.2.
        EXPECT_EQ(TextOf(converter, 2.25), "2.2") << hostile;
    }
}

TEST(ParamValueToText, SetFormatKeepsItsFormatForUnsafeFormats)
{
    CParamValueToText converter("%.2f", false, "{value}");
    for (const char* hostile :
         {"%s", "%n", "%.2f%n", "%.2f %s", "%999.999f", "%*f", "%1$f", "%ld", "", "%", "abc", "%.2"})
    {
        // Unlike SetValueFormat, a refused format here leaves the current one in force.
        converter.SetFormat(hostile);
        EXPECT_STREQ(converter.GetFormat(), "%.2f") << hostile;
    }
    EXPECT_EQ(TextOf(converter, 1.0 / 3.0), "0.33");

    converter.SetFormat("%+06.1f");
    EXPECT_STREQ(converter.GetFormat(), "%+06.1f");
    // The value format is the part between '%' and the conversion letter.
    EXPECT_STREQ(converter.GetValueFormat(), "+06.1");
    // Width 6 counts the sign and the point: '+', two filling zeros, then 2.2.
    EXPECT_EQ(TextOf(converter, 2.25), "+002.2");
    converter.SetFormat("%g");
    EXPECT_STREQ(converter.GetValueFormat(), "");
    EXPECT_EQ(TextOf(converter, 0.5), "0.5");

    // A constructor has no earlier format to keep, so "%.1f" is used.
    const CParamValueToText unsafe("%s%s", false, "{value}");
    EXPECT_STREQ(unsafe.GetFormat(), "%.1f");
}

TEST(ParamValueToText, PrintsAndParsesInTheCLocaleWhateverTheThreadLocale)
{
    const locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
    if (german == locale_t(nullptr))
    {
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    }
    // uselocale switches only the calling thread. With a German locale in force, plain printf
    // would write a decimal comma and strtod would stop reading "2.5k" at the point.
    const locale_t previous = uselocale(german);
    const CParamValueToText converter("%.2f", true, "{value}");
    const std::string text = TextOf(converter, 1234.5);
    double value = 0;
    const bool parsed = converter.TextToValue("2.5k", value);
    // The old locale must be back before the German one is freed, as freeing a locale still in use
    // is undefined.
    uselocale(previous);
    freelocale(german);
    EXPECT_EQ(text, "1.23k");
    EXPECT_TRUE(parsed);
    EXPECT_DOUBLE_EQ(value, 2500);
}

TEST(ParamValueToText, CloneKeepsEverySettingAndHasItsOwnEvent)
{
    CParamValueToText converter("%.2f", true, "<{value}>");
    converter.SetValueFormat(".3");
    converter.SetDropTrailingZeros(true);
    converter.SetAddSpaceAfterValue(true);
    converter.SetSignificantDigits(2);
    Counter counter;
    Orvik::Core::TCommand<Counter> listener(&counter, &Counter::Count);
    converter.GetChangedEvent().Connect(&listener);

    // Clone returns an object that the caller owns.
    const std::unique_ptr<IParamValueToText> clone(converter.Clone());
    auto& copy = dynamic_cast<CParamValueToText&>(*clone);
    EXPECT_STREQ(copy.GetValueFormat(), ".3");
    EXPECT_STREQ(copy.GetFormat(), "%.3f");
    // This one text shows the settings together: 1570 rounds to two digits as 1600, "%.3f" would
    // give 1.600, the zeros go, and the blank precedes the k.
    EXPECT_EQ(TextOf(copy, 1570), "<1.6 k>");
    // Changing the copy must reach neither the original's listener nor its format.
    copy.SetValueFormat(".1");
    EXPECT_EQ(counter.count, 0);
    EXPECT_STREQ(converter.GetFormat(), "%.3f");
}

TEST(EnumToText, MapsValuesToItems)
{
    // Values are rounded to the nearest integer before the lookup: 0.4 gives item 0, 0.6 gives
    // item 1 and -0.6 gives -1, which has no item. NaN and 1e300 fit no integer type, so they have
    // to be caught before a conversion that would be undefined.
    CEnumToText converter("Off;On", 0);
    const struct
    {
        double value;
        const char* text;
    } cases[] = {{0.4, "Off"},
                 {0.6, "On"},
                 {1, "On"},
                 {2, "Out Of Bounds"},
                 {-0.6, "Out Of Bounds"},
                 {std::numeric_limits<double>::quiet_NaN(), "Out Of Bounds"},
                 {1e300, "Out Of Bounds"},
                 {-1e300, "Out Of Bounds"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(TextOf(converter, c.value), c.text) << c.value;
    }
    converter.SetOutOfBoundsText("n/a");
    EXPECT_EQ(TextOf(converter, 5), "n/a");
    // The second argument is the value of the first item, so B is 0 here.
    const CEnumToText shifted("A;B", -1);
    EXPECT_EQ(TextOf(shifted, -1), "A");
    EXPECT_EQ(TextOf(shifted, 0), "B");
}

TEST(EnumToText, SplitsEveryItemIncludingEmptyOnes)
{
    // The count is the number of separators plus one, except that an empty or null list has no
    // items instead of one empty item.
    EXPECT_EQ(CEnumToText("a;;b", 0).GetItemCount(), 3);
    EXPECT_EQ(CEnumToText("a;b;", 0).GetItemCount(), 3);
    EXPECT_EQ(CEnumToText("", 0).GetItemCount(), 0);
    EXPECT_EQ(CEnumToText(nullptr, 0).GetItemCount(), 0);
    EXPECT_EQ(TextOf(CEnumToText("a;;b", 0), 1), "");
}

TEST(EnumToText, ParsesItemsThenIntegers)
{
    // Item texts are tried first, ignoring case by default. Only then is an integer read, and it
    // need not belong to an item: "7" gives 7 with two items.
    CEnumToText converter("Off;On", 0);
    const struct
    {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"on", true, 1}, {"OFF", true, 0}, {"7", true, 7}, {"maybe", false, -5}, {"", false, -5}};
    for (const auto& c : cases)
    {
        double value = -5;
        EXPECT_EQ(converter.TextToValue(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    converter.SetCaseSensitive(true);
    double value = -5;
    EXPECT_FALSE(converter.TextToValue("on", value));
    EXPECT_TRUE(converter.TextToValue("On", value));
    EXPECT_EQ(value, 1);

    const CEnumToText shifted("A;B", 10);
    // An item's value is the first value plus its position: 10 + 1 = 11.
    EXPECT_TRUE(shifted.TextToValue("b", value));
    EXPECT_EQ(value, 11);
    EXPECT_TRUE(shifted.TextToValue("3", value));
    EXPECT_EQ(value, 3) << "a number is the value itself, not an item position";
    // Only the leading digits count, and the rest of the text is ignored.
    EXPECT_TRUE(CEnumToText("", 0).TextToValue("12abc", value));
    EXPECT_EQ(value, 12);
}

TEST(EnumToText, CloneCopiesItemsAndSettings)
{
    CEnumToText converter("x;y", 1);
    converter.SetCaseSensitive(true);
    converter.SetOutOfBoundsText("none");
    const std::unique_ptr<IParamValueToText> clone(converter.Clone());
    // Replacing the items after cloning exposes shared data: the original now shows r for 2 and p
    // for 0, while the clone must still answer y and none.
    converter.SetItems("p;q;r", 0);
    EXPECT_EQ(TextOf(*clone, 2), "y");
    EXPECT_EQ(TextOf(*clone, 0), "none");
    double value = 0;
    EXPECT_FALSE(clone->TextToValue("Y", value));
}
} // namespace
