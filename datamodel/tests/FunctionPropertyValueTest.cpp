/*
 * Checks two ways of presenting math objects as data model values: an adapter that shows a
 * constant as a capture parameter, and a wrapper that holds a curve or surface function as a
 * dynamic property value. The wrapper tests follow a function through cloning, interface lookup,
 * storing and reading back. Copies of a wrapper share one function, so a read that changes content
 * has to work on a clone. Whether the stream is complete or partial decides what a missing
 * function means.
 */
#include "datamodel/objects/CConstantToCaptureParamAdapter.h"
#include "datamodel/objects/GenericPropertyValueWrapper.h"
#include "datamodel/tests/NotificationCounter.h"

#include "foundation/serialization/CMemDataObject.h"
#include "math/CConstant.h"
#include "math/CConstantBinaryFunction.h"
#include "math/CConstantFunction.h"
#include "math/SharedFunctions.h"
#include "math/tests/MathTestStreams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using namespace Orvik::DataModel::Objects;
using Orvik::DataModel::Testing::NotificationCounter;
using Orvik::Math::IBinaryFunction;
using Orvik::Math::IFunction;
using Orvik::Serialization::CMemDataObject;
using CurveValue = GenericPropertyValueWrapper<IFunction>;
using SurfaceValue = GenericPropertyValueWrapper<IBinaryFunction>;

// Takes over a text that the caller must free, so a test can compare it without leaking. The
// returned string is built from the array before the local owner is destroyed. The text must be a
// non-null array from new[].
std::string TakenText(char* text)
{
    const std::unique_ptr<char[]> owned(text);
    return text;
}

TEST(ConstantToCaptureParamAdapter, ReadsTheConstantAtEveryCall)
{
    const CConstantToCaptureParamAdapter zero(nullptr, false);
    EXPECT_EQ(zero.GetValue(), 0);
    EXPECT_EQ(TakenText(zero.GetValueAsText()), "0.00");

    Orvik::Math::CConstant constant(2.5);
    CConstantToCaptureParamAdapter adapter(&constant, false);
    NotificationCounter counter(adapter.GetValueChangedEvent());
    // The adapter picks up the new 4 when asked for its value, but does not announce the change:
    // its event stays at 0 notifications.
    constant.SetConstantValue(4);
    EXPECT_EQ(adapter.GetValue(), 4);
    EXPECT_EQ(counter.count, 0);
    EXPECT_FALSE(adapter.IsCaptured());
    adapter.GetParamInfo().SetUnit("dB");
    EXPECT_EQ(TakenText(adapter.GetValueAsText()), "4.00 dB");
}

TEST(FunctionPropertyValue, CopiesShareTheFunction)
{
    const CurveValue value(&Orvik::Math::GetSquareFunction());
    const std::unique_ptr<IDynamicPropertyValue> clone(value.Clone());
    EXPECT_TRUE(value.IsEqual(*clone));
    EXPECT_EQ(clone->GetInterface(Orvik::Runtime::TTypeIdentity<IFunction>::Id), value.GetFunction());
    // Equality goes by function identity, not by behaviour: a second wrapper built from the same
    // square function is unequal, while a clone is equal. Two empty wrappers are equal if they are
    // of the same type.
    EXPECT_FALSE(value.IsEqual(CurveValue(&Orvik::Math::GetSquareFunction())));
    EXPECT_TRUE(CurveValue().IsEqual(CurveValue()));
    EXPECT_FALSE(CurveValue().IsEqual(SurfaceValue()));
}

TEST(FunctionPropertyValue, OffersItselfAndItsFunction)
{
    const SurfaceValue value(&Orvik::Math::GetAverageFunction());
    EXPECT_EQ(value.GetInterface(value.GetTypeId()), static_cast<const void*>(&value));
    EXPECT_NE(value.GetInterface(Orvik::Runtime::TTypeIdentity<IBinaryFunction>::Id), nullptr);
    EXPECT_EQ(value.GetInterface(Orvik::Runtime::TTypeIdentity<IFunction>::Id), nullptr);
    EXPECT_EQ(value.GetInterface(nullptr), nullptr);
    EXPECT_EQ(SurfaceValue().GetInterface(Orvik::Runtime::TTypeIdentity<IBinaryFunction>::Id), nullptr);
    EXPECT_STREQ(value.GetTypeId(), "{07CCE9DC-E06A-43B9-B552-9D297CC5ED98}");
    EXPECT_STREQ(CurveValue().GetTypeId(), "{60E838D9-DCCA-411A-ACB4-8467D45379C0}");
}

TEST(FunctionPropertyValue, StoresAndReadsBackTheFunction)
{
    const CurveValue value(&Orvik::Math::GetSquareFunction());
    CMemDataObject data;
    ASSERT_TRUE(value.Serialize(data));
    CurveValue read;
    EXPECT_TRUE(read.DeSerialize(data));
    ASSERT_NE(read.GetFunction(), nullptr);
    EXPECT_EQ(read.GetFunction()->Evaluate(3), 9);

    CMemDataObject emptyData;
    ASSERT_TRUE(CurveValue().Serialize(emptyData));
    // A stored empty value is a valid result, so the read succeeds and replaces the square
    // function with none. This differs from an entry that is missing.
    EXPECT_TRUE(read.DeSerialize(emptyData));
    EXPECT_EQ(read.GetFunction(), nullptr);
}

TEST(FunctionPropertyValue, MissingObjectEmptiesOnlyACompleteRead)
{
    CurveValue value(&Orvik::Math::GetSquareFunction());
    CMemDataObject nothing;
    // The flag marks the stream as partial, where an absent entry means "unchanged" instead of an
    // error.
    nothing.SetFlag(true);
    EXPECT_TRUE(value.DeSerialize(nothing));
    EXPECT_NE(value.GetFunction(), nullptr) << "a partial read without \"object\" keeps the function";
    nothing.SetFlag(false);
    EXPECT_FALSE(value.DeSerialize(nothing));
    EXPECT_EQ(value.GetFunction(), nullptr);
}

TEST(FunctionPropertyValue, PartialContentUpdatesAClone)
{
    // The temporary unique_ptr deletes its function at the end of this statement, so the value
    // must have made its own copy by then.
    CurveValue value(std::make_unique<Orvik::Math::CConstantFunction>(1).get());
    const CurveValue earlier(value);
    using Orvik::Math::Testing::CWriter;
    const CWriter content([](Orvik::Serialization::IWriteDataStream& stream)
                          { return stream.WriteDouble("value", 5); });
    // The stored object has content but names no class, so the read must take the class from the
    // function the value already holds.
    const CWriter object([&](Orvik::Serialization::IWriteDataStream& stream)
                         { return stream.WriteObject("content", content); });
    CMemDataObject data;
    ASSERT_TRUE(data.WriteObject("object", object));
    EXPECT_TRUE(value.DeSerialize(Orvik::Serialization::CPartialReadStream(data)));
    ASSERT_NE(value.GetFunction(), nullptr);
    EXPECT_EQ(value.GetFunction()->Evaluate(0), 5);
    // Both values shared the constant 1 until the read. Writing 5 into that shared function would
    // have changed this one too.
    EXPECT_EQ(earlier.GetFunction()->Evaluate(0), 1);
    EXPECT_FALSE(value.IsEqual(earlier));
}
} // namespace
