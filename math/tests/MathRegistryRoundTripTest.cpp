/*
 * Checks the registry and XML storage for math classes that hold data or other functions, such as
 * lookup tables, operations, compositions and proxies. Three lists, one for each interface, pair a
 * class GUID with a maker that builds a filled sample. The first test creates an object for each
 * row from its GUIDs and tries lookups that must fail. The second sends each sample through
 * ThroughXml and compares the values of both objects at fixed points. The last one looks at what a
 * few classes do when the registry has just made them and nothing has been set.
 */
#include "math/CBinaryFunctionComposition.h"
#include "math/CBinaryFunctionProxy.h"
#include "math/CBinaryFunctionsCombination.h"
#include "math/CConstant.h"
#include "math/CConstantComposition.h"
#include "math/CConstantFunction.h"
#include "math/CConstantsCombination.h"
#include "math/CFunctionProxy.h"
#include "math/CFunctionsCombination.h"
#include "math/CFunctionsComposition.h"
#include "math/SharedFunctions.h"
#include "math/TCircularLUTFunction.h"
#include "math/TDeprecatedCircularLUTFunction.h"
#include "math/TFunctionsOperation.h"
#include "math/TLUTFunction.h"
#include "math/tests/MathTestStreams.h"

#include "foundation/runtime/ClassRegistry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Orvik::Math;
using Orvik::Runtime::CreateRegisteredObject;
using Orvik::Runtime::IsClassRegistered;
using Orvik::Runtime::TTypeIdentity;

// One registered class of interface I: its class GUID and a maker of an
// instance that holds data of its own.
template <class I> struct CRegisteredClass
{
    const char* classId;
    // Returns a new object on each call, which the caller must take over.
    std::function<I*()> makeSample;
};

// A template so that &Curve<T> matches the value type of the table, float or double. The curve
// bends, so its values are not those of a straight line: at x = 1 it is 0.5 + sin(3), about 0.641.
template <class T> T Curve(T x)
{
    return x * x * T(0.5) + std::sin(T(3) * x);
}

// One maker serves table classes with different sets of methods. The type of function depends on
// F, so a requires expression naming a method that F lacks is simply false and its block is
// dropped, where a direct call would not compile.
template <class F> CRegisteredClass<IFunction> Table()
{
    return {TTypeIdentity<F>::Id,
            []() -> IFunction*
            {
                using T = typename F::ValueType;
                auto* function = new F(9, &Curve<T>, T(-0.25), T(1.25));
                if constexpr (requires { function->SetWindow(2, 1, 6); })
                {
                    // The window is part of the sample's data, so a refused call is reported here
                    // and not left to weaken the round trip unseen.
                    EXPECT_TRUE(function->SetWindow(2, 1, 6));
                }
                if constexpr (requires { function->SetOffsetValue(0.25f); })
                {
                    function->SetOffsetValue(0.25f);
                }
                return function;
            }};
}

template <class F> CRegisteredClass<IFunction> Operation()
{
    return {TTypeIdentity<F>::Id,
            []() -> IFunction*
            {
                // Indices 0 and 2 are given a function and index 1 is not, so the round trip also
                // covers an operation with a position that was never set.
                auto* operation = new F(3, true);
                operation->SetFunction(0, new CConstantFunction(2));
                // The accessor returns a shared instance, so the operation is handed a clone and
                // not the instance itself.
                operation->SetFunction(2, GetSquareFunction().Clone());
                return operation;
            }};
}

// T supplies the GUID alone, and the compiler does not compare it with what make returns. A
// mismatch shows up in ExpectRoundTripThroughXml, which compares GetTypeId of the read object with
// the row. The std::function parameter lets a lambda return a pointer to the derived class.
template <class T> CRegisteredClass<IFunction> FunctionRow(std::function<IFunction*()> make)
{
    return {TTypeIdentity<T>::Id, std::move(make)};
}

const std::vector<CRegisteredClass<IFunction>>& FunctionClasses()
{
    // Built on the first call and then shared by the tests. It holds 18 rows: 11 tables, 4
    // operations and 3 classes that wrap other functions. The samples are not made here but on
    // each call of makeSample.
    static const std::vector<CRegisteredClass<IFunction>> rows = {
        Table<CFloatNearestLUTFunction>(),
        Table<CFloatLinearLUTFunction>(),
        Table<CFloatSplineLUTFunction>(),
        Table<CDoubleNearestLUTFunction>(),
        Table<CDoubleLinearLUTFunction>(),
        Table<CDoubleSplineLUTFunction>(),
        Table<CFloatNearestCircularLUTFunction>(),
        Table<CFloatLinearCircularLUTFunction>(),
        Table<CFloatSplineCircularLUTFunction>(),
        Table<CDoubleSplineCircularLUTFunction>(),
        Table<CFloatSplineDeprecatedCircularLUTFunction>(),
        Operation<CSumOperation>(),
        Operation<CProductOperation>(),
        Operation<CDifferenceOperation>(),
        Operation<CDivisionOperation>(),
        FunctionRow<CFunctionsCombination>(
            []
            {
                return new CFunctionsCombination(GetSquareFunction().Clone(), new CConstantFunction(0.5),
                                                 GetDifferenceBinaryFunction().Clone(), true);
            }),
        FunctionRow<CFunctionsComposition>(
            []
            {
                auto* composition = new CFunctionsComposition(3, true);
                // A filled table goes inside the composition, so reading it back means recreating
                // a nested object that has data of its own. Index 1 is left unset, as in
                // Operation.
                composition->SetFunction(0, Table<CDoubleSplineLUTFunction>().makeSample());
                composition->SetFunction(2, GetNegateFunction().Clone());
                return composition;
            }),
        FunctionRow<CFunctionProxy>(
            [] { return new CFunctionProxy(Table<CFloatLinearLUTFunction>().makeSample(), true); }),
    };
    return rows;
}

const std::vector<CRegisteredClass<IBinaryFunction>>& BinaryFunctionClasses()
{
    static const std::vector<CRegisteredClass<IBinaryFunction>> rows = {
        {TTypeIdentity<CBinaryFunctionsCombination>::Id,
         []
         {
             return new CBinaryFunctionsCombination(GetXBinaryFunction().Clone(),
                                                    GetYBinaryFunction().Clone(),
                                                    GetPowerBinaryFunction().Clone(), true);
         }},
        {TTypeIdentity<CBinaryFunctionComposition>::Id,
         []
         {
             return new CBinaryFunctionComposition(GetSquareFunction().Clone(),
                                                   GetSumBinaryFunction().Clone(), true);
         }},
        {TTypeIdentity<CBinaryFunctionProxy>::Id,
         [] { return new CBinaryFunctionProxy(GetMaxBinaryFunction().Clone(), true); }},
    };
    return rows;
}

const std::vector<CRegisteredClass<IConstant>>& ConstantClasses()
{
    static const std::vector<CRegisteredClass<IConstant>> rows = {
        {TTypeIdentity<CConstantsCombination>::Id,
         []
         {
             return new CConstantsCombination(new CConstant(2), new CConstant(5),
                                              GetProductBinaryFunction().Clone(), true);
         }},
        {TTypeIdentity<CConstantComposition>::Id,
         [] { return new CConstantComposition(GetSquareFunction().Clone(), new CConstant(3), true); }},
    };
    return rows;
}

std::vector<double> RoundTripValues(const IFunction& function)
{
    std::vector<double> values;
    // Table passes -0.25 and 1.25 as its limits. The points include both limits, values between
    // them, and -1.0 and 2.0 beyond them, so behaviour outside the limits is compared too.
    for (const double x : {-1.0, -0.25, 0.0, 0.1, 0.3, 0.5, 0.77, 1.0, 1.25, 2.0})
    {
        values.push_back(function.Evaluate(x));
    }
    return values;
}

std::vector<double> RoundTripValues(const IBinaryFunction& function)
{
    std::vector<double> values;
    // Gives 4 * 3 = 12 values. The y values are whole numbers because a negative x raised to a
    // fraction is NaN, and NaN would fail the comparison of the two vectors even if both objects
    // agreed.
    for (const double x : {-1.0, 0.0, 0.5, 2.0})
    {
        for (const double y : {0.0, 1.0, 3.0})
        {
            values.push_back(function.Evaluate(x, y));
        }
    }
    return values;
}

std::vector<double> RoundTripValues(const IConstant& constant)
{
    return {constant.GetValue()};
}

// Swaps the case of letters and leaves digits, braces and hyphens as they are: "13CD-42b1" becomes
// "13cd-42B1". The casts to unsigned char are needed because the character functions are undefined
// for negative values other than EOF.
std::string ToggledCase(const char* text)
{
    std::string toggled(text);
    for (char& c : toggled)
    {
        c = std::isupper(static_cast<unsigned char>(c))
                ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return toggled;
}

template <class I> void ExpectCreatedByItsGuidPair(const CRegisteredClass<I>& row)
{
    const char* interfaceId = TTypeIdentity<I>::Id;
    const char* otherInterface = std::string(interfaceId) == TTypeIdentity<IConstant>::Id
                                     ? TTypeIdentity<IFunction>::Id
                                     : TTypeIdentity<IConstant>::Id;
    EXPECT_TRUE(IsClassRegistered(row.classId, interfaceId));
    const std::unique_ptr<I> created(static_cast<I*>(CreateRegisteredObject(row.classId, interfaceId)));
    // Must stop here on null, since the next check calls a method on the object.
    ASSERT_NE(created, nullptr);
    EXPECT_STREQ(created->GetTypeId(), row.classId);
    // GUIDs are matched with their exact case, so the toggled text must find nothing. Neither this
    // lookup nor the next is expected to return an object, so no result is kept for deletion.
    EXPECT_EQ(CreateRegisteredObject(ToggledCase(row.classId).c_str(), interfaceId), nullptr);
    EXPECT_EQ(CreateRegisteredObject(row.classId, otherInterface), nullptr);
}

template <class I> void ExpectRoundTripThroughXml(const CRegisteredClass<I>& row)
{
    // Takes over the new object from the maker. It has to live until the last line, where its
    // values are the expected ones.
    const std::unique_ptr<I> sample(row.makeSample());
    const std::unique_ptr<I> read = Orvik::Math::Testing::ThroughXml<I>(*sample);
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->GetTypeId(), row.classId);
    // Compares the doubles exactly, with no tolerance, so the numbers in the XML text must be
    // precise enough to reproduce the same results.
    EXPECT_EQ(RoundTripValues(*read), RoundTripValues(*sample));
}

TEST(MathRegistry, CreatesEveryClassByItsGuidPair)
{
    for (const auto& row : FunctionClasses())
    {
        // The checks in the helper do not print the class, so the trace adds its GUID to any
        // failure. It lasts for one pass of the loop.
        SCOPED_TRACE(row.classId);
        ExpectCreatedByItsGuidPair(row);
    }
    for (const auto& row : BinaryFunctionClasses())
    {
        SCOPED_TRACE(row.classId);
        ExpectCreatedByItsGuidPair(row);
    }
    for (const auto& row : ConstantClasses())
    {
        SCOPED_TRACE(row.classId);
        ExpectCreatedByItsGuidPair(row);
    }
}

TEST(MathRegistry, RoundTripsEveryClassThroughAnXmlDataObject)
{
    // Three loops are needed because the row type, and with it the helper that is instantiated,
    // differs by interface.
    for (const auto& row : FunctionClasses())
    {
        SCOPED_TRACE(row.classId);
        ExpectRoundTripThroughXml(row);
    }
    for (const auto& row : BinaryFunctionClasses())
    {
        SCOPED_TRACE(row.classId);
        ExpectRoundTripThroughXml(row);
    }
    for (const auto& row : ConstantClasses())
    {
        SCOPED_TRACE(row.classId);
        ExpectRoundTripThroughXml(row);
    }
}

TEST(MathRegistry, MakesEmptyOperationsAndDefaultMembers)
{
    const std::unique_ptr<IFunction> sum(static_cast<IFunction*>(
        CreateRegisteredObject(TTypeIdentity<CSumOperation>::Id, TTypeIdentity<IFunction>::Id)));
    ASSERT_NE(sum, nullptr);
    // The cast to a reference throws std::bad_cast if the registry made some other class. A sum
    // without members counts 0 and evaluates to 0.0 whatever the argument 5.0 would have added.
    EXPECT_EQ(dynamic_cast<const CSumOperation&>(*sum).GetCount(), 0);
    EXPECT_EQ(sum->Evaluate(5.0), 0.0);
    const std::unique_ptr<IFunction> proxy(static_cast<IFunction*>(
        CreateRegisteredObject(TTypeIdentity<CFunctionProxy>::Id, TTypeIdentity<IFunction>::Id)));
    // A proxy that was given no function hands its argument back, so 5.0 gives 5.0.
    EXPECT_EQ(proxy->Evaluate(5.0), 5.0);
    const std::unique_ptr<IConstant> constant(static_cast<IConstant*>(
        CreateRegisteredObject(TTypeIdentity<CConstantsCombination>::Id, TTypeIdentity<IConstant>::Id)));
    // Nothing has been set on the combination, and it must still be able to answer, with 0.0.
    EXPECT_EQ(constant->GetValue(), 0.0);
}
} // namespace
