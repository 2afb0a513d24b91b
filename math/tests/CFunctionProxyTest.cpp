/*
 * Checks two proxies that forward evaluation to a function they either own or merely refer to, as
 * told by the flag passed along with the pointer. Without a function they fall back to a shared
 * default: identity for one variable, average for two. An expression that points at a proxy sees a
 * replaced function at once. Reading from a stream swaps the function or fills a private copy, so
 * shared defaults and borrowed functions keep their values.
 */
#include "math/CFunctionProxy.h"
#include "math/CBinaryFunctionProxy.h"
#include "math/CConstantFunction.h"
#include "math/CFunctionsCombination.h"
#include "math/SharedFunctions.h"
#include "math/tests/MathTestStreams.h"

#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/CTypeSerializer.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace Orvik::Math;
using Orvik::Math::Testing::CWriter;
using Orvik::Serialization::CMemDataObject;
using Orvik::Serialization::CTypeSerializer;
using Orvik::Serialization::IWriteDataStream;

TEST(FunctionProxy, HoldsTheSharedDefaultWithoutAFunction)
{
    const CFunctionProxy curve;
    const CBinaryFunctionProxy surface(nullptr, true);
    EXPECT_EQ(curve.Evaluate(3.5), 3.5);
    // With a null pointer the average answers: (2 + 5) / 2 = 3.5.
    EXPECT_EQ(surface.Evaluate(2.0, 5.0), 3.5);
    EXPECT_EQ(&curve.GetFunction(), &GetIdentityFunction());
    EXPECT_EQ(&surface.GetFunction(), &GetAverageFunction());
}

TEST(FunctionProxy, ChangesEveryExpressionThatHoldsIt)
{
    CFunctionProxy first;
    CFunctionProxy second;
    const CFunctionsCombination sum(&first, &second, &GetSumBinaryFunction(), false);
    EXPECT_EQ(sum.Evaluate(3.0), 6.0);
    IFunction* square = GetSquareFunction().Clone();
    // One clone serves both proxies: first owns it, second only refers to it, since two owners
    // would delete it twice. The sum goes from 3 + 3 to 9 + 9, and dropping the function from
    // second alone gives 9 + 3.
    first.SetFunction(square, true);
    second.SetFunction(square, false);
    EXPECT_EQ(sum.Evaluate(3.0), 18.0);
    second.SetFunction(nullptr, false);
    EXPECT_EQ(sum.Evaluate(3.0), 12.0);
}

TEST(FunctionProxy, CopiesItsFunction)
{
    auto source = std::make_unique<CFunctionProxy>(new CConstantFunction(4), true);
    const std::unique_ptr<IFunction> copy(source->Clone());
    // Destroying the source deletes its constant, so the copy can answer only from a clone of its
    // own.
    source.reset();
    EXPECT_EQ(copy->Evaluate(0.0), 4.0);
}

TEST(FunctionProxyRead, GivesTheSharedDefaultForANullOrMissingValue)
{
    CMemDataObject storedNull;
    storedNull.WriteObject("value", CTypeSerializer(nullptr));
    CFunctionProxy curve(new CConstantFunction(4), true);
    EXPECT_TRUE(curve.DeSerialize(storedNull));
    EXPECT_EQ(&curve.GetFunction(), &GetIdentityFunction());
    CBinaryFunctionProxy surface(GetProductBinaryFunction().Clone(), true);
    EXPECT_TRUE(surface.DeSerialize(storedNull));
    EXPECT_EQ(&surface.GetFunction(), &GetAverageFunction());

    const CMemDataObject empty;
    CFunctionProxy kept(new CConstantFunction(4), true);
    // A partial stream may lack the value, and the proxy then keeps what it has; the same gap in a
    // complete stream is a failure and also resets the proxy to its default.
    EXPECT_TRUE(kept.DeSerialize(Orvik::Serialization::CPartialReadStream(empty)));
    EXPECT_EQ(kept.Evaluate(0.0), 4.0);
    EXPECT_FALSE(kept.DeSerialize(empty));
    EXPECT_EQ(&kept.GetFunction(), &GetIdentityFunction());
}

// Values stored without a class on a partial stream go into a private copy of
// a function the proxy only refers to; the function itself never changes.
TEST(FunctionProxyRead, ReadsBareValuesIntoACopyOfABorrowedFunction)
{
    const CConstantFunction borrowed(2);
    CFunctionProxy proxy(&borrowed, false);
    CMemDataObject stream;
    stream.WriteObject("value", CWriter(
                                    [](IWriteDataStream& value)
                                    {
                                        return value.WriteObject(
                                            "content",
                                            CWriter([](IWriteDataStream& content)
                                                    { return content.WriteDouble("value", 7.0); }));
                                    }));
    EXPECT_TRUE(proxy.DeSerialize(Orvik::Serialization::CPartialReadStream(stream)));
    EXPECT_EQ(proxy.Evaluate(0.0), 7.0);
    EXPECT_NE(&proxy.GetFunction(), &borrowed);
    EXPECT_EQ(borrowed.Evaluate(0.0), 2.0);
}

TEST(FunctionProxyRead, ReplacesItsFunctionByTheStoredOne)
{
    const CFunctionProxy source(new CConstantFunction(-3), true);
    CMemDataObject stream;
    ASSERT_TRUE(source.Serialize(stream));
    CFunctionProxy target;
    EXPECT_TRUE(target.DeSerialize(stream));
    EXPECT_EQ(target.Evaluate(10.0), -3.0);
    // The target referred to the shared identity before reading; the stored constant must take its
    // place, not be written into it.
    EXPECT_EQ(GetIdentityFunction().Evaluate(10.0), 10.0);
}
} // namespace
