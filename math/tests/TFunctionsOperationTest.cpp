#include "math/TFunctionsOperation.h"
#include "math/CConstantFunction.h"
#include "math/CFunctionsComposition.h"
#include "math/SharedFunctions.h"
#include "math/tests/MathTestStreams.h"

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
    auto operation = std::make_unique<TOperation>(static_cast<int>(values.size()), true);
    int i = 0;
    for (const double value : values)
    {
        operation->SetFunction(i++, std::isnan(value) ? nullptr : new CConstantFunction(value));
    }
    return operation;
}

constexpr double Null = std::numeric_limits<double>::quiet_NaN();

TEST(FunctionsOperation, FoldsItsEntriesLeftToRight)
{
    EXPECT_EQ(CSumOperation().Evaluate(3.0), 0.0);
    EXPECT_EQ(CProductOperation().Evaluate(3.0), 0.0);
    EXPECT_EQ(CDifferenceOperation().Evaluate(3.0), 0.0);
    EXPECT_EQ(CDivisionOperation().Evaluate(3.0), 0.0);
    EXPECT_EQ(Over<CDifferenceOperation>({10, 3, 2})->Evaluate(0.0), 5.0);
    EXPECT_EQ(Over<CDivisionOperation>({12, 3, 2})->Evaluate(0.0), 2.0);
    EXPECT_EQ(Over<CDivisionOperation>({1, 0})->Evaluate(0.0), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(Over<CDivisionOperation>({0, 0})->Evaluate(0.0)));
    EXPECT_EQ(Over<CProductOperation>({Null, 4, 5})->Evaluate(0.0), 0.0);
    EXPECT_EQ(Over<CSumOperation>({1, Null, 5})->Evaluate(0.0), 6.0);
}

TEST(FunctionsOperation, ClonesIntoAnOwningCopy)
{
    const CConstantFunction two(2);
    CSumOperation borrowing(2, false);
    borrowing.SetFunction(0, &two);
    borrowing.SetFunction(1, &GetSquareFunction());
    const std::unique_ptr<IFunction> copy(borrowing.Clone());
    const auto& owning = dynamic_cast<const CSumOperation&>(*copy);
    EXPECT_TRUE(owning.IsOwned());
    EXPECT_NE(owning.GetFunction(0), &two);
    EXPECT_EQ(copy->Evaluate(3.0), 11.0);
}

TEST(FunctionsOperation, DropsEntriesBeyondANewCount)
{
    const auto operation = Over<CSumOperation>({1, 2, 3, 4});
    operation->SetCount(2);
    EXPECT_EQ(operation->GetCount(), 2);
    EXPECT_EQ(operation->Evaluate(0.0), 3.0);
    operation->SetCount(4);
    EXPECT_EQ(operation->GetFunction(3), nullptr);
    EXPECT_EQ(operation->Evaluate(0.0), 3.0);
    operation->SetFunction(4, &GetSquareFunction());
    EXPECT_EQ(operation->GetCount(), 4);
}

TEST(FunctionsComposition, PassesXThroughItsEntriesInOrder)
{
    EXPECT_EQ(CFunctionsComposition().Evaluate(1.5), 1.5);
    CFunctionsComposition composition(3, false);
    const CConstantFunction three(3);
    composition.SetFunction(0, &GetNegateFunction());
    composition.SetFunction(2, &GetSquareFunction());
    EXPECT_EQ(composition.Evaluate(2.0), 4.0);
    composition.SetFunction(0, &three);
    EXPECT_EQ(composition.Evaluate(2.0), 9.0);
}

// The stored list: "functions" holds "itemCount" and one typed value per
// entry under "item0", "item1", ...; a null entry is "isNull" alone.
TEST(FunctionsListForm, IsACountedListOfTypedValues)
{
    const auto operation = Over<CSumOperation>({1.5, Null});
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
    EXPECT_EQ(fresh.Evaluate(0.0), 6.0);

    const auto holding = Over<CProductOperation>({5, 7});
    const IFunction* kept = holding->GetFunction(1);
    EXPECT_TRUE(holding->DeSerialize(stream));
    EXPECT_EQ(holding->GetCount(), 3);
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
    EXPECT_TRUE(borrowing.IsOwned());
    EXPECT_NE(borrowing.GetFunction(0), &two);
    EXPECT_EQ(borrowing.Evaluate(0.0), 2.0);
    EXPECT_FALSE(borrowing.DeSerialize(empty));
    EXPECT_EQ(borrowing.GetCount(), 0);
}

TEST(FunctionsListRead, RefusesHostileLists)
{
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
                                                        item.WriteBool("isNull", !c.unknownItem);
                                                        return c.unknownItem ? item.WriteString("type", "{0}")
                                                                             : true;
                                                    }));
                               }));
        const auto complete = Over<CSumOperation>({4, 5});
        EXPECT_FALSE(complete->DeSerialize(stream)) << c.name;
        EXPECT_EQ(complete->GetCount(), 0) << c.name;
        const auto partial = Over<CSumOperation>({4, 5});
        partial->DeSerialize(Orvik::Serialization::CPartialReadStream(stream));
        EXPECT_LE(partial->GetCount(), 3) << c.name;
    }
}
} // namespace
