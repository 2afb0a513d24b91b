/*
 * Checks the two compositions that pass the result of an inner constant or binary function to an
 * outer function of one argument. The tests evaluate them, clone them, and read them back from
 * streams that are complete, partial, empty or hold a null member. Defaults are recognized by
 * address: the accessors must return the very shared function object, not an equal copy. The last
 * constructor argument goes with the operands, true for fresh clones and new objects, false for
 * shared functions passed by address.
 */
#include "math/CConstantComposition.h"
#include "math/CBinaryFunctionComposition.h"
#include "math/CConstant.h"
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

TEST(CompositionEvaluation, AppliesTheFunctionToTheInnerResult)
{
    const CConstantComposition constant(GetSquareFunction().Clone(), new CConstant(3), true);
    const CBinaryFunctionComposition surface(&GetSquareFunction(), &GetSumBinaryFunction(), false);
    EXPECT_EQ(constant.GetValue(), 9.0);
    // The sum comes first and the square is taken of it: 1 + 2 = 3, then 3 * 3 = 9. The other
    // order would give 5.
    EXPECT_EQ(surface.Evaluate(1.0, 2.0), 9.0);
}

TEST(CompositionCopy, IsIndependentOfTheSource)
{
    auto source =
        std::make_unique<CConstantComposition>(GetSquareFunction().Clone(), new CConstant(-2), true);
    const std::unique_ptr<IConstant> copy(source->Clone());
    // The source goes before the copy is evaluated, so a copy that still used the source's
    // operands would read freed memory here.
    source.reset();
    EXPECT_EQ(copy->GetValue(), 4.0);
}

TEST(CompositionRead, GivesMissingMembersTheirDefaults)
{
    const CMemDataObject empty;
    CConstantComposition constant(GetSquareFunction().Clone(), new CConstant(3), true);
    EXPECT_FALSE(constant.DeSerialize(empty));
    EXPECT_EQ(&constant.GetFunction(), &GetIdentityFunction());
    // The inner constant falls back to 0 rather than keeping 3, and the identity passes that 0 on.
    EXPECT_EQ(constant.GetValue(), 0.0);
    CBinaryFunctionComposition surface(GetSquareFunction().Clone(), GetProductBinaryFunction().Clone(), true);
    EXPECT_FALSE(surface.DeSerialize(empty));
    EXPECT_EQ(&surface.GetFunction(), &GetIdentityFunction());
    EXPECT_EQ(&surface.GetBinaryFunction(), &GetAverageFunction());
}

TEST(CompositionRead, KeepsTheConstantAPartialStreamLacksButReportsIt)
{
    CMemDataObject stream;
    stream.WriteObject("function", CTypeSerializer(&GetSquareFunction()));
    CConstantComposition constant(GetIdentityFunction().Clone(), new CConstant(5), true);
    EXPECT_FALSE(constant.DeSerialize(Orvik::Serialization::CPartialReadStream(stream)));
    // The square was read and the constant 5 was kept, hence 25; a constant reset to its default
    // would give 0.
    EXPECT_EQ(constant.GetValue(), 25.0);
    CBinaryFunctionComposition surface;
    EXPECT_TRUE(surface.DeSerialize(Orvik::Serialization::CPartialReadStream(stream)));
    // The default average stays as the inner function: (1 + 5) / 2 = 3, squared 9.
    EXPECT_EQ(surface.Evaluate(1.0, 5.0), 9.0);
}

TEST(CompositionRead, ReadsBareValuesIntoAPrivateCopyOfTheSharedFunction)
{
    CMemDataObject stream;
    stream.WriteObject(
        "function",
        CWriter([](IWriteDataStream& value)
                { return value.WriteObject("content", CWriter([](IWriteDataStream&) { return true; })); }));
    CBinaryFunctionComposition surface;
    EXPECT_TRUE(surface.DeSerialize(Orvik::Serialization::CPartialReadStream(stream)));
    // A new address with the same type id shows that the values were read into a copy. Reading
    // into the shared identity would change it for its other users.
    EXPECT_NE(&surface.GetFunction(), &GetIdentityFunction());
    EXPECT_STREQ(surface.GetFunction().GetTypeId(), GetIdentityFunction().GetTypeId());
    EXPECT_EQ(&surface.GetBinaryFunction(), &GetAverageFunction());
    EXPECT_EQ(surface.Evaluate(2.0, 4.0), 3.0);
}

TEST(CompositionRead, GivesAMemberStoredAsNullItsEmptyValue)
{
    CMemDataObject stream;
    stream.WriteObject("function", CTypeSerializer(&GetSquareFunction()));
    stream.WriteObject("constFunction", CTypeSerializer(nullptr));
    CConstantComposition constant(GetIdentityFunction().Clone(), new CConstant(5), true);
    // A stored null counts as present, so the read succeeds, whereas a missing member makes a
    // complete read fail.
    EXPECT_TRUE(constant.DeSerialize(stream));
    EXPECT_EQ(constant.GetValue(), 0.0);
}
} // namespace
