/*
 * Tests how formula text becomes a syntax tree, by printing each tree as nested lists and
 * comparing strings. Tables of valid and invalid texts fix the grammar, and further tests probe
 * the limits on length, nesting and depth from both sides. The remaining tests compare a parse
 * that may reuse the recognizers kept by the thread with one that cannot, after good and bad
 * texts, with several trees alive, and on several threads. A tree is asked for its root only once
 * it is known to be valid.
 */
#include "math/formula/CFormulaSyntaxTree.h"
#include "math/formula/FormulaTokenType.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Orvik::Math;

// The tree as nested lists of node texts: "(root child child)", a leaf as its text.
std::string Print(const CFormulaNode& node)
{
    // A node may have no text; it prints as a marker because a std::string cannot be made from a
    // null pointer.
    const char* text = node.GetText();
    std::string printed = text != nullptr ? text : "<none>";
    const int count = node.GetChildCount();
    for (int i = 0; i < count; ++i)
    {
        printed += " " + Print(node.GetChild(i));
    }
    // Parentheses appear only around a node with children, so a call without arguments, f(),
    // prints just like a literal.
    return count > 0 ? "(" + printed + ")" : printed;
}

std::string RepeatText(const std::string& part, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        text += part;
    }
    return text;
}

struct SParsed
{
    const char* text;
    const char* tree;
    // Compared besides the text because the text alone does not settle the type: "=" and "=="
    // print differently but share kFormulaEquals.
    int rootType;
};

class FormulaSyntax : public testing::TestWithParam<SParsed>
{
};

TEST_P(FormulaSyntax, BuildsTheTreeOfTheText)
{
    const CFormulaSyntaxTree tree(GetParam().text);
    // Stops the test for a refused text before the root is used.
    ASSERT_TRUE(tree.IsValid());
    EXPECT_EQ(Print(tree.GetRoot()), GetParam().tree);
    EXPECT_EQ(tree.GetRoot().GetType(), GetParam().rootType);
}

// The grouping decides the value: 2^3^2 is (2^3)^2 = 64 and not 512, and -x^2 is (-x)^2, which is
// 9 for x = 3. A parameter is a PARAM node with its name as the child, while a call carries the
// name itself. Words that merely begin with an operator, such as order, notes and android, stay
// one name. Keywords are in lower case, so TRUE is a parameter.
INSTANTIATE_TEST_SUITE_P(
    Texts, FormulaSyntax,
    testing::Values(
        // Every operator is left-associative, "^" included; a prefix binds tighter than "^".
        SParsed{"2^3^2", "(^ (^ 2 3) 2)", kFormulaPow},
        SParsed{"-x^2", "(^ (NEGATE (PARAM x)) 2)", kFormulaPow},
        SParsed{"1-2-3", "(- (- 1 2) 3)", kFormulaMinus},
        SParsed{"a<b<c", "(< (< (PARAM a) (PARAM b)) (PARAM c))", kFormulaLowerThan},
        SParsed{
            "a || b && c == d < e + f * g ^ h",
            "(|| (PARAM a) (&& (PARAM b) (== (PARAM c) (< (PARAM d) (+ (PARAM e) (* (PARAM f) (^ (PARAM g) "
            "(PARAM h))))))))",
            kFormulaOr},
        SParsed{"1 or 0 and not 1", "(or 1 (and 0 (not 1)))", kFormulaOr},
        SParsed{"(1 + 2) * 3 % 4 / 5", "(/ (% (* (+ 1 2) 3) 4) 5)", kFormulaDiv},
        SParsed{"a >= b", "(>= (PARAM a) (PARAM b))", kFormulaGreaterThanEqual},
        SParsed{"a <= b > c", "(> (<= (PARAM a) (PARAM b)) (PARAM c))", kFormulaGreaterThan},
        SParsed{"-(-x)", "(NEGATE (NEGATE (PARAM x)))", kFormulaNegate},
        SParsed{"!(x>1)", "(! (> (PARAM x) 1))", kFormulaNot},
        // Names, calls and literals.
        SParsed{"x", "(PARAM x)", kFormulaParam}, SParsed{"f()", "f", kFormulaIdent},
        SParsed{"max(a, b+1)", "(max (PARAM a) (+ (PARAM b) 1))", kFormulaIdent},
        SParsed{"order", "(PARAM order)", kFormulaParam}, SParsed{"notes", "(PARAM notes)", kFormulaParam},
        SParsed{"android", "(PARAM android)", kFormulaParam},
        SParsed{"true.x", "(PARAM true.x)", kFormulaParam},
        SParsed{"knob.value", "(PARAM knob.value)", kFormulaParam},
        SParsed{"a[2]", "(PARAM a[2])", kFormulaParam}, SParsed{"$tr_", "(PARAM $tr_)", kFormulaParam},
        SParsed{"TRUE", "(PARAM TRUE)", kFormulaParam}, SParsed{"true", "true", kFormulaBoolean},
        SParsed{"false", "false", kFormulaBoolean}, SParsed{"42", "42", kFormulaInteger},
        SParsed{".5", ".5", kFormulaFloat}, SParsed{"3.25", "3.25", kFormulaFloat},
        SParsed{"'a\\'b\\u00e9'", "'a\\'b\\u00e9'", kFormulaString},
        SParsed{"'\xC3\xA9'", "'\xC3\xA9'", kFormulaString},
        SParsed{"#2020-01-01 (x)#", "#2020-01-01 (x)#", kFormulaDateTime},
        // Both spellings of the equality operators; the root keeps the text as written.
        SParsed{"a = b", "(= (PARAM a) (PARAM b))", kFormulaEquals},
        SParsed{"a == b", "(== (PARAM a) (PARAM b))", kFormulaEquals},
        SParsed{"a <> b", "(<> (PARAM a) (PARAM b))", kFormulaNotEquals},
        SParsed{"a != b", "(!= (PARAM a) (PARAM b))", kFormulaNotEquals},
        // White space separates tokens and is dropped.
        SParsed{" \t1\n+\r2\f", "(+ 1 2)", kFormulaPlus}));

class FormulaSyntaxError : public testing::TestWithParam<const char*>
{
};

TEST_P(FormulaSyntaxError, HasNoTree)
{
    EXPECT_FALSE(CFormulaSyntaxTree(GetParam()).IsValid());
}

// A prefix cannot follow another directly: --x fails although -(-x) parses. Numbers have no
// exponent and need a digit after the point. In the text with the tab, C++ turns the escape into a
// real tab character, whereas a doubled backslash reaches the lexer as a backslash.
INSTANTIATE_TEST_SUITE_P(Texts, FormulaSyntaxError,
                         testing::Values(
                             // Syntax errors.
                             "", "   ", "x y", "no t", "or", "not", "--x", "!-x", "-!x", "1 +", "* 2", "(1",
                             "1)", "f(1,)", "f(,1)", "1e3", "2 3",
                             // Lexical errors fail the formula even when the recovered tokens would parse.
                             "5.", "a & b", "a | b", "1 & 2 + 3", "1+2;", "1 + 2 ?", "1 ? 2", "#abc", "'open",
                             "'tab\there'", "'bad \\q'", "'\\u12'", "\"1\"", "1 @ 2", "x\xC3\xA9", "1 \x01"));

TEST(FormulaSyntaxErrors, AreNotPrinted)
{
    // The text holds both lexical errors, the "?" and the single "&", and a parenthesis left open,
    // so the lexer and the parser each have something to report. Reading the captured output also
    // ends the capture.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(CFormulaSyntaxTree("1 ? (2 &").IsValid());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(FormulaSyntaxLimits, RefusesANullText)
{
    EXPECT_FALSE(CFormulaSyntaxTree(nullptr).IsValid());
}

TEST(FormulaSyntaxLimits, BoundsTheLength)
{
    // Trailing spaces bring the text to exactly the longest length while the tree stays a single
    // node, so one more space can fail only on length.
    const std::string longest = "1" + std::string(kMaxFormulaLength - 1, ' ');
    EXPECT_TRUE(CFormulaSyntaxTree(longest.c_str()).IsValid());
    EXPECT_FALSE(CFormulaSyntaxTree((longest + " ").c_str()).IsValid());
    // A chain that would build a tree 200,000 levels deep.
    EXPECT_FALSE(CFormulaSyntaxTree(("1" + RepeatText("+1", 200000)).c_str()).IsValid());
}

TEST(FormulaSyntaxLimits, BoundsTheNestingOfParenthesesBeforeParsing)
{
    const auto nested = [](int depth) { return RepeatText("(", depth) + "1" + RepeatText(")", depth); };
    EXPECT_TRUE(CFormulaSyntaxTree(nested(kMaxFormulaNesting).c_str()).IsValid());
    // The parentheses are balanced and leave no node in the tree, so it is the nesting that
    // refuses this text, not its syntax or the tree's depth.
    EXPECT_FALSE(CFormulaSyntaxTree(nested(kMaxFormulaNesting + 1).c_str()).IsValid());
    EXPECT_FALSE(CFormulaSyntaxTree(nested(100000).c_str()).IsValid());
    // This text and the next are invalid anyway, as nothing closes them. What matters is that they
    // are refused without exhausting the stack. "sin(" has four characters, hence the division
    // that keeps within the length limit.
    EXPECT_FALSE(CFormulaSyntaxTree(RepeatText("(", kMaxFormulaLength).c_str()).IsValid());
    EXPECT_FALSE(CFormulaSyntaxTree(RepeatText("sin(", kMaxFormulaLength / 4).c_str()).IsValid());
}

TEST(FormulaSyntaxLimits, BoundsTheDepthOfTheTree)
{
    // n terms of a sum make a tree n levels deep along its left edge.
    const auto sum = [](int terms) { return "1" + RepeatText("+1", terms - 1); };
    // Three terms, 1+1+1, give (+ (+ 1 1) 1), which is three levels, so the number of terms equals
    // the depth.
    EXPECT_TRUE(CFormulaSyntaxTree(sum(kMaxFormulaDepth).c_str()).IsValid());
    EXPECT_FALSE(CFormulaSyntaxTree(sum(kMaxFormulaDepth + 1).c_str()).IsValid());
    // With n terms the text has 2n - 1 characters, here still within the length limit, so the
    // depth is what fails it.
    EXPECT_FALSE(CFormulaSyntaxTree(sum(kMaxFormulaLength / 2).c_str()).IsValid());
}

// Texts that parse and texts that fail in the lexer or the parser, in an
// order that has each kind follow every other.
const char* const kMixedTexts[] = {
    "1 + 2",
    "5.",
    "x * (y - 1)",
    "'open",
    "min(a, b) ^ 2",
    "1 ? 2",
    "if(x, -y, !z)",
    "(1",
    "f(,1)",
    "true",
    "#abc",
    "1 \x01",
    "--x",
    "'a\\'b' + #d#",
    "x y",
    "1 + 2 ?",
    ".5 <> a.b",
    "1 & 2 + 3",
    "",
    "sin(2 * pi * x) * depth",
};

// The printed tree of text, or "-" when it has none.
std::string Parsed(const char* text)
{
    const CFormulaSyntaxTree tree(text);
    // A bare "-" cannot be mistaken for a printed tree, since an operator prints in parentheses
    // with its operands.
    return tree.IsValid() ? Print(tree.GetRoot()) : "-";
}

// The same, parsed while another tree lives on the thread, so that the parse
// cannot reuse the thread's recognizers.
std::string ParsedAfresh(const char* text)
{
    // Must be built before the text is parsed and stay alive during the parse. It is destroyed
    // only after the result string has been made.
    const CFormulaSyntaxTree other("1");
    return Parsed(text);
}

TEST(FormulaRecognizerReuse, ParsesEveryTextAsAFreshSetWould)
{
    // Repeating the list lets its last text be followed by the first, and gives each text a set
    // that has already met all the others.
    for (int round = 0; round < 3; ++round)
    {
        for (const char* text : kMixedTexts)
        {
            EXPECT_EQ(Parsed(text), ParsedAfresh(text)) << text;
        }
    }
    // A set worn by a failed tree of thousands of nodes is replaced.
    EXPECT_FALSE(CFormulaSyntaxTree(("1" + RepeatText("+1", 20000)).c_str()).IsValid());
    // The check after the failed giant formula: the next parse on this thread must work as usual.
    EXPECT_EQ(Parsed("a + b"), "(+ (PARAM a) (PARAM b))");
}

// A random formula whose tree is at most depth levels of operators and calls.
std::string RandomFormula(std::mt19937& random, int depth)
{
    // Each nested part gets one level less, which is what ends the recursion.
    const auto next = [&random, depth] { return RandomFormula(random, depth - 1); };
    static const char* const operators[] = {" + ", " - ", " * ", " ^ ", " <= ", " and ", " <> "};
    // At depth 0 only the four leaves can be drawn; above it, calls and operators as well.
    switch (std::uniform_int_distribution<int>(0, depth > 0 ? 8 : 3)(random))
    {
    case 0:
        return "x";
    case 1:
        return "12";
    case 2:
        return ".5";
    case 3:
        return "true";
    case 4:
        return "(" + next() + ")";
    case 5:
        // The operand is put in parentheses because it may itself start with a minus, and two
        // prefixes in a row do not parse.
        return "-(" + next() + ")";
    case 6:
        return "sin(" + next() + ")";
    case 7:
        return "if(" + next() + ", " + next() + ", " + next() + ")";
    default:
        // C++ does not fix the order in which the two operands draw from the generator, so the
        // same seed may give other formulas with another compiler.
        return next() +
               operators[std::uniform_int_distribution<std::size_t>(0, std::size(operators) - 1)(random)] +
               next();
    }
}

TEST(FormulaRecognizerReuse, ParsesRandomTextsAsAFreshSetWould)
{
    // Half the formulas are spoilt by a character that fails the lexer or the
    // parser, so that sets recover from errors of every kind before the next.
    const char* const spoilers[] = {"?", "&", "5.", "'", "#", ",", ")", "(", "--", "x y"};
    std::mt19937 random(20261214);
    int valid = 0;
    for (int i = 0; i < 400; ++i)
    {
        std::string text = RandomFormula(random, 4);
        if (random() % 2 == 0)
        {
            // The position may equal the length, which appends the spoiler at the end.
            const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size())(random);
            text.insert(
                at, spoilers[std::uniform_int_distribution<std::size_t>(0, std::size(spoilers) - 1)(random)]);
        }
        const std::string parsed = Parsed(text.c_str());
        EXPECT_EQ(parsed, ParsedAfresh(text.c_str())) << text;
        valid += parsed != "-" ? 1 : 0;
    }
    // About 200 of the 400 formulas stay unspoilt, and a spoilt one can still parse: "5." put
    // before 12 makes 5.12. The wide bounds only make sure that both outcomes occur often.
    EXPECT_GT(valid, 100);
    EXPECT_LT(valid, 300);
}

TEST(FormulaRecognizerReuse, KeepsTreesThatLiveTogetherApart)
{
    const auto first = std::make_unique<CFormulaSyntaxTree>("a + 1");
    const auto second = std::make_unique<CFormulaSyntaxTree>("f(b)");
    CFormulaSyntaxTree third("c");
    // Printing waits until all three trees exist, so a later parse that overwrote the nodes of an
    // earlier one would show.
    EXPECT_EQ(Print(first->GetRoot()), "(+ (PARAM a) 1)");
    EXPECT_EQ(Print(second->GetRoot()), "(f (PARAM b))");
    EXPECT_EQ(Print(third.GetRoot()), "(PARAM c)");
}

TEST(FormulaRecognizerReuse, GivesEveryThreadItsOwnSet)
{
    std::vector<std::string> expected;
    for (const char* text : kMixedTexts)
    {
        // Filled before any thread starts and only read afterwards, so the threads can share it
        // without a lock.
        expected.push_back(Parsed(text));
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        // The expected texts are captured by reference and must outlive the threads; t is copied
        // because the loop goes on changing it.
        threads.emplace_back(
            [&expected, t]
            {
                for (int round = 0; round < 20; ++round)
                {
                    for (std::size_t i = 0; i < std::size(kMixedTexts); ++i)
                    {
                        // Shifts the start by five texts for each thread. With 20 texts the four
                        // threads begin at 0, 5, 10 and 15, so they tend to parse different texts
                        // at the same time.
                        const std::size_t k = (i + static_cast<std::size_t>(t) * 5) % std::size(kMixedTexts);
                        EXPECT_EQ(Parsed(kMixedTexts[k]), expected[k]);
                    }
                }
            });
    }
    for (std::thread& thread : threads)
    {
        // Needed before the vectors go out of scope: the threads still read the expected texts,
        // and destroying a thread that was not joined ends the program.
        thread.join();
    }
}
} // namespace
