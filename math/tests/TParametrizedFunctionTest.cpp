/*
 * Checks a wrapper that holds a function tree and lets callers set named parameters inside it. A
 * builder creates placeholder leaves, registers each under a name and then hands over the tree
 * containing them; setting a name later reaches every placeholder registered for it. Values,
 * functions of one variable and functions of two variables are separate kinds with separate names.
 * The tree owns the placeholders and the registration merely refers to them, while a function
 * bound to a name is cloned once and shared by its placeholders.
 */
#include "math/TParametrizedFunction.h"
#include "math/CBinaryFunctionProxy.h"
#include "math/CBinaryFunctionsCombination.h"
#include "math/CConstant.h"
#include "math/CConstantBinaryFunction.h"
#include "math/CConstantFunction.h"
#include "math/CConstantsCombination.h"
#include "math/CFunctionProxy.h"
#include "math/CFunctionsCombination.h"
#include "math/CFunctionsComposition.h"
#include "math/SharedFunctions.h"
#include "math/tests/CountedFunction.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace
{
using namespace Orvik::Math;
using Orvik::Containers::IConstValueIterator;
using Orvik::Math::Testing::CCountedFunction;

// Takes ownership of the iterator and collects its names. Reset must come before the first IsDone,
// since a new iterator reports that it is done. The insert check fails if a name is listed twice,
// which a plain set would hide.
std::set<std::string> ParameterNames(IConstValueIterator<const char*>* iterator)
{
    const std::unique_ptr<IConstValueIterator<const char*>> owned(iterator);
    std::set<std::string> names;
    for (owned->Reset(); !owned->IsDone(); owned->Next())
    {
        EXPECT_TRUE(names.insert(owned->GetValue()).second);
    }
    return names;
}

// a * x + a, as a builder makes it: one placeholder per occurrence of a.
std::unique_ptr<TParametrizedFunction<IFunction>> MakeLinear()
{
    auto function = std::make_unique<TParametrizedFunction<IFunction>>();
    auto* first = new CConstantFunction();
    auto* second = new CConstantFunction();
    EXPECT_TRUE(function->AddParameter("a", first));
    EXPECT_TRUE(function->AddParameter("a", second));
    // The combination deletes its members, so the shared identity and product are cloned here. The
    // placeholders are passed as they are, because the registered pointers must refer to the very
    // leaves in the tree.
    auto* product = new CFunctionsCombination(first, GetIdentityFunction().Clone(),
                                              GetProductBinaryFunction().Clone(), true);
    function->SetFunction(new CFunctionsCombination(product, second, GetSumBinaryFunction().Clone(), true));
    return function;
}

// f(x) + f(2 * x), with one proxy per occurrence of f.
std::unique_ptr<TParametrizedFunction<IFunction>> MakeTwoCalls()
{
    auto function = std::make_unique<TParametrizedFunction<IFunction>>();
    auto* first = new CFunctionProxy();
    auto* second = new CFunctionProxy();
    EXPECT_TRUE(function->AddFunctionParameter("f", first));
    EXPECT_TRUE(function->AddFunctionParameter("f", second));
    auto* doubled = new CFunctionsComposition(2, true);
    // Slot 0 runs first and feeds slot 1, so this branch computes f(2 * x) and not 2 * f(x). With
    // f as the square and x = 3 that is 36, where the other order would give 18.
    doubled->SetFunction(0, new CFunctionsCombination(new CConstantFunction(2), GetIdentityFunction().Clone(),
                                                      GetProductBinaryFunction().Clone(), true));
    doubled->SetFunction(1, second);
    function->SetFunction(new CFunctionsCombination(first, doubled, GetSumBinaryFunction().Clone(), true));
    return function;
}

TEST(ParametrizedFunctionValues, SetEveryOccurrenceOfTheName)
{
    const auto function = MakeLinear();
    // Unset placeholders hold 0, so the tree can be evaluated before any parameter is given.
    EXPECT_EQ(function->GetFunction()->Evaluate(3.0), 0.0);
    EXPECT_EQ(function->GetFunction()->Evaluate(-7.0), 0.0);
    EXPECT_TRUE(function->SetParameter("a", 2.0));
    // 2 * 3 + 2 = 8 needs both placeholders updated; reaching just the first would give 6. Setting
    // again overwrites, so -1 gives -3 - 1 = -4.
    EXPECT_EQ(function->GetFunction()->Evaluate(3.0), 8.0);
    EXPECT_TRUE(function->SetParameter("a", -1.0));
    EXPECT_EQ(function->GetFunction()->Evaluate(3.0), -4.0);
}

TEST(ParametrizedFunctionValues, RefuseUnknownNullAndOtherKindNames)
{
    const auto function = MakeLinear();
    ASSERT_TRUE(function->SetParameter("a", 2.0));
    const struct
    {
        // Names match exactly: a change of case or a trailing space makes another name. Null and
        // empty names are refused and not dereferenced or treated as a wildcard.
        const char* name;
    } cases[] = {{"A"}, {"a "}, {""}, {nullptr}, {"b"}};
    for (const auto& row : cases)
    {
        EXPECT_FALSE(function->SetParameter(row.name, 5.0)) << (row.name ? row.name : "(null)");
        EXPECT_FALSE(function->SetFunctionParameter(row.name, GetSquareFunction()));
        EXPECT_FALSE(function->SetBinaryFunctionParameter(row.name, GetSumBinaryFunction()));
    }
    // A value name is not a function name.
    EXPECT_FALSE(function->SetFunctionParameter("a", GetSquareFunction()));
    // Still 2 * 3 + 2, so the refused calls changed nothing in the tree.
    EXPECT_EQ(function->GetFunction()->Evaluate(3.0), 8.0);
}

TEST(ParametrizedFunctionValues, SetTheConstantOfEachKind)
{
    TParametrizedFunction<IConstant> constant;
    auto* leaf = new CConstant();
    ASSERT_TRUE(constant.AddParameter("gain", leaf));
    constant.SetFunction(
        new CConstantsCombination(leaf, new CConstant(1), GetSumBinaryFunction().Clone(), true));
    EXPECT_TRUE(constant.SetParameter("gain", 4.0));
    EXPECT_EQ(constant.GetFunction()->GetValue(), 5.0);

    TParametrizedFunction<IBinaryFunction> surface;
    auto* flat = new CConstantBinaryFunction();
    ASSERT_TRUE(surface.AddParameter("k", flat));
    // The placeholder can be the whole tree. It is then owned through SetFunction, and registering
    // it beforehand does not lead to a second deletion.
    surface.SetFunction(flat);
    EXPECT_TRUE(surface.SetParameter("k", 3.0));
    EXPECT_EQ(surface.GetFunction()->Evaluate(1.0, 2.0), 3.0);
}

TEST(ParametrizedFunctionRegistration, RefusesEmptyNamesAndMissingPlaceholders)
{
    // The placeholders are locals, which is possible because registration does not take ownership.
    // A refused call must also leave no trace, so the name lists stay empty and the function stays
    // null.
    TParametrizedFunction<IFunction> function;
    CConstantFunction constant;
    CFunctionProxy proxy;
    CBinaryFunctionProxy binaryProxy;
    EXPECT_FALSE(function.AddParameter("", &constant));
    EXPECT_FALSE(function.AddParameter(nullptr, &constant));
    EXPECT_FALSE(function.AddParameter("a", nullptr));
    EXPECT_FALSE(function.AddFunctionParameter("", &proxy));
    EXPECT_FALSE(function.AddBinaryFunctionParameter(nullptr, &binaryProxy));
    EXPECT_TRUE(ParameterNames(function.GetParameterNames()).empty());
    EXPECT_TRUE(ParameterNames(function.GetFunctionParameterNames()).empty());
    EXPECT_TRUE(ParameterNames(function.GetBinaryFunctionParameterNames()).empty());
    EXPECT_EQ(function.GetFunction(), nullptr);
}

TEST(ParametrizedFunctionFunctions, ShareOneCloneAmongTheOccurrences)
{
    // The counter is static and shared by the tests, so each one that reads it starts from zero.
    CCountedFunction::s_live = 0;
    {
        const CCountedFunction g(3.0);
        auto function = MakeTwoCalls();
        ASSERT_TRUE(function->SetFunctionParameter("f", g));
        // One instance is g and the other a single clone serving both proxies; a clone per proxy
        // would make three.
        EXPECT_EQ(CCountedFunction::s_live, 2);
        // f(2) + f(4) = 6 + 12 with a factor of 3.
        EXPECT_EQ(function->GetFunction()->Evaluate(2.0), 18.0);
        function.reset();
        // The shared clone is destroyed exactly once along with the wrapper, and g, which belongs
        // to the caller, stays alive.
        EXPECT_EQ(CCountedFunction::s_live, 1);
    }
    EXPECT_EQ(CCountedFunction::s_live, 0);
}

TEST(ParametrizedFunctionFunctions, ReplaceTheCloneWhenSetAgain)
{
    CCountedFunction::s_live = 0;
    auto function = MakeTwoCalls();
    // The argument is a temporary that dies at the end of the statement, so the wrapper must keep
    // its own clone rather than a reference.
    ASSERT_TRUE(function->SetFunctionParameter("f", CCountedFunction(1.0)));
    ASSERT_TRUE(function->SetFunctionParameter("f", CCountedFunction(5.0)));
    // Both temporaries and the first clone are gone. The remaining clone gives 5 * 1 + 5 * 2 = 15.
    EXPECT_EQ(CCountedFunction::s_live, 1);
    EXPECT_EQ(function->GetFunction()->Evaluate(1.0), 15.0);
    ASSERT_TRUE(function->SetFunctionParameter("f", GetSquareFunction()));
    // The square is not a counted type, so zero here means that replacing the binding released the
    // old clone. The tree now gives 9 + 36 = 45.
    EXPECT_EQ(CCountedFunction::s_live, 0);
    EXPECT_EQ(function->GetFunction()->Evaluate(3.0), 45.0);
}

TEST(ParametrizedFunctionFunctions, BindBinaryFunctionNames)
{
    TParametrizedFunction<IBinaryFunction> function;
    auto* first = new CBinaryFunctionProxy();
    auto* second = new CBinaryFunctionProxy();
    ASSERT_TRUE(function.AddBinaryFunctionParameter("h", first));
    ASSERT_TRUE(function.AddBinaryFunctionParameter("h", second));
    function.SetFunction(
        new CBinaryFunctionsCombination(first, second, GetSumBinaryFunction().Clone(), true));
    EXPECT_FALSE(function.SetBinaryFunctionParameter("H", GetProductBinaryFunction()));
    EXPECT_TRUE(function.SetBinaryFunctionParameter("h", GetProductBinaryFunction()));
    // Both proxies receive the product: 2 * 5 + 2 * 5 = 20. If one were missed, the sum could not
    // reach that value.
    EXPECT_EQ(function.GetFunction()->Evaluate(2.0, 5.0), 20.0);
}

TEST(ParametrizedFunctionNames, ListEachKindSeparately)
{
    // a + f(b) + h(a, 2): a twice as a value, b once, f and h once each.
    TParametrizedFunction<IFunction> function;
    CConstantFunction a1;
    CConstantFunction a2;
    CConstantFunction b;
    CFunctionProxy f;
    CBinaryFunctionProxy h;
    ASSERT_TRUE(function.AddParameter("a", &a1));
    ASSERT_TRUE(function.AddParameter("b", &b));
    ASSERT_TRUE(function.AddFunctionParameter("f", &f));
    ASSERT_TRUE(function.AddBinaryFunctionParameter("h", &h));
    // The second registration of a comes after other names on purpose, so merging duplicates
    // cannot depend on their being adjacent.
    ASSERT_TRUE(function.AddParameter("a", &a2));
    EXPECT_EQ(ParameterNames(function.GetParameterNames()), (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(ParameterNames(function.GetFunctionParameterNames()), (std::set<std::string>{"f"}));
    EXPECT_EQ(ParameterNames(function.GetBinaryFunctionParameterNames()), (std::set<std::string>{"h"}));

    const std::unique_ptr<IConstValueIterator<const char*>> fresh(function.GetParameterNames());
    // A fresh iterator starts in the finished state even though names exist; callers have to call
    // Reset before walking it.
    EXPECT_TRUE(fresh->IsDone());
}

TEST(ParametrizedFunctionNames, KeepOneNameInSeveralKindsApart)
{
    TParametrizedFunction<IFunction> function;
    auto* value = new CConstantFunction();
    auto* call = new CFunctionProxy();
    ASSERT_TRUE(function.AddParameter("g", value));
    ASSERT_TRUE(function.AddFunctionParameter("g", call));
    function.SetFunction(new CFunctionsCombination(value, call, GetSumBinaryFunction().Clone(), true));
    EXPECT_TRUE(function.SetParameter("g", 1.0));
    EXPECT_TRUE(function.SetFunctionParameter("g", GetSquareFunction()));
    // One name reaches two placeholders through different setters: the value g is 1 and the
    // function g is the square, so 1 + 9 = 10.
    EXPECT_EQ(function.GetFunction()->Evaluate(3.0), 10.0);
}

TEST(ParametrizedFunctionLifetime, ReplacesTheTreeOnSetFunction)
{
    CCountedFunction::s_live = 0;
    TParametrizedFunction<IFunction> function;
    function.SetFunction(new CCountedFunction(1.0));
    function.SetFunction(new CCountedFunction(2.0));
    // SetFunction deletes the tree it replaces, which leaves just the second function alive.
    EXPECT_EQ(CCountedFunction::s_live, 1);
    EXPECT_EQ(function.GetFunction()->Evaluate(1.0), 2.0);
}
} // namespace
