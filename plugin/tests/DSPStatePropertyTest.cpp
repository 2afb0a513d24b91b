/*
 * Checks that a filter's internal state can be carried as an ordinary property value. Reading the
 * property serializes the state into a snapshot, setting it loads a snapshot back into the filter,
 * and the snapshot itself can be stored inside another document. A counter serves as the state, so
 * one number shows which snapshot is in force.
 */
#include "plugin/CDSPStateProperty.h"
#include "plugin/CDSPStatePropertyValue.h"
#include "plugin/tests/CTestFilter.h"

#include "datamodel/tests/NotificationCounter.h"
#include "foundation/runtime/ClassRegistry.h"
#include "foundation/serialization/CPartialReadStream.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "system/CCriticalSection.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace Orvik;
using namespace Orvik::Audio::Plugin;
using Audio::Plugin::Testing::CTestFilter;
using DataModel::Testing::NotificationCounter;

int StoredCount(const DataModel::Objects::IDynamicPropertyValue& value)
{
    const auto* stream = static_cast<const Serialization::IReadDataStream*>(
        value.GetInterface(CDSPStatePropertyValue::kReadStreamId));
    // Stays -1 when the snapshot has no count, which lets the tests tell an emptied snapshot from
    // a stored number.
    int count = -1;
    stream->ReadInt("count", count);
    return count;
}

TEST(DSPStateProperty, ReadingSnapshotsTheStateIntoTheSameValue)
{
    CTestFilter filter;
    System::CCriticalSection lock;
    CDSPStateProperty property(&filter, &lock);
    filter.state.count = 7;
    const DataModel::Objects::IDynamicPropertyValue& first = property.GetValue();
    EXPECT_EQ(StoredCount(first), 7);
    filter.state.count = 9;
    const DataModel::Objects::IDynamicPropertyValue& second = property.GetValue();
    // The property refreshes one value object in place, so first now holds 9 as well. Keeping an
    // older snapshot takes a clone, as in the next test.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(StoredCount(second), 9);
}

TEST(DSPStateProperty, SettingACopyRestoresTheStateAndAlwaysNotifies)
{
    CTestFilter filter;
    System::CCriticalSection lock;
    CDSPStateProperty property(&filter, &lock);
    filter.state.count = 3;
    const std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> copy(property.GetValue().Clone());
    filter.state.count = 12;
    NotificationCounter changes(property.GetValueChangedEvent());
    property.SetValue(*copy);
    EXPECT_EQ(filter.state.count, 3);
    // The state is already 3, yet this second set raises another event. The value does not even
    // equal itself, so a comparison cannot mark the restore as superfluous.
    property.SetValue(*copy);
    EXPECT_EQ(changes.count, 2);
    EXPECT_FALSE(copy->IsEqual(*copy));
}

TEST(DSPStatePropertyValue, StoredFormRoundTripsAndToleratesOnlyPartialGaps)
{
    CDSPStatePropertyValue value;
    value.GetDocument().WriteInt("count", 5);
    Serialization::CXmlDataObject stored("Preset", Serialization::kXmlAttributes);
    ASSERT_TRUE(value.Serialize(stored));

    CDSPStatePropertyValue restored;
    ASSERT_TRUE(restored.DeSerialize(stored));
    EXPECT_EQ(StoredCount(restored), 5);

    Serialization::CXmlDataObject empty("Preset", Serialization::kXmlAttributes);
    // The wrapper presents the same empty document as partial: missing data is then accepted and
    // the count stays 5.
    const Serialization::CPartialReadStream partialEmpty(empty);
    EXPECT_TRUE(restored.DeSerialize(partialEmpty));
    EXPECT_EQ(StoredCount(restored), 5);
    // A complete stream without "data" empties the snapshot and fails.
    EXPECT_FALSE(restored.DeSerialize(empty));
    EXPECT_EQ(StoredCount(restored), -1);

    // Text that does not parse leaves the snapshot as it was.
    ASSERT_TRUE(restored.DeSerialize(stored));
    Serialization::CXmlDataObject broken("Preset", Serialization::kXmlAttributes);
    // The reload above is needed because the failed read emptied the snapshot; only with 5 back in
    // place can this unfinished element show that a parse error changes nothing.
    broken.WriteString("data", "<Root count=");
    EXPECT_FALSE(restored.DeSerialize(broken));
    EXPECT_EQ(StoredCount(restored), 5);
}

TEST(DSPStatePropertyValue, IsRecreatedByClass)
{
    // The second id has to name the interface that the result is cast to; the smart pointer then
    // owns the new object.
    const std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> made(
        static_cast<DataModel::Objects::IDynamicPropertyValue*>(Runtime::CreateRegisteredObject(
            Runtime::TTypeIdentity<CDSPStatePropertyValue>::Id,
            Runtime::TTypeIdentity<DataModel::Objects::IDynamicPropertyValue>::Id)));
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetTypeId(), Runtime::TTypeIdentity<CDSPStatePropertyValue>::Id);
    EXPECT_EQ(made->GetInterface("{00000000-0000-0000-0000-000000000000}"), nullptr);
    EXPECT_EQ(made->GetInterface(nullptr), nullptr);
}
} // namespace
