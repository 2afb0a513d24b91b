/*
 * Checks the conversions between numbers and text in both directions: the exact text written for a
 * double or float, how many characters a parse consumes and what value it leaves, and that writing
 * then reading gives the same value back. The format expectations sit in one helper that runs in
 * the default locale and again under a German thread locale. Parsing is driven by two tables, one
 * of texts that hold a number and one of texts that hold none.
 */
#include "foundation/serialization/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale.h>
#include <random>
#include <string>

namespace
{
using namespace Orvik::Serialization;

// The returned length must match the terminated text, so the terminator is not counted: "-0" gives
// 2.
std::string FormatDouble(double value)
{
    char text[kNumberTextCapacity];
    const int length = DoubleToText(value, text);
    EXPECT_EQ(length, static_cast<int>(std::string(text).size()));
    return text;
}

std::string FormatFloat(float value)
{
    char text[kNumberTextCapacity];
    const int length = FloatToText(value, text);
    EXPECT_EQ(length, static_cast<int>(std::string(text).size()));
    return text;
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

void ExpectFormats()
{
    EXPECT_EQ(FormatDouble(0.1), "0.10000000000000000555");
    EXPECT_EQ(FormatDouble(1), "1");
    EXPECT_EQ(FormatDouble(1e-7), "9.9999999999999995475e-08");
    EXPECT_EQ(FormatDouble(-0.0), "-0");
    EXPECT_EQ(FormatDouble(kInf), "inf");
    EXPECT_EQ(FormatDouble(-kInf), "-inf");
    EXPECT_EQ(FormatDouble(kNaN), "nan");
    EXPECT_EQ(FormatDouble(-kNaN), "-nan");
    EXPECT_EQ(FormatDouble(-std::numeric_limits<double>::max()), "-1.7976931348623157081e+308");
    EXPECT_EQ(FormatFloat(0.1f), "0.10000000149");
    EXPECT_EQ(FormatFloat(44100.0f), "44100");
    EXPECT_EQ(FormatFloat(-std::numeric_limits<float>::infinity()), "-inf");
}

TEST(NumberTextFormat, WritesGeneralNotationWithTwentyAndElevenDigits)
{
    ExpectFormats();
}

TEST(NumberTextFormat, IgnoresTheThreadLocale)
{
    const locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
    // With a null locale uselocale would only query the current one, so the checks below would run
    // unchanged and prove nothing.
    if (german == nullptr)
    {
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    }
    const locale_t previous = uselocale(german);
    ExpectFormats();
    double value = 0;
    // German writes the decimal separator as a comma, yet parsing stops at it: one character
    // consumed, value 2.
    EXPECT_EQ(DoubleFromText("2,5", value), 1);
    EXPECT_EQ(value, 2.0);
    EXPECT_EQ(DoubleFromText("0.25", value), 4);
    EXPECT_EQ(value, 0.25);
    // The thread must leave the German locale before it is freed, and later tests on this thread
    // need the old one back.
    uselocale(previous);
    freelocale(german);
}

struct NumberParseCase
{
    const char* text;
    // Characters used up, leading white space and sign included: two spaces, a tab and +2.5 make 3
    // + 4 = 7.
    int consumed;
    double value; // NaN: a not-a-number whose sign is that of value's sign bit
};

// The exponent of "1e" has no digits, so only the 1 counts, and "0x10" reads as 0 followed by x10.
// Overflow gives a signed infinity, underflow zero. The 1.# spellings take their trailing digits
// along, but an unknown one such as "1.#X" falls back to "1.".
const NumberParseCase kParseCases[] = {
    {"0.5", 3, 0.5},       {"  \t+2.5", 7, 2.5},    {"1.5x", 3, 1.5},     {"-0", 2, -0.0},
    {"1e999", 5, kInf},    {"-1e999", 6, -kInf},    {"1e-999", 6, 0.0},   {"1e", 1, 1.0},
    {"0x10", 1, 0.0},      {"inf", 3, kInf},        {"-inf", 4, -kInf},   {"Infinity", 8, kInf},
    {"+INF", 4, kInf},     {"nan", 3, kNaN},        {"-nan", 4, -kNaN},   {"NaN", 3, kNaN},
    {"nan(ind)", 8, kNaN}, {"-nan(ind)", 9, -kNaN}, {"1.#INF", 6, kInf},  {"-1.#INF00", 9, -kInf},
    {"1.#QNAN0", 8, kNaN}, {"-1.#IND", 7, -kNaN},   {"1.#SNAN", 7, kNaN}, {"1.#X", 2, 1.0},
};

const char* const kUnconvertible[] = {"", " ", "abc", "+", "-", ".", "--1", "+-1", "- 1", "e5", "#INF", "x1"};

TEST(NumberTextParse, ReadsDecimalAndEveryNonFiniteSpelling)
{
    for (const NumberParseCase& row : kParseCases)
    {
        // Starts at a value no row expects, so an output left untouched shows up.
        double value = 42;
        EXPECT_EQ(DoubleFromText(row.text, value), row.consumed) << row.text;
        if (std::isnan(row.value))
        {
            EXPECT_TRUE(std::isnan(value)) << row.text;
        }
        else
        {
            EXPECT_EQ(value, row.value) << row.text;
        }
        // 0.0 equals -0.0 and a NaN equals nothing, so the sign needs its own check.
        EXPECT_EQ(std::signbit(value), std::signbit(row.value)) << row.text;

        float single = 42;
        EXPECT_EQ(FloatFromText(row.text, single), row.consumed) << row.text;
        EXPECT_EQ(std::isnan(single), std::isnan(row.value)) << row.text;
        EXPECT_EQ(std::signbit(single), std::signbit(row.value)) << row.text;
    }
}

TEST(NumberTextParse, ConvertsNothingFromTextsWithoutANumber)
{
    for (const char* text : kUnconvertible)
    {
        double value = 42;
        float single = 42;
        int integer = 42;
        std::int64_t wide = 42;
        EXPECT_EQ(DoubleFromText(text, value), 0) << text;
        EXPECT_EQ(FloatFromText(text, single), 0) << text;
        EXPECT_EQ(IntFromText(text, integer), 0) << text;
        EXPECT_EQ(Int64FromText(text, wide), 0) << text;
        EXPECT_EQ(value, 42);
        EXPECT_EQ(single, 42);
        EXPECT_EQ(integer, 42);
        EXPECT_EQ(wide, 42);
    }
    double value = 42;
    EXPECT_EQ(DoubleFromText(nullptr, value), 0);
    EXPECT_EQ(value, 42);
}

TEST(NumberTextParse, ParsesFloatsAsFloats)
{
    // Just above the midpoint between 1 and the next float: through a double it
    // would round to the midpoint first, then to 1.
    float value = 0;
    EXPECT_GT(FloatFromText("1.000000059604644775390625000000001", value), 0);
    EXPECT_EQ(value, std::nextafter(1.0f, 2.0f));
    // 1e39 is finite as a double but above the largest float, so it becomes infinity.
    EXPECT_GT(FloatFromText("1e39", value), 0);
    EXPECT_EQ(value, std::numeric_limits<float>::infinity());
}

TEST(NumberTextParse, ReadsIntegersWithinTheirRange)
{
    int value = 0;
    EXPECT_EQ(IntFromText(" +42px", value), 4);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(IntFromText("-2147483648", value), 11);
    EXPECT_EQ(value, std::numeric_limits<int>::min());
    EXPECT_EQ(IntFromText("2147483647", value), 10);
    EXPECT_EQ(value, std::numeric_limits<int>::max());
    // One past the maximum converts nothing instead of clamping or wrapping.
    EXPECT_EQ(IntFromText("2147483648", value), 0);
    EXPECT_EQ(IntFromText("7.9", value), 1);
    EXPECT_EQ(value, 7);

    std::int64_t wide = 0;
    EXPECT_EQ(Int64FromText("-9223372036854775808", wide), 20);
    EXPECT_EQ(wide, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Int64FromText("9223372036854775807", wide), 19);
    EXPECT_EQ(wide, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Int64FromText("9223372036854775808", wide), 0);
}

TEST(NumberTextRoundTrip, EveryDoubleAndFloatReadsBackExactly)
{
    // A fixed seed gives the same 20000 bit patterns on each run; raw bits can also form
    // subnormals, infinities and NaNs.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i)
    {
        const auto bits = random();
        const auto number = std::bit_cast<double>(bits);
        char text[kNumberTextCapacity];
        DoubleToText(number, text);
        double back = 0;
        ASSERT_GT(DoubleFromText(text, back), 0) << text;
        // The text of a NaN has no room for its payload bits, so only its kind and sign are
        // compared.
        if (std::isnan(number))
        {
            EXPECT_TRUE(std::isnan(back));
            EXPECT_EQ(std::signbit(back), std::signbit(number));
        }
        else
        {
            // Comparing bits rather than values also tells -0 from 0.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(back), bits) << text;
        }

        const auto single = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        FloatToText(single, text);
        float singleBack = 0;
        ASSERT_GT(FloatFromText(text, singleBack), 0) << text;
        if (!std::isnan(single))
        {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(singleBack), std::bit_cast<std::uint32_t>(single)) << text;
        }
    }
}
} // namespace
