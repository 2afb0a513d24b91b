/*
 * Checks the builders that turn formula text into trees of constants, functions of one variable
 * and functions of two. The first tests cover values, refused texts, node classes and the binding
 * of free names through the parametrized builders. The limit tests generate formulas at and just
 * past the allowed nesting, depth and length; those at the limit are built, cloned and evaluated
 * on a thread with a small stack. The last part stores trees below extra document levels in three
 * XML layouts, and checks that trees of the greatest depth fail to save.
 */
#include "math/FormulaBuilders.h"
#include "math/SharedFunctions.h"
#include "math/TFormulaKind.h"
#include "math/TParametrizedFunctionFormulaBuilder.h"
#include "math/formula/CFormulaSyntaxTree.h"
#include "math/tests/MathTestStreams.h"

#include "foundation/serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
using namespace Orvik::Math;
using Orvik::Containers::IConstValueIterator;
using Orvik::Math::Testing::CWriter;
using Orvik::Serialization::CTypeSerializer;
using Orvik::Serialization::CXmlDataObject;
using Orvik::Serialization::EXmlLayout;
using Orvik::Serialization::IDeSerialize;
using Orvik::Serialization::IReadDataStream;
using Orvik::Serialization::IWriteDataStream;
using Orvik::Serialization::TRuntimeDeSerializer;

// Written to the precision of a double, so that results can be compared with it exactly.
constexpr double kPi = 3.141592653589793;

std::string Repeat(const std::string& part, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        text += part;
    }
    return text;
}

// Takes over the iterator and deletes it. The set makes the comparison independent of the order in
// which the names come.
std::set<std::string> Names(IConstValueIterator<const char*>* iterator)
{
    const std::unique_ptr<IConstValueIterator<const char*>> owned(iterator);
    std::set<std::string> names;
    for (owned->Reset(); !owned->IsDone(); owned->Next())
    {
        names.insert(owned->GetValue());
    }
    return names;
}

struct SConstantCase
{
    const char* text;
    double value;
};

class ConstantFormula : public testing::TestWithParam<SConstantCase>
{
};

TEST_P(ConstantFormula, EvaluatesToItsValue)
{
    const std::unique_ptr<IConstant> constant(BuildConstantFromFormula(GetParam().text));
    ASSERT_NE(constant, nullptr);
    EXPECT_DOUBLE_EQ(constant->GetValue(), GetParam().value);
}

// Powers group from the left and the sign binds tighter: 2^3^2 is (2^3)^2 = 64, not 512, and -2^2
// is (-2)^2 = 4. Likewise 7 % 4 * 2 / 8 is 3 * 2 / 8 = 0.75. Any nonzero condition counts as true,
// the root of a negative number is 0, and bitvalue counts bits from 0: 6 is binary 110, so bit 1
// is set, while in 5, binary 101, it is clear.
INSTANTIATE_TEST_SUITE_P(
    Texts, ConstantFormula,
    testing::Values(SConstantCase{"1 + 2", 3}, SConstantCase{"-pi", -kPi}, SConstantCase{"true", 1},
                    SConstantCase{"false", 0}, SConstantCase{"min(3, 4)", 3},
                    SConstantCase{"max(-1, -2)", -1}, SConstantCase{"sqrt(-4)", 0},
                    SConstantCase{"if(0, 1, 2)", 2}, SConstantCase{"if(-1, 1, 2)", 1},
                    SConstantCase{"2 ^ 10", 1024}, SConstantCase{"2^3^2", 64}, SConstantCase{"-2^2", 4},
                    SConstantCase{"1 - 2 - 3", -4}, SConstantCase{"7 % 4 * 2 / 8", 0.75},
                    SConstantCase{"2 * pi", 2 * kPi}, SConstantCase{".5 + 1.25", 1.75},
                    SConstantCase{"1 < 2", 1}, SConstantCase{"2 <= 1", 0}, SConstantCase{"2 > 1", 1},
                    SConstantCase{"1 >= 2", 0}, SConstantCase{"1 = 1", 1}, SConstantCase{"1 == 2", 0},
                    SConstantCase{"1 <> 2", 1}, SConstantCase{"1 != 1", 0}, SConstantCase{"1 and 0", 0},
                    SConstantCase{"1 && 2", 1}, SConstantCase{"0 or 1", 1}, SConstantCase{"0 || 0", 0},
                    SConstantCase{"not 0", 1}, SConstantCase{"!(1 > 0)", 0},
                    SConstantCase{"bitvalue(6, 1)", 1}, SConstantCase{"bitvalue(5, 1)", 0},
                    SConstantCase{"exp(0) + log(1)", 1}, SConstantCase{"cos(0) + sin(0) + tan(0)", 1},
                    SConstantCase{"cosh(0) + sinh(0) + tanh(0)", 1},
                    SConstantCase{"floor(1.5) + ceil(1.2) + abs(-3)", 6}, SConstantCase{"round(2.4)", 2}));

class InvalidFormula : public testing::TestWithParam<const char*>
{
};

// The parametrized builders accept unknown names, so a text that they refuse as well is wrong in
// its form and not merely in its names. Each result goes into a unique_ptr, so a tree built by
// mistake is still deleted.
TEST_P(InvalidFormula, BuildsNothing)
{
    const char* text = GetParam();
    EXPECT_EQ(std::unique_ptr<IConstant>(BuildConstantFromFormula(text)), nullptr);
    EXPECT_EQ(std::unique_ptr<IFunction>(BuildFunctionFromFormula(text, "x")), nullptr);
    EXPECT_EQ(std::unique_ptr<TIParametrizedFunction<IConstant>>(BuildParametrizedConstantFromFormula(text)),
              nullptr);
    EXPECT_EQ(
        std::unique_ptr<TIParametrizedFunction<IFunction>>(BuildParametrizedFunctionFromFormula(text, "x")),
        nullptr);
    EXPECT_EQ(std::unique_ptr<TIParametrizedFunction<IBinaryFunction>>(
                  BuildParametrizedBinaryFunctionFromFormula(text, "x", "y")),
              nullptr);
}

// An unknown name may be called with one or two arguments only, which rules out f() and foo(1, 2,
// 3). If is such an unknown name, since names are case-sensitive. A number needs digits after its
// point, although .5 is accepted, and texts and dates have no numeric value.
INSTANTIATE_TEST_SUITE_P(Texts, InvalidFormula,
                         testing::Values(nullptr, "", "(x", "x y", "1 & 2 + 3", "a & b", "1+2;", "5.",
                                         "foo(1, 2, 3)", "If(1, 2, 3)", "sin(1, 2, 3)", "f()",
                                         "f(1, 2, 3, 4)", "'text'", "#2020-01-01#", "sqrt('a')", "1 + #d#"));

TEST(PlainFormulaNames, AreOnlyPiAndTheLibrarysWithTheirArgumentCounts)
{
    // The spellings differ from the known names only in case, or the names are unknown, or a
    // library function gets the wrong number of arguments. Without parameters there is nothing to
    // bind an unknown name to.
    for (const char* text :
         {"Sin(1)", "x", "PI", "True + 0", "foo(1)", "gain", "min(1)", "sin(1, 2)", "if(1, 2)"})
    {
        EXPECT_EQ(std::unique_ptr<IConstant>(BuildConstantFromFormula(text)), nullptr) << text;
    }
}

template <class T> std::string TypeOf(T* built)
{
    const std::unique_ptr<T> owned(built);
    // A failed build gives "null", so the comparison reports a mismatch instead of using a null
    // pointer. The id is copied into the string before the object is deleted.
    return owned != nullptr ? owned->GetTypeId() : "null";
}

template <class C> std::string Id()
{
    return Orvik::Runtime::TTypeIdentity<C>::Id;
}

// The stored form names these classes, so that a reader recreates the tree.
TEST(FormulaTrees, AreMadeOfTheClassesOfTheirKind)
{
    EXPECT_EQ(TypeOf(BuildConstantFromFormula("2")), Id<CConstant>());
    // The operation stays in the tree and is not folded into a single constant 3. Two operands
    // make a combination, one operand makes a composition, and if has a class of its own.
    EXPECT_EQ(TypeOf(BuildConstantFromFormula("1 + 2")), Id<CConstantsCombination>());
    EXPECT_EQ(TypeOf(BuildConstantFromFormula("-pi")), Id<CConstantComposition>());
    EXPECT_EQ(TypeOf(BuildConstantFromFormula("if(1, 2, 3)")), Id<CConstantsIf>());
    EXPECT_EQ(TypeOf(BuildFunctionFromFormula("2", "x")), Id<CConstantFunction>());
    EXPECT_EQ(TypeOf(BuildFunctionFromFormula("x + 1", "x")), Id<CFunctionsCombination>());
    EXPECT_EQ(TypeOf(BuildFunctionFromFormula("sin(x)", "x")), Id<CFunctionsComposition>());
    EXPECT_EQ(TypeOf(BuildFunctionFromFormula("if(x, 2, 3)", "x")), Id<CFunctionsIf>());
    // The surface builder returns a parametrized wrapper, so the class that matters is that of the
    // function inside it.
    const auto surface = [](const char* text)
    {
        const std::unique_ptr<TIParametrizedFunction<IBinaryFunction>> built(
            BuildParametrizedBinaryFunctionFromFormula(text, "x", "y"));
        return built != nullptr ? std::string(built->GetFunction()->GetTypeId()) : "null";
    };
    EXPECT_EQ(surface("2"), Id<CConstantBinaryFunction>());
    EXPECT_EQ(surface("x + y"), Id<CBinaryFunctionsCombination>());
    EXPECT_EQ(surface("-y"), Id<CBinaryFunctionComposition>());
    EXPECT_EQ(surface("if(x, y, 3)"), Id<CBinaryFunctionsIf>());
    // A call of an unknown name with two arguments has the same class as a binary operator; the
    // function to be bound takes the operator's place.
    EXPECT_EQ(surface("mix(x, y)"), Id<CBinaryFunctionsCombination>());
}

TEST(FunctionFormula, MakesTheVariableTheIdentity)
{
    const std::unique_ptr<IFunction> identity(BuildFunctionFromFormula("t", "t"));
    ASSERT_NE(identity, nullptr);
    EXPECT_STREQ(identity->GetTypeId(), GetIdentityFunction().GetTypeId());
    // The caller deletes the result, so it must be a separate object and not the shared instance.
    EXPECT_NE(identity.get(), &GetIdentityFunction());
    EXPECT_EQ(std::unique_ptr<IFunction>(BuildFunctionFromFormula("x", "t")), nullptr);
    // Without a variable name, x is just an unknown name, which the plain builder refuses.
    EXPECT_EQ(std::unique_ptr<IFunction>(BuildFunctionFromFormula("x", nullptr)), nullptr);
    // The built-in constant wins over a variable of the same name: the result is pi, not the
    // argument 1.
    EXPECT_EQ(std::unique_ptr<IFunction>(BuildFunctionFromFormula("pi", "pi"))->Evaluate(1.0), kPi);
}

struct SFunctionCase
{
    const char* text;
    double x;
    double value;
};

class FunctionFormula : public testing::TestWithParam<SFunctionCase>
{
};

TEST_P(FunctionFormula, EvaluatesAtTheSamplePoint)
{
    const std::unique_ptr<IFunction> function(BuildFunctionFromFormula(GetParam().text, "t"));
    ASSERT_NE(function, nullptr);
    EXPECT_DOUBLE_EQ(function->Evaluate(GetParam().x), GetParam().value);
}

// The grouping rules hold for variables too: at t = 3, -t^2 is (-3)^2 = 9 and 2^t^2 is (2^3)^2 =
// 64. The if formula is evaluated on both sides of 0, so that each branch is taken once.
INSTANTIATE_TEST_SUITE_P(
    Texts, FunctionFormula,
    testing::Values(SFunctionCase{"t * t + 1", 3, 10}, SFunctionCase{"-t^2", 3, 9},
                    SFunctionCase{"2^t^2", 3, 64}, SFunctionCase{"if(t > 0, t, -t)", -2, 2},
                    SFunctionCase{"if(t > 0, t, -t)", 5, 5}, SFunctionCase{"sqrt(t) * 2", 16, 8},
                    SFunctionCase{"abs(sin(t))", -kPi / 2, 1}, SFunctionCase{"max(t, 1 - t)", 0.25, 0.75},
                    SFunctionCase{"not t", 0, 1}, SFunctionCase{"exp(log(t))", 5, 5},
                    SFunctionCase{"4", 123, 4}));

TEST(ParametrizedFunctionFormula, BindsAValueNameAtEveryOccurrence)
{
    const std::unique_ptr<TIParametrizedFunction<IFunction>> gain(
        BuildParametrizedFunctionFromFormula("gain * x", "x"));
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(Names(gain->GetParameterNames()), std::set<std::string>{"gain"});
    // A value name counts as 0 until it is set. Setting it afterwards changes the tree that is
    // already built, with no second parse.
    EXPECT_EQ(gain->GetFunction()->Evaluate(3), 0);
    EXPECT_TRUE(gain->SetParameter("gain", 2));
    EXPECT_EQ(gain->GetFunction()->Evaluate(3), 6);

    const std::unique_ptr<TIParametrizedFunction<IFunction>> linear(
        BuildParametrizedFunctionFromFormula("a * x + a", "x"));
    ASSERT_NE(linear, nullptr);
    // One call sets both occurrences, giving 2 * 3 + 2 = 8. The refused name A differs only in
    // case and leaves the value alone.
    EXPECT_TRUE(linear->SetParameter("a", 2));
    EXPECT_FALSE(linear->SetParameter("A", 5));
    EXPECT_EQ(linear->GetFunction()->Evaluate(3), 8);
}

TEST(ParametrizedFunctionFormula, BindsCalledNamesToFunctions)
{
    const std::unique_ptr<TIParametrizedFunction<IFunction>> function(
        BuildParametrizedFunctionFromFormula("shape(x) + shape(2 * x) + mix(x, 10)", "x"));
    ASSERT_NE(function, nullptr);
    // The number of arguments decides the kind: shape is called with one and becomes a function
    // parameter, mix is called with two and becomes a binary one.
    EXPECT_EQ(Names(function->GetFunctionParameterNames()), std::set<std::string>{"shape"});
    EXPECT_EQ(Names(function->GetBinaryFunctionParameterNames()), std::set<std::string>{"mix"});
    EXPECT_TRUE(function->SetFunctionParameter("shape", GetSquareFunction()));
    EXPECT_TRUE(function->SetBinaryFunctionParameter("mix", GetProductBinaryFunction()));
    // The terms are shape(3) = 9, shape(6) = 36 and mix(3, 10) = 30.
    EXPECT_EQ(function->GetFunction()->Evaluate(3), 9 + 36 + 30);
}

TEST(ParametrizedFunctionFormula, KeepsLibraryNamesAndSortsNamesByUse)
{
    const std::unique_ptr<TIParametrizedFunction<IFunction>> function(
        BuildParametrizedFunctionFromFormula("a + f(b) + h(a, 2) + sin(x) + max(x, 1)", "x"));
    ASSERT_NE(function, nullptr);
    // A name that is not called is a value, even inside a call, like b in f(b). The variable x and
    // the library names sin and max appear in none of the lists.
    EXPECT_EQ(Names(function->GetParameterNames()), (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(Names(function->GetFunctionParameterNames()), std::set<std::string>{"f"});
    EXPECT_EQ(Names(function->GetBinaryFunctionParameterNames()), std::set<std::string>{"h"});
    EXPECT_EQ(std::unique_ptr<TIParametrizedFunction<IFunction>>(
                  BuildParametrizedFunctionFromFormula("g(1, 2, 3)", "x")),
              nullptr);
}

TEST(ParametrizedConstantFormula, BindsValueNames)
{
    const std::unique_ptr<TIParametrizedFunction<IConstant>> constant(
        BuildParametrizedConstantFromFormula("gain * 2 > pi"));
    ASSERT_NE(constant, nullptr);
    // With gain still 0 the comparison 0 > pi gives 0; with gain at 2 it is 4 > pi, which gives 1.
    EXPECT_EQ(constant->GetFunction()->GetValue(), 0);
    EXPECT_TRUE(constant->SetParameter("gain", 2));
    EXPECT_EQ(constant->GetFunction()->GetValue(), 1);
}

TEST(ParametrizedFormulaBuilders, FillTheirTargetUnderTheirOwnNames)
{
    static_assert(std::is_base_of_v<CFunctionFormulaBuilder, CParametrizedFunctionFormulaBuilder>);
    static_assert(
        std::is_base_of_v<CBinaryFunctionFormulaBuilder, CParametrizedBinaryFunctionFormulaBuilder>);
    TParametrizedFunction<IFunction> curve;
    // The builder registers the names it meets in the target passed to it, while Parse returns the
    // tree, so the tree must go into that same target for the parameters to reach it. The builder
    // itself may be gone by then.
    curve.SetFunction(CParametrizedFunctionFormulaBuilder(curve, "t").Parse("gain * t"));
    ASSERT_NE(curve.GetFunction(), nullptr);
    EXPECT_TRUE(curve.SetParameter("gain", 2));
    EXPECT_EQ(curve.GetFunction()->Evaluate(3), 6);

    TParametrizedFunction<IBinaryFunction> surface;
    surface.SetFunction(CParametrizedBinaryFunctionFormulaBuilder(surface, "u", "v").Parse("mix(u, v) - v"));
    ASSERT_NE(surface.GetFunction(), nullptr);
    EXPECT_TRUE(surface.SetBinaryFunctionParameter("mix", GetProductBinaryFunction()));
    // mix(2, 5) - 5 is 10 - 5 = 5, so u is the first argument and v the second.
    EXPECT_EQ(surface.GetFunction()->Evaluate(2, 5), 5);
}

TEST(ParametrizedBinaryFunctionFormula, MakesTheNamesTheProjections)
{
    const std::unique_ptr<TIParametrizedFunction<IBinaryFunction>> maximum(
        BuildParametrizedBinaryFunctionFromFormula("max(x, y)", "x", "y"));
    ASSERT_NE(maximum, nullptr);
    EXPECT_EQ(maximum->GetFunction()->Evaluate(2, 5), 5);
    EXPECT_TRUE(Names(maximum->GetParameterNames()).empty());

    // With both names x, y is a value name.
    const std::unique_ptr<TIParametrizedFunction<IBinaryFunction>> same(
        BuildParametrizedBinaryFunctionFromFormula("x - y", "x", "x"));
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(Names(same->GetParameterNames()), std::set<std::string>{"y"});
    EXPECT_TRUE(same->SetParameter("y", 1));
    // When both arguments are named x, the first one is used: 5 - 1 = 4, where the second would
    // give 99.
    EXPECT_EQ(same->GetFunction()->Evaluate(5, 100), 4);
}

// Formulas that nest calls and parentheses nesting levels deep, of the shapes
// that cost the most stack to parse, build and evaluate.
std::vector<std::string> NestedFormulas(int nesting)
{
    // With nesting 2 the first text is sin(sin(x)). Each shape opens exactly as many parentheses
    // as the nesting says, and each repeats another construct: a library call, a bound call, a
    // sign, an if, a call with two arguments and bare parentheses.
    return {Repeat("sin(", nesting) + "x" + Repeat(")", nesting),
            Repeat("f(", nesting) + "x" + Repeat(")", nesting),
            Repeat("-(", nesting) + "x" + Repeat(")", nesting),
            Repeat("if(", nesting) + "x" + Repeat(", 1, 2)", nesting),
            Repeat("h(", nesting) + "x" + Repeat(", y)", nesting),
            Repeat("(", nesting) + "x" + Repeat(")", nesting)};
}

// Formulas whose trees are depth levels deep: a sum, and calls nested as
// deep as parentheses may be whose innermost argument is a chain. A name is
// two levels (a PARAM node over the name), so names stand where the chains
// are shallow.
std::vector<std::string> DeepFormulas(int depth)
{
    const int calls = kMaxFormulaNesting;
    // A chain of 4 terms is 2+2+2+x. It groups from the left, so the first number sits on level 4,
    // and in general the depth equals the number of terms. The x is joined last and stays near the
    // root, where its extra level does no harm.
    const auto chain = [](const std::string& operation, int terms)
    { return "2" + Repeat(operation + "2", terms - 2) + operation + "x"; };
    // Each "-sin(" is two levels, each "if(" one.
    return {chain("+", depth), Repeat("-sin(", calls) + chain("+", depth - 2 * calls) + Repeat(")", calls),
            Repeat("if(", calls) + chain("*", depth - calls) + Repeat(", 1, y)", calls)};
}

// A sum of 8192 terms nested in balanced halves, so that its tree is only as
// deep as the logarithm of its length (56 KiB), padded to length bytes.
std::string LongFormula(int length)
{
    // 8192 is 2^13, so every pass has an even number of terms, i + 1 stays in range and 13 passes
    // leave one. The names take 4 * 8192 characters and the 8191 pairs add 3 each, 57341 in all.
    std::vector<std::string> terms(8192, "gain");
    while (terms.size() > 1)
    {
        std::vector<std::string> pairs;
        for (std::size_t i = 0; i < terms.size(); i += 2)
        {
            pairs.push_back("(" + terms[i] + "+" + terms[i + 1] + ")");
        }
        terms = std::move(pairs);
    }
    // The length must be at least that of the sum, since the unsigned subtraction would otherwise
    // wrap to a huge count. The trailing spaces lengthen the text without changing its tree.
    return terms[0] + std::string(static_cast<std::size_t>(length) - terms[0].size(), ' ');
}

TEST(FormulaLimits, AreWideEnoughForOrdinaryFormulas)
{
    static_assert(kMaxFormulaDepth >= 200 && kMaxFormulaNesting >= 64 && kMaxFormulaLength >= 64 * 1024);
    // The sum has 200 terms, and with x = 1 each of them adds 1.
    EXPECT_EQ(std::unique_ptr<IFunction>(BuildFunctionFromFormula(("x" + Repeat("+1", 199)).c_str(), "x"))
                  ->Evaluate(1.0),
              200.0);
}

TEST(FormulaLimits, RefuseOverlongAndOverDeepFormulas)
{
    // These texts are one past a single limit, whether nesting, depth or length, so each limit has
    // to be enforced on its own.
    std::vector<std::string> texts = NestedFormulas(kMaxFormulaNesting + 1);
    for (const std::string& text : DeepFormulas(kMaxFormulaDepth + 1))
    {
        texts.push_back(text);
    }
    texts.push_back(LongFormula(kMaxFormulaLength + 1));
    // The next three go far beyond the limits. They have to be refused before the recursion they
    // would cause can use up the stack.
    texts.push_back("1" + Repeat("+1", 200000));
    texts.push_back(Repeat("(", 100000) + "1" + Repeat(")", 100000));
    texts.push_back(Repeat("sin(", kMaxFormulaLength) + "x" + Repeat(")", kMaxFormulaLength));
    for (const std::string& text : texts)
    {
        const char* formula = text.c_str();
        EXPECT_EQ(std::unique_ptr<IFunction>(BuildFunctionFromFormula(formula, "x")), nullptr) << formula;
        EXPECT_EQ(std::unique_ptr<TIParametrizedFunction<IBinaryFunction>>(
                      BuildParametrizedBinaryFunctionFromFormula(formula, "x", "y")),
                  nullptr)
            << formula;
    }
}

// The sanitizers' redzones and shadow bookkeeping make every frame several
// times larger, so their builds give the small stack the same headroom.
#ifndef __has_feature
#define __has_feature(feature) 0
#endif
#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
// AddressSanitizer builds get 4 * 256 KiB = 1 MiB, ThreadSanitizer builds 512 KiB. Either a
// predefined macro or __has_feature announces the sanitizer, depending on the compiler.
constexpr std::size_t kSanitizerStackFactor = 4;
#elif defined(__SANITIZE_THREAD__) || __has_feature(thread_sanitizer)
constexpr std::size_t kSanitizerStackFactor = 2;
#else
constexpr std::size_t kSanitizerStackFactor = 1;
#endif

// Runs work on a thread with a stack of 256 KiB (in an uninstrumented build).
void RunOnSmallStack(const std::function<void()>& work)
{
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, kSanitizerStackFactor * 256 * 1024), 0);
    pthread_t thread;
    // The lambda captures nothing, so it converts to the plain function pointer that
    // pthread_create expects; the work reaches it through the argument.
    const auto run = [](void* argument) -> void*
    {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)), 0);
    // The thread uses the caller's function object by address, so it must finish before this
    // function returns.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

template <class T> void ExpectBuildsAndEvaluates(const std::string& text, TIParametrizedFunction<T>* raw)
{
    const std::unique_ptr<TIParametrizedFunction<T>> built(raw);
    // On failure this leaves only the helper; the caller's loop goes on with the next formula.
    ASSERT_NE(built, nullptr) << text;
    const T& function = *built->GetFunction();
    // Cloning and destroying walk the tree as well, so they too have to manage with the small
    // stack when the tree is deep.
    const std::unique_ptr<T> clone(function.Clone());
    // The branches not chosen are dropped at compile time, so T needs only the evaluation method
    // of its own interface.
    if constexpr (std::is_same_v<T, IConstant>)
    {
        EXPECT_EQ(clone->GetValue(), function.GetValue());
    }
    else if constexpr (std::is_same_v<T, IFunction>)
    {
        EXPECT_EQ(clone->Evaluate(0.5), function.Evaluate(0.5));
    }
    else
    {
        EXPECT_EQ(clone->Evaluate(0.5, 0.25), function.Evaluate(0.5, 0.25));
    }
}

TEST(FormulaLimits, LetTheDeepestAndLongestFormulasBuildOnASmallStack)
{
    std::vector<std::string> texts = NestedFormulas(kMaxFormulaNesting);
    for (const std::string& text : DeepFormulas(kMaxFormulaDepth))
    {
        texts.push_back(text);
    }
    texts.push_back(LongFormula(kMaxFormulaLength));
    // The texts are prepared on the normal stack and borrowed by the thread, which is joined
    // before they go out of scope.
    RunOnSmallStack(
        [&texts]
        {
            for (const std::string& text : texts)
            {
                const char* formula = text.c_str();
                // Here x and y are ordinary value names, which is why the same texts also build as
                // constants.
                ExpectBuildsAndEvaluates(text, BuildParametrizedConstantFromFormula(formula));
                ExpectBuildsAndEvaluates(text, BuildParametrizedFunctionFromFormula(formula, "x"));
                ExpectBuildsAndEvaluates(text, BuildParametrizedBinaryFunctionFromFormula(formula, "x", "y"));
            }
        });
}
} // namespace

namespace
{
// Reads a nested object through a callback.
class CReader : public virtual IDeSerialize
{
public:
    // The callback's result becomes the result of DeSerialize, so a failure deep inside reaches
    // the outermost read.
    explicit CReader(std::function<bool(const IReadDataStream&)> read) : m_read(std::move(read)) {}
    bool DeSerialize(const IReadDataStream& stream) override { return m_read(stream); }

private:
    std::function<bool(const IReadDataStream&)> m_read;
};

// These three overloads give every interface one way to be evaluated, at fixed points, so the
// templates below need no case for each kind.
double Evaluate(const IConstant& function)
{
    return function.GetValue();
}

double Evaluate(const IFunction& function)
{
    return function.Evaluate(0.5);
}

double Evaluate(const IBinaryFunction& function)
{
    return function.Evaluate(0.5, 0.25);
}

// Stores the function as the typed value "value" below levels nested objects.
template <class I> bool WriteBelow(IWriteDataStream& stream, int levels, const I& function)
{
    // With levels = 2 the document holds level, level, value. Each recursion step writes one
    // object and passes on the result of the inner write, so a refusal at the bottom fails the
    // whole save.
    if (levels == 0)
    {
        return stream.WriteObject("value", CTypeSerializer(&function));
    }
    return stream.WriteObject(
        "level", CWriter([&](IWriteDataStream& inner) { return WriteBelow(inner, levels - 1, function); }));
}

template <class I> bool ReadBelow(const IReadDataStream& stream, int levels, I*& function)
{
    // Mirrors WriteBelow, so levels must be the same as for writing. The lambda borrows its
    // variables, which is fine because it runs within the ReadObject call.
    if (levels == 0)
    {
        // Gets the address of the caller's pointer, as the object is created while reading from
        // the type stored with it.
        TRuntimeDeSerializer<I> reader(&function);
        return stream.ReadObject("value", reader);
    }
    CReader reader([&](const IReadDataStream& inner) { return ReadBelow(inner, levels - 1, function); });
    return stream.ReadObject("level", reader);
}

// Stores the function in a document of that layout below levels objects,
// prints it, parses the text and reads the function back; null on failure.
template <class I> std::unique_ptr<I> ThroughXml(const I& function, EXmlLayout layout, int levels)
{
    CXmlDataObject document("Data", layout);
    if (!WriteBelow(document, levels, function))
    {
        return nullptr;
    }
    char* text = nullptr;
    document.ToText(text);
    // The text buffer belongs to the caller and is released as an array.
    const std::unique_ptr<char[]> printed(text);
    // Parsing uses a second document with the same layout, so nothing but the printed text carries
    // over from the first.
    CXmlDataObject parsed("Data", layout);
    I* read = nullptr;
    if (!parsed.Parse(printed.get()) || !ReadBelow(parsed, levels, read))
    {
        return nullptr;
    }
    return std::unique_ptr<I>(read);
}

// Some levels of the document belong to whoever stores the formula.
constexpr int kSpareLevels = 24;

// The function evaluates and stores in every XML layout below kSpareLevels
// objects, and reads back as a function of the same values.
template <class I, class Built> void ExpectStorable(const std::string& text, Built* raw)
{
    const std::unique_ptr<Built> built(raw);
    ASSERT_NE(built, nullptr) << text;
    const I& function = *built->GetFunction();
    for (EXmlLayout layout : {Orvik::Serialization::kXmlAttributes, Orvik::Serialization::kXmlElements,
                              Orvik::Serialization::kXmlTypedElements})
    {
        const std::unique_ptr<I> stored = ThroughXml<I>(function, layout, kSpareLevels);
        ASSERT_NE(stored, nullptr) << layout << " " << text;
        // An exact comparison, so the numbers in the tree must come through the text unchanged.
        EXPECT_EQ(Evaluate(*stored), Evaluate(function)) << text;
    }
}

// A tree too deep for the document fails the save, in every layout.
template <class I, class Built> void ExpectUnstorable(const std::string& text, Built* raw)
{
    const std::unique_ptr<Built> built(raw);
    ASSERT_NE(built, nullptr) << text;
    for (EXmlLayout layout : {Orvik::Serialization::kXmlAttributes, Orvik::Serialization::kXmlElements,
                              Orvik::Serialization::kXmlTypedElements})
    {
        CXmlDataObject document("Data", layout);
        // Even without outer levels the tree alone is too deep, so the refusal is due to the
        // formula and not to its surroundings.
        EXPECT_FALSE(WriteBelow(document, 0, *built->GetFunction())) << layout << " " << text;
    }
}

TEST(FormulaLimits, StoreFormulasOfOrdinaryDepthAndRefuseDeeperOnes)
{
    // A nesting of 22 has to fit into the document together with the 24 levels above it.
    for (const std::string& text : NestedFormulas(22))
    {
        const char* formula = text.c_str();
        ExpectStorable<IConstant>(text, BuildParametrizedConstantFromFormula(formula));
        ExpectStorable<IFunction>(text, BuildParametrizedFunctionFromFormula(formula, "x"));
        ExpectStorable<IBinaryFunction>(text, BuildParametrizedBinaryFunctionFromFormula(formula, "x", "y"));
    }
    // The builders accept more depth than a document can hold: these formulas are at the build
    // limit and still build, but cannot be stored.
    for (const std::string& text : DeepFormulas(kMaxFormulaDepth))
    {
        const char* formula = text.c_str();
        ExpectUnstorable<IConstant>(text, BuildParametrizedConstantFromFormula(formula));
        ExpectUnstorable<IFunction>(text, BuildParametrizedFunctionFromFormula(formula, "x"));
        ExpectUnstorable<IBinaryFunction>(text,
                                          BuildParametrizedBinaryFunctionFromFormula(formula, "x", "y"));
    }
}
} // namespace
