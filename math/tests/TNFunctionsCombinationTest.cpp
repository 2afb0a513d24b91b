/*
 * Checks combinations that evaluate two operands and pass both results, in order, to a combining
 * function, for constants and for functions of one and two variables. A combination either owns
 * its three members or shares library-wide ones, and the last constructor argument says which.
 * Most tests concern reading from a stream: a full read gives absent members defaults and reports
 * failure, while a partial read keeps what the stream does not supply. Since reading may write
 * into a member in place, shared members must be cloned first.
 */
#include "math/CBinaryFunctionsCombination.h"
#include "math/CConstant.h"
#include "math/CConstantBinaryFunction.h"
#include "math/CConstantFunction.h"
#include "math/CConstantsCombination.h"
#include "math/CFunctionsCombination.h"
#include "math/SharedFunctions.h"
#include "math/TBinaryFunction.h"
#include "math/TFunction.h"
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

using CDifference = TBinaryFunction<&FunctionsLibrary::Difference>;
using CProduct = TBinaryFunction<&FunctionsLibrary::Product>;

TEST(CombinationEvaluation, CombinesTheFirstResultWithTheSecond)
{
    // Difference is used because it is not symmetric: 7 - 2 = 5, whereas swapped operands would
    // give -5. The same holds for 9 - 1 = 8 and 10 - 4 = 6 below.
    const CConstantsCombination constant(new CConstant(7), new CConstant(2), new CDifference, true);
    const CFunctionsCombination curve(GetSquareFunction().Clone(), new CConstantFunction(1), new CDifference,
                                      true);
    // These are addresses of shared functions, so ownership is false; with true the combination
    // would delete objects it did not allocate.
    const CBinaryFunctionsCombination surface(&GetXBinaryFunction(), &GetYBinaryFunction(),
                                              &GetDifferenceBinaryFunction(), false);
    EXPECT_EQ(constant.GetValue(), 5.0);
    EXPECT_EQ(curve.Evaluate(3.0), 8.0);
    EXPECT_EQ(surface.Evaluate(10.0, 4.0), 6.0);
}

TEST(CombinationCopy, IsIndependentOfTheSource)
{
    auto source = std::make_unique<CFunctionsCombination>(new CConstantFunction(2),
                                                          GetSquareFunction().Clone(), new CProduct, true);
    const std::unique_ptr<IFunction> copy(source->Clone());
    // Destroying the source first means a copy that merely pointed at its operands would read
    // freed memory. The clone still gives 2 * 3^2 = 18.
    source.reset();
    EXPECT_EQ(copy->Evaluate(3.0), 18.0);
    EXPECT_TRUE(dynamic_cast<const CFunctionsCombination&>(*copy).IsOwned());
}

// A complete stream that lacks a member gives that member its default.
TEST(CombinationRead, GivesMissingMembersTheirDefaults)
{
    CMemDataObject operands;
    const CConstantFunction two(2);
    const CConstantFunction six(6);
    operands.WriteObject("func1", CTypeSerializer(&two));
    operands.WriteObject("func2", CTypeSerializer(&six));
    CFunctionsCombination averaged(new CConstantFunction(0), new CConstantFunction(0), new CProduct, true);
    // With no combineFunction stored, the product is replaced by the average: (2 + 6) / 2 = 4,
    // where keeping the product would give 12. The false result reports the gap although the
    // combination is usable.
    EXPECT_FALSE(averaged.DeSerialize(operands));
    EXPECT_EQ(averaged.Evaluate(100.0), 4.0);

    CMemDataObject secondOnly;
    const CConstant three(3);
    const CConstantBinaryFunction five(5);
    secondOnly.WriteObject("func2", CTypeSerializer(&three));
    CConstantsCombination constant;
    EXPECT_FALSE(constant.DeSerialize(secondOnly));
    // The missing first constant defaults to 0, so the average is (0 + 3) / 2.
    EXPECT_EQ(constant.GetValue(), 1.5);

    secondOnly.WriteObject("func2", CTypeSerializer(&six));
    CFunctionsCombination curve;
    EXPECT_FALSE(curve.DeSerialize(secondOnly));
    // The missing first function defaults to the identity: (10 + 6) / 2 = 8.
    EXPECT_EQ(curve.Evaluate(10.0), 8.0);

    secondOnly.WriteObject("func2", CTypeSerializer(&five));
    CBinaryFunctionsCombination surface;
    EXPECT_FALSE(surface.DeSerialize(secondOnly));
    // The default first operand must yield 3 at (2, 4), the mean of its arguments, for the average
    // with 5 to be 4.
    EXPECT_EQ(surface.Evaluate(2.0, 4.0), 4.0);
}

TEST(CombinationRead, ClonesSharedMembersBeforeAPartialRead)
{
    CFunctionsCombination combination;
    CMemDataObject stream;
    const CProduct product;
    stream.WriteObject("combineFunction", CTypeSerializer(&product));
    // The default-constructed combination points at shared functions. Reading the product straight
    // into the shared average would change it for all its users, so the members are cloned and
    // become owned before the read.
    EXPECT_TRUE(combination.DeSerialize(Orvik::Serialization::CPartialReadStream(stream)));
    EXPECT_TRUE(combination.IsOwned());
    EXPECT_NE(&combination.GetFirst(), &GetIdentityFunction());
    EXPECT_NE(&combination.GetCombineFunction(), &GetAverageFunction());
    // Both operands are still identities, so the product gives 3 * 3 = 9. The next check confirms
    // that the shared average itself was left alone.
    EXPECT_EQ(combination.Evaluate(3.0), 9.0);
    EXPECT_EQ(GetAverageFunction().Evaluate(2.0, 4.0), 3.0);
}

TEST(CombinationRead, ReadsAnOwnedMemberOfTheStoredClassInPlace)
{
    const CFunctionsCombination source(new CConstantFunction(4), new CConstantFunction(1), new CDifference,
                                       true);
    CMemDataObject stream;
    ASSERT_TRUE(source.Serialize(stream));
    CFunctionsCombination target(new CConstantFunction(0), GetSquareFunction().Clone(), new CProduct, true);
    const IFunction* first = &target.GetFirst();
    EXPECT_TRUE(target.DeSerialize(stream));
    // The stored class matches the first member, so the object keeps its address and only its
    // value changes from 0 to 4. The second member is of another class and has to be replaced,
    // giving 4 - 1 = 3.
    EXPECT_EQ(&target.GetFirst(), first);
    EXPECT_EQ(target.Evaluate(9.0), 3.0);
}

// A member stored as null leaves the member as it was, owned or shared; the
// combination still evaluates, and no shared function is ever deleted.
TEST(CombinationRead, KeepsTheMemberThatIsStoredAsNull)
{
    CMemDataObject stream;
    const CConstantFunction two(2);
    stream.WriteObject("func1", CTypeSerializer(nullptr));
    stream.WriteObject("func2", CTypeSerializer(&two));
    stream.WriteObject("combineFunction", CTypeSerializer(&GetSumBinaryFunction()));

    CFunctionsCombination owning(new CConstantFunction(5), new CConstantFunction(0), new CProduct, true);
    const IFunction* kept = &owning.GetFirst();
    EXPECT_TRUE(owning.DeSerialize(stream));
    EXPECT_EQ(&owning.GetFirst(), kept);
    // The kept 5 is added to the 2 that was read, which shows that the other members are still
    // taken from the stream.
    EXPECT_EQ(owning.Evaluate(0.0), 7.0);

    auto sharing = std::make_unique<CFunctionsCombination>();
    EXPECT_TRUE(sharing->DeSerialize(stream));
    EXPECT_TRUE(sharing->IsOwned());
    EXPECT_NE(&sharing->GetFirst(), &GetIdentityFunction());
    // The first member stays an identity, but as an owned clone: 3 + 2 = 5. Destroying the
    // combination afterwards must leave the shared identity usable.
    EXPECT_EQ(sharing->Evaluate(3.0), 5.0);
    sharing.reset();
    EXPECT_EQ(GetIdentityFunction().Evaluate(3.0), 3.0);
}

TEST(CombinationRead, ReplacesAMemberThatCannotBeRead)
{
    CMemDataObject stream;
    const CConstantFunction one(1);
    const CDifference difference;
    // Written by hand because the entry must claim to be a real object, not null, while holding a
    // type and no further data.
    stream.WriteObject("func1", CWriter(
                                    [](IWriteDataStream& value)
                                    {
                                        value.WriteBool("isNull", false);
                                        return value.WriteString("type",
                                                                 "{00000000-0000-0000-0000-000000000000}");
                                    }));
    stream.WriteObject("func2", CTypeSerializer(&one));
    stream.WriteObject("combineFunction", CTypeSerializer(&difference));
    CFunctionsCombination complete(new CConstantFunction(5), new CConstantFunction(0), new CProduct, true);
    EXPECT_FALSE(complete.DeSerialize(stream));
    // A full read swaps the unreadable member for its default, the identity, giving 10 - 1 = 9 and
    // a false result.
    EXPECT_EQ(complete.Evaluate(10.0), 9.0);
    CFunctionsCombination partial(new CConstantFunction(5), new CConstantFunction(0), new CProduct, true);
    EXPECT_TRUE(partial.DeSerialize(Orvik::Serialization::CPartialReadStream(stream)));
    // A partial read tolerates the same entry and keeps the old constant, giving 5 - 1 = 4.
    EXPECT_EQ(partial.Evaluate(10.0), 4.0);
}
} // namespace
