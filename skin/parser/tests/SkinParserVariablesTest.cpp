/*
 * Checks where a variable's value comes from, how long it lasts and how references to it are
 * replaced, along with the reading of numeric attributes as formulas. Documents are parsed with A,
 * B and R traced, so a replaced reference shows as its value and an unknown one as its own text.
 * Substitution and number reading are also called directly, outside a parse.
 */
#include "skin/parser/CSkinParser.h"
#include "skin/parser/DoubleToString.h"
#include "skin/parser/tests/SkinParserTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale.h>

namespace Orvik::AppEngine
{
namespace
{
using Testing::CElementTrace;
using Testing::CRecordingLog;
using Testing::kError;
using Testing::kWarning;

TEST(VariableSubstitution, Table)
{
    Containers::CNamedAttributes both;
    both.SetAttribute("a", "1");
    both.SetAttribute("b", "2");
    Containers::CNamedAttributes onlyB;
    onlyB.SetAttribute("b", "2");
    struct Case
    {
        const Containers::CNamedAttributes* source;
        const char* text;
        const char* expected;
        bool changed;
    };
    // One $ can close a reference and open the next, so $a$b$ gives 12, just as $a$$b$ does. When
    // a is unknown its text stays, but its closing $ still opens $b$, which gives $a2. A lone $ as
    // in 'price $5' is left alone, and the result is then false.
    const Case cases[] = {
        {&both, "$a$b$", "12", true},        {&onlyB, "$a$b$", "$a2", true},
        {&both, "$a$$b$", "12", true},       {&both, "price $5", "price $5", false},
        {&both, "$NAME$", "$NAME$", false},  {&both, "no reference", "no reference", false},
        {&both, "x$a$y$b$z", "x1y2z", true},
    };
    for (const Case& c : cases)
    {
        std::string text = c.text;
        EXPECT_EQ(CSkinParser::SubstituteVariables(*c.source, text, "$"), c.changed) << c.text;
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

class SkinParserVariablesTest : public Testing::CTracedParserTest
{
protected:
    SkinParserVariablesTest() : CTracedParserTest({"A", "B", "R"}) {}
};

TEST_F(SkinParserVariablesTest, VariableFormulasIgnoreTheUsersLocale)
{
    // German writes a decimal comma, so a conversion that followed the locale would give 2,5
    // instead of 2.5. The result is null where the locale is not installed.
    locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
    if (german == nullptr)
    {
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    }
    // Switches the calling thread only. The check that follows is an EXPECT, so the code that
    // switches back is reached even if it fails.
    const locale_t previous = uselocale(german);
    EXPECT_TRUE(
        parser.ParseString("<R><VARIABLE id='a' formula='10/4'/><VARIABLE id='b' formula='8/4'/>"
                           "<VARIABLE id='c' formula='1/10'/><VARIABLE id='d' formula='-3'/>"
                           "<VARIABLE id='e' formula='100000*100000'/><A v='$a$ $b$ $c$ $d$ $e$'/></R>"));
    // The old locale has to be back before the German one is freed, since freeing a locale in use
    // is undefined.
    uselocale(previous);
    freelocale(german);
    // Whole results carry no decimals and large ones no exponent. The tenth is printed to 20
    // decimals and so shows the nearest double rather than 0.1.
    EXPECT_EQ(trace.text, "<R><A v=2.5 2 0.10000000000000000555 -3 10000000000></A></R>");
    Core::CCharString text;
    DoubleToString(0.5, text);
    EXPECT_STREQ(text.GetCString(), "0.5");
}

TEST_F(SkinParserVariablesTest, VariableSourcesAndMessages)
{
    // The x variable goes through its cases in turn: undefined, 1 from its value, 2 because the
    // formula wins over value 9, then 3. Redefining it without override logs the one warning; with
    // override it is silent. A variable with no source at all stays unresolved.
    EXPECT_FALSE(parser.ParseString(
        "<R>\n<A v='$x$'/><VARIABLE id='x' value='1'/><A v='$x$'/>"
        "<VARIABLE id='x' formula='2' value='9'/><A v='$x$'/>"
        "<VARIABLE id='x' override='1' value='3'/><A v='$x$'/>"
        "<VARIABLE value='1'/><VARIABLE id='bad' formula='2*('/><VARIABLE id='s' script='1'/>"
        "<VARIABLE id='n'/><A v='$n$'/></R>"));
    EXPECT_EQ(trace.text, "<R><A v=$x$></A><A v=1></A><A v=2></A><A v=3></A><A v=$n$></A></R>");
    EXPECT_EQ(log.Count(kWarning), 1) << log.All();
    EXPECT_TRUE(log.Has(kWarning, "x variable already in use. New definition will overwrite previous one."));
    EXPECT_TRUE(log.Has(kError, "mandatory id for VARIABLE attribute empty or missing"));
    EXPECT_TRUE(log.Has(kError, "bad:'2*(' is an invalid formula."));
    EXPECT_TRUE(log.Has(kError, "s: no build-time script engine is installed; the script is not evaluated."));
}

TEST_F(SkinParserVariablesTest, ClientVariablesLastOneParseAndPredefinedOnesAreSet)
{
    parser.SetVariable("client", "c");
    // The expected system and processor names tie this test to Linux on x64. There the program
    // files path is defined but empty, hence the bare brackets, whereas the unset $_FILE_$ remains
    // as text.
    EXPECT_TRUE(parser.ParseString("<R><A v='$client$ $_SYSTEM_TYPE_$ $_PROCESSOR_ARCHITECTURE_$ "
                                   "[$_PROGRAM_FILES_PATH_$] $_FILE_$'/></R>"));
    EXPECT_EQ(trace.text, "<R><A v=c Linux x64 [] $_FILE_$></A></R>") << "a string parse has no file";
    // The client's value was visible during the parse and is gone after it.
    EXPECT_EQ(parser.GetVariable("client"), nullptr);
}

TEST_F(SkinParserVariablesTest, LocalVariableScopes)
{
    // A local variable is seen by nested elements and ends with the element that holds it. With
    // override on an existing global name the global itself changes, and g stays 'changed' after B
    // closes. In REPEAT the local i is set again for each pass, counting from 0, without a
    // warning.
    EXPECT_TRUE(parser.ParseString(
        "<R><VARIABLE id='g' value='global'/>"
        "<B><LOCAL_VARIABLE id='l' value='local'/><A v='$l$'/><B><A v='$l$'/></B></B><A v='$l$'/>"
        "<B><LOCAL_VARIABLE id='g' override='true' value='changed'/></B><A v='$g$'/>"
        "<REPEAT count='2'><LOCAL_VARIABLE id='i' value='$index$'/><A v='$i$'/></REPEAT><A v='$i$'/></R>"));
    EXPECT_EQ(trace.text,
              "<R><B><A v=local></A><B><A v=local></A></B></B><A v=$l$></A><B></B><A v=changed></A>"
              "<A v=0></A><A v=1></A><A v=$i$></A></R>");
    EXPECT_EQ(log.Count(kWarning), 0) << log.All();
}

TEST_F(SkinParserVariablesTest, NumberAttributes)
{
    struct Case
    {
        const char* text;
        bool ok;
        double number;
        int integer;
    };
    // On failure the number keeps its starting 99 while the integer becomes 0. Integers drop the
    // fraction, so 2.9 gives 2, and are held at the ends of the int range, so 10^300 gives
    // 2147483647. Results that are not finite, such as 1/0, count as invalid.
    const Case cases[] = {
        {"0.25", true, 0.25, 0},
        {"1/4", true, 0.25, 0},
        {"2.9", true, 2.9, 2},
        {"3+1", true, 4, 4},
        {"-7", true, -7, -7},
        {"2*(", false, 99, 0},
        {"1/0", false, 99, 0},
        {"inf", false, 99, 0},
        {"nan", false, 99, 0},
        {"10^300", true, 1e300, 2147483647},
        {"-(10^300)", true, -1e300, -2147483647 - 1},
    };
    // The second round answers from the formulas the parser has built already.
    for (int round = 0; round < 2; ++round)
    {
        for (const Case& c : cases)
        {
            Containers::CNamedAttributes attributes;
            attributes.SetAttribute("n", c.text);
            // 99 is no expected result of a valid text, so an untouched output is recognisable.
            double number = 99;
            int integer = 99;
            EXPECT_EQ(parser.GetNumberAttribute(attributes, "n", number), c.ok) << c.text << round;
            EXPECT_EQ(number, c.number) << c.text << round;
            EXPECT_EQ(parser.GetIntAttribute(attributes, "n", integer), c.ok) << c.text << round;
            EXPECT_EQ(integer, c.integer) << c.text << round;
        }
    }
    // Invalid texts are reported again in the second round too, not just when first met.
    EXPECT_EQ(log.Count(kError), 4 * 4) << "four invalid texts, two calls each, two rounds";
    // Outside a parse the line number is 0.
    EXPECT_TRUE(log.Has(kError, "Line 0:'2*(' is an invalid formula."));
    EXPECT_TRUE(log.Has(kError, "Line 0:'1/0' is an invalid formula."));
    Containers::CNamedAttributes empty;
    empty.SetAttribute("n", "");
    double kept = 7;
    int zero = 7;
    // An empty number attribute succeeds and leaves the 7 alone, while an absent integer attribute
    // succeeds and sets 0.
    EXPECT_TRUE(parser.GetNumberAttribute(empty, "n", kept));
    EXPECT_EQ(kept, 7);
    EXPECT_TRUE(parser.GetIntAttribute(empty, "absent", zero));
    EXPECT_EQ(zero, 0);

    double inDocument = 0;
    parser.RegisterStartElementHandler("A", [&](Containers::INamedAttributes& attributes)
                                       { return parser.GetNumberAttribute(attributes, "n", inDocument); });
    EXPECT_FALSE(parser.ParseString("<R>\n\n<A n='2*('/></R>"));
    EXPECT_TRUE(log.Has(kError, "Line 3:'2*(' is an invalid formula."));
}

TEST_F(SkinParserVariablesTest, SubstituteInContextUsesTheInnermostTemplateAndItsRepeats)
{
    std::string seen;
    parser.RegisterStartElementHandler("A",
                                       [&](Containers::INamedAttributes&)
                                       {
                                           char* text = nullptr;
                                           // The text is allocated for the caller, who has to
                                           // release it with delete[].
                                           parser.SubstituteInContext("$p$/$index$/$g$", text);
                                           seen += std::string(text) + ";";
                                           delete[] text;
                                           return true;
                                       });
    // The first A runs inside T and its REPEAT, so p is the given value rather than the default
    // and index is 0. The second A is outside both, so just the global g is replaced.
    EXPECT_TRUE(parser.ParseString("<R><VARIABLE id='g' value='G'/>"
                                   "<TEMPLATE id='T' p='default'><REPEAT count='1'><A/></REPEAT></TEMPLATE>"
                                   "<T p='given'/><A/></R>"));
    EXPECT_EQ(seen, "given/0/G;$p$/$index$/G;");
}
} // namespace
} // namespace Orvik::AppEngine
