/*
 * Exercises the operations that fold a list of functions into one value, and the composition that
 * feeds each result to the next entry. The objects come filled and owning from Over, or empty and
 * borrowing from the class registry; a test then sets count and entries before it evaluates. The
 * storage tests write a list to a data object and read it back into fresh, filled and borrowing
 * operations. Ownership runs through all of this: a borrowing operation must leave its entries
 * alone, while cloning or reading makes an owner that holds its own copies.
 */
#include "math/TFunctionsOperation.h"
#include "math/CConstantFunction.h"
#include "math/CFunctionsComposition.h"
#include "math/SharedFunctions.h"
#include "math/tests/MathTestStreams.h"

#include "foundation/runtime/ClassRegistry.h"
#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/CTypeSerializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
using namespace Orvik::Math;
using Orvik::Math::Testing::CWriter;
using Orvik::Serialization::CMemDataObject;
using Orvik::Serialization::CTypeSerializer;
using Orvik::Serialization::IWriteDataStream;

// An owning operation over constant functions; NaN stands for a null entry.
template <class TOperation> std::unique_ptr<TOperation> Over(std::initializer_list<double> values)
{
    // The second argument makes the operation the owner, so it deletes the constants created
    // below.
    auto operation = std::make_unique<TOperation>(static_cast<int>(values.size()), true);
    int i = 0;
    for (const double value : values)
    {
        // NaN has to be found with isnan, as it equals nothing. The index advances for null
        // entries too, so the later values keep their positions.
        operation->SetFunction(i++, std::isnan(value) ? nullptr : new CConstantFunction(value));
    }
    return operation;
}

// A NaN lets a null entry stand in the same list of doubles as the values; in return, Over cannot
// make a constant function whose value is NaN.
constexpr double Null = std::numeric_limits<double>::quiet_NaN();

TEST(FunctionsOperation, FoldsItsEntriesLeftToRight)
{
    // An empty list gives 0 for all four operations, including product and quotient, where 1 might
    // be expected.
    EXPECT_EQ(CSumOperation().Evaluate(3.0), 0.0);
    EXPECT_EQ(CProductOperation().Evaluate(3.0), 0.0);
    EXPECT_EQ(CDifferenceOperation().Evaluate(3.0), 0.0);
    EXPECT_EQ(CDivisionOperation().Evaluate(3.0), 0.0);
    // The values tell the direction of the fold: 10 - 3 - 2 is 5, while folding from the right
    // would give 10 - (3 - 2) = 9. Likewise 12 / 3 / 2 is 2 and not 8.
    EXPECT_EQ(Over<CDifferenceOperation>({10, 3, 2})->Evaluate(0.0), 5.0);
    EXPECT_EQ(Over<CDivisionOperation>({12, 3, 2})->Evaluate(0.0), 2.0);
    // Division by zero follows floating-point rules and is not caught: 1 / 0 gives infinity and 0
    // / 0 gives NaN.
    EXPECT_EQ(Over<CDivisionOperation>({1, 0})->Evaluate(0.0), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(Over<CDivisionOperation>({0, 0})->Evaluate(0.0)));
    // A null entry in first place starts the fold at zero, so the product is 0 * 4 * 5 = 0.
    EXPECT_EQ(Over<CProductOperation>({Null, 4, 5})->Evaluate(0.0), 0.0);
    EXPECT_EQ(Over<CSumOperation>({1, Null, 5})->Evaluate(0.0), 6.0);
}

// Expected results for one registered class. The test builds the three lists one after another in
// the same object, so the columns also check that old entries leave no trace.
struct RegisteredOperation
{
    // Serves both as the registry key and as the expected GetTypeId() text.
    const char* classId;
    double ofOne;       // the list (7) at any x
    double ofTwo;       // the list (6, 4)
    double ofNullFirst; // the list (null, 4)
};

class RegisteredOperationTest : public ::testing::TestWithParam<RegisteredOperation>
{
protected:
    // An empty, non-owning operation, as the class registry makes one.
    static std::unique_ptr<TNFunctionsAggregate<IFunction>> Make()
    {
        auto* function = static_cast<IFunction*>(Orvik::Runtime::CreateRegisteredObject(
            GetParam().classId, Orvik::Runtime::TTypeIdentity<IFunction>::Id));
        // The registry hands out the IFunction interface, but the test needs SetCount and
        // SetFunction. The dynamic_cast gives null for a class that is no aggregate, and the test
        // asserts on that first.
        return std::unique_ptr<TNFunctionsAggregate<IFunction>>(
            dynamic_cast<TNFunctionsAggregate<IFunction>*>(function));
    }
};

TEST_P(RegisteredOperationTest, FoldsListsOfNoneOneAndTwoFunctions)
{
    const std::unique_ptr<TNFunctionsAggregate<IFunction>> operation = Make();
    ASSERT_NE(operation, nullptr);
    EXPECT_STREQ(operation->GetTypeId(), GetParam().classId);
    EXPECT_FALSE(operation->IsOwned());
    EXPECT_EQ(operation->GetCount(), 0);
    EXPECT_EQ(operation->Evaluate(-3.0), 0.0);
    // These are stack objects, which works only because the operation borrows its entries; an
    // owner would try to delete them.
    const CConstantFunction seven(7.0);
    const CConstantFunction six(6.0);
    const CConstantFunction four(4.0);
    // The count has to grow before the entry is set, since SetFunction ignores an index at or
    // beyond the count.
    operation->SetCount(1);
    operation->SetFunction(0, &seven);
    EXPECT_EQ(operation->Evaluate(2.0), GetParam().ofOne);
    operation->SetCount(2);
    operation->SetFunction(0, &six);
    operation->SetFunction(1, &four);
    EXPECT_EQ(operation->Evaluate(2.0), GetParam().ofTwo);
    operation->SetFunction(0, nullptr);
    EXPECT_EQ(operation->Evaluate(2.0), GetParam().ofNullFirst);
    operation->SetCount(0);
    EXPECT_EQ(operation->Evaluate(2.0), 0.0) << "the borrowed functions are left alone";
    EXPECT_EQ(six.Evaluate(0.0), 6.0);
}

// With (6, 4) the rows expect 6 + 4 = 10, 6 - 4 = 2, 6 * 4 = 24 and 6 / 4 = 1.5. With null in
// front the left operand is zero, which gives 4, -4, 0 and 0.
INSTANTIATE_TEST_SUITE_P(
    Registry, RegisteredOperationTest,
    ::testing::Values(RegisteredOperation{"{B8280134-87FF-44ae-809E-1B645160B214}", 7.0, 10.0, 4.0},
                      RegisteredOperation{"{F95377FF-6828-4a2d-8CB9-2A63C47EA65D}", 7.0, 2.0, -4.0},
                      RegisteredOperation{"{3D5E106B-C306-476c-8817-24E755168A5C}", 7.0, 24.0, 0.0},
                      RegisteredOperation{"{41B8F3B2-540C-4c85-B874-FFA435C71129}", 7.0, 1.5, 0.0}));

TEST(FunctionsOperation, ClonesIntoAnOwningCopy)
{
    const CConstantFunction two(2);
    CSumOperation borrowing(2, false);
    borrowing.SetFunction(0, &two);
    borrowing.SetFunction(1, &GetSquareFunction());
    const std::unique_ptr<IFunction> copy(borrowing.Clone());
    // Casting to a reference throws std::bad_cast if the clone has another class, and the test
    // then fails.
    const auto& owning = dynamic_cast<const CSumOperation&>(*copy);
    EXPECT_TRUE(owning.IsOwned());
    EXPECT_NE(owning.GetFunction(0), &two);
    // The constant 2 plus the square of 3 makes 11.
    EXPECT_EQ(copy->Evaluate(3.0), 11.0);
}

TEST(FunctionsOperation, DropsEntriesBeyondANewCount)
{
    const auto operation = Over<CSumOperation>({1, 2, 3, 4});
    operation->SetCount(2);
    EXPECT_EQ(operation->GetCount(), 2);
    EXPECT_EQ(operation->Evaluate(0.0), 3.0);
    // Growing again yields null entries instead of the old third and fourth functions, so the sum
    // stays at 1 + 2 = 3.
    operation->SetCount(4);
    EXPECT_EQ(operation->GetFunction(3), nullptr);
    EXPECT_EQ(operation->Evaluate(0.0), 3.0);
    // Index 4 is one past the end of four entries, so the call is ignored. This owning operation
    // must not take the shared function, which it would later delete.
    operation->SetFunction(4, &GetSquareFunction());
    EXPECT_EQ(operation->GetCount(), 4);
}

TEST(FunctionsComposition, PassesXThroughItsEntriesInOrder)
{
    // With no entries, x comes back unchanged.
    EXPECT_EQ(CFunctionsComposition().Evaluate(1.5), 1.5);
    // Entry 1 stays null and is passed over, so x goes straight from entry 0 to entry 2.
    CFunctionsComposition composition(3, false);
    const CConstantFunction three(3);
    composition.SetFunction(0, &GetNegateFunction());
    composition.SetFunction(2, &GetSquareFunction());
    // Negating first and squaring second gives 4; the reverse order would give -4.
    EXPECT_EQ(composition.Evaluate(2.0), 4.0);
    composition.SetFunction(0, &three);
    EXPECT_EQ(composition.Evaluate(2.0), 9.0);
}

// The stored list: "functions" holds "itemCount" and one typed value per
// entry under "item0", "item1", ...; a null entry is "isNull" alone.
TEST(FunctionsListForm, IsACountedListOfTypedValues)
{
    const auto operation = Over<CSumOperation>({1.5, Null});
    // The whole text is compared, so element names, attribute order and number format are all part
    // of the stored form.
    EXPECT_EQ(Orvik::Math::Testing::ToXmlText(*operation),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
              "<Data><value isNull=\"0\" type=\"{B8280134-87FF-44ae-809E-1B645160B214}\">"
              "<Y29udGVudHtCODI4MDEzNC04N0ZGLTQ0YWUtODA5RS0xQjY0NTE2MEIyMTR9>"
              "<functions itemCount=\"2\">"
              "<item0 isNull=\"0\" type=\"{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}\">"
              "<Y29udGVudHs3MkUyRTQ3NS01MjQ4LTQxY2ItQkJFMi05RTFGMUU0QkFGMzB9 value=\"1.5\"/>"
              "</item0>"
              "<item1 isNull=\"1\"/>"
              "</functions>"
              "</Y29udGVudHtCODI4MDEzNC04N0ZGLTQ0YWUtODA5RS0xQjY0NTE2MEIyMTR9>"
              "</value></Data>");
}

TEST(FunctionsListRead, RestoresNullEntriesOrKeepsThoseItHolds)
{
    const auto source = Over<CProductOperation>({2, Null, 3});
    CMemDataObject stream;
    ASSERT_TRUE(source->Serialize(stream));

    CProductOperation fresh;
    EXPECT_TRUE(fresh.DeSerialize(stream));
    EXPECT_EQ(fresh.GetCount(), 3);
    EXPECT_EQ(fresh.GetFunction(1), nullptr);
    // A null entry after the first is skipped and not taken as zero: 2 * 3 = 6.
    EXPECT_EQ(fresh.Evaluate(0.0), 6.0);

    const auto holding = Over<CProductOperation>({5, 7});
    const IFunction* kept = holding->GetFunction(1);
    EXPECT_TRUE(holding->DeSerialize(stream));
    EXPECT_EQ(holding->GetCount(), 3);
    // A stored null leaves the held entry in place, as the same object and not a clone. The
    // neighbours are replaced, which gives 2 * 7 * 3 = 42.
    EXPECT_EQ(holding->GetFunction(1), kept);
    EXPECT_EQ(holding->Evaluate(0.0), 42.0);
}

TEST(FunctionsListRead, KeepsItsEntriesWhenAPartialStreamLacksTheList)
{
    const CConstantFunction two(2);
    CSumOperation borrowing(1, false);
    borrowing.SetFunction(0, &two);
    const CMemDataObject empty;
    EXPECT_TRUE(borrowing.DeSerialize(Orvik::Serialization::CPartialReadStream(empty)));
    // Reading makes the operation an owner even when nothing was stored. The borrowed entry
    // therefore has to be replaced by a clone first, or the destructor would delete the stack
    // object.
    EXPECT_TRUE(borrowing.IsOwned());
    EXPECT_NE(borrowing.GetFunction(0), &two);
    EXPECT_EQ(borrowing.Evaluate(0.0), 2.0);
    // The same empty stream read as a complete one fails and leaves the list empty.
    EXPECT_FALSE(borrowing.DeSerialize(empty));
    EXPECT_EQ(borrowing.GetCount(), 0);
}

TEST(FunctionsListRead, RefusesHostileLists)
{
    // The stream below holds exactly two items, item0 and item1, so the first three counts
    // contradict it. The last case has the right count, but a class id that cannot be created.
    const struct
    {
        const char* name;
        int count;
        bool unknownItem;
    } cases[] = {
        {"negative count", -1, false},
        {"huge count", 1 << 30, false},
        {"count beyond the items", 3, false},
        {"unknown class", 2, true},
    };
    for (const auto& c : cases)
    {
        CMemDataObject stream;
        // The list is written by hand because an operation that serializes itself stores a count
        // that matches its items.
        stream.WriteObject("functions",
                           CWriter(
                               [&](IWriteDataStream& list)
                               {
                                   const CConstantFunction one(1);
                                   list.WriteInt("itemCount", c.count);
                                   list.WriteObject("item0", CTypeSerializer(&one));
                                   return list.WriteObject(
                                       "item1", CWriter(
                                                    [&](IWriteDataStream& item)
                                                    {
                                                        // A null item consists of the flag alone; the
                                                        // unknown item claims to hold a value and then names
                                                        // its type.
                                                        item.WriteBool("isNull", !c.unknownItem);
                                                        return c.unknownItem ? item.WriteString("type", "{0}")
                                                                             : true;
                                                    }));
                               }));
        const auto complete = Over<CSumOperation>({4, 5});
        EXPECT_FALSE(complete->DeSerialize(stream)) << c.name;
        // A refused list leaves no entries, neither the old 4 and 5 nor the items read before the
        // failure.
        EXPECT_EQ(complete->GetCount(), 0) << c.name;
        const auto partial = Over<CSumOperation>({4, 5});
        partial->DeSerialize(Orvik::Serialization::CPartialReadStream(stream));
        // For a partial read the test bounds just the resulting count, so a stored count of 1 <<
        // 30 must not become the size of the list.
        EXPECT_LE(partial->GetCount(), 3) << c.name;
    }
}
} // namespace
