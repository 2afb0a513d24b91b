/*
 * Pins down how parameter values turn into text and back, depending on a numeric type code.
 * Formatting and parsing are tested separately, including codes outside the named ones, a thread
 * locale with a decimal comma and text that is not a finite number. A parse that fails must leave
 * the caller's value untouched.
 */
#include "datamodel/objects/ParamValueType.h"

#include "foundation/containers/CNamedAttributes.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <memory>
#include <string>

namespace
{
using namespace Orvik::DataModel::Objects;

// Takes ownership of the returned array and copies it, so the result outlives the release. The
// array must not be null.
std::string Format(double value, int type)
{
    const std::unique_ptr<char[]> text(FormatValueByType(value, type));
    return text.get();
}

TEST(FormatValueByType, PrintsRealTypesWithTwoDecimalsAndOthersAsIntegers)
{
    EXPECT_EQ(Format(2.7, kParamTypeInteger), "3");
    EXPECT_EQ(Format(2.7, kParamTypeBoolean), "3");
    EXPECT_EQ(Format(2.7, kParamTypeTrigger), "3");
    EXPECT_EQ(Format(2.7, kParamTypeReal), "2.70");
    // The codes 9 and -1 are printed like reals.
    EXPECT_EQ(Format(2.7, 9), "2.70");
    EXPECT_EQ(Format(2.7, -1), "2.70");
    // 1e300 has 301 digits; with the minus sign that makes 302 characters.
    EXPECT_EQ(Format(-1e300, kParamTypeInteger).size(), 302u) << "a 301-digit number fits the buffer";
}

TEST(FormatValueByType, UsesTheDecimalPointWhateverTheThreadLocale)
{
    const locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
    if (german == locale_t(nullptr))
    {
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    }
    // uselocale changes this thread only. The old locale is put back before the German one is
    // freed, since a locale in use must not be freed, and the results are compared afterwards.
    const locale_t previous = uselocale(german);
    const std::string text = Format(1.5, kParamTypeReal);
    double value = 0;
    const bool parsed = ParseValueText("2.25", value, kParamTypeReal);
    uselocale(previous);
    freelocale(german);
    EXPECT_EQ(text, "1.50");
    EXPECT_TRUE(parsed);
    EXPECT_EQ(value, 2.25);
}

struct TypeParseCase
{
    int type;
    const char* text;
    bool ok;
    double value;
};

TEST(ParseValueText, ParsesByValueType)
{
    // Integers take the leading number and stop there, so 1.5 gives 1, and overflow is clamped to
    // the 32-bit limits. Boolean words must match fully and in lower case. Reals refuse nan,
    // infinities and overflow such as 1e999.
    const TypeParseCase cases[] = {
        {kParamTypeInteger, "12abc", true, 12},
        {kParamTypeInteger, "1.5", true, 1},
        {kParamTypeInteger, " -42", true, -42},
        {kParamTypeInteger, "99999999999", true, 2147483647},
        {kParamTypeInteger, "-99999999999", true, -2147483648.0},
        {kParamTypeInteger, "abc", false, -7},
        {kParamTypeInteger, "", false, -7},
        {kParamTypeBoolean, "7", true, 7},
        {kParamTypeBoolean, "yes", true, 1},
        {kParamTypeBoolean, "true", true, 1},
        {kParamTypeBoolean, "no", true, 0},
        {kParamTypeBoolean, "false", true, 0},
        {kParamTypeBoolean, "Yes", false, -7},
        {kParamTypeBoolean, "yes!", false, -7},
        {kParamTypeTrigger, "yes", true, 1},
        {kParamTypeReal, "1e3", true, 1000},
        {kParamTypeReal, "1.5", true, 1.5},
        {kParamTypeReal, "abc", false, -7},
        {kParamTypeReal, "yes", false, -7},
        {kParamTypeReal, "1e300", true, 1e300},
        {kParamTypeReal, "nan", false, -7},
        {kParamTypeReal, "-inf", false, -7},
        {kParamTypeReal, "infinity", false, -7},
        {kParamTypeReal, "1e999", false, -7},
        {11, "NAN", false, -7},
        {11, "2.5x", true, 2.5},
    };
    for (const auto& c : cases)
    {
        // Starts at -7, the value listed for refused texts, so that a failed parse is seen to
        // leave it alone.
        double value = -7;
        EXPECT_EQ(ParseValueText(c.text, value, c.type), c.ok) << c.type << " '" << c.text << "'";
        EXPECT_EQ(value, c.value) << c.type << " '" << c.text << "'";
    }
    double value = -7;
    EXPECT_FALSE(ParseValueText(nullptr, value, kParamTypeReal));
    EXPECT_EQ(value, -7);
}

TEST(ParseParamTypeName, ReadsTheExactNames)
{
    Orvik::Containers::CNamedAttributes attributes;
    // 5 is the fallback passed in below. Boolean with a capital letter and real are not recognised
    // as names and return it.
    const struct
    {
        const char* text;
        int type;
    } cases[] = {{"boolean", 0}, {"integer", 1}, {"enumeration", 1}, {"Boolean", 5}, {"real", 5}, {"", 5}};
    for (const auto& c : cases)
    {
        attributes.SetAttribute("type", c.text);
        EXPECT_EQ(ParseParamTypeName(attributes, "type", 5), c.type) << c.text;
    }
    // An absent attribute also gives the fallback, here 2.
    EXPECT_EQ(ParseParamTypeName(attributes, "missing", 2), 2);
}
} // namespace
