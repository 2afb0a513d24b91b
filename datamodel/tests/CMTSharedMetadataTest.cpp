/*
 * Exercises shared metadata as a store of named items reached through typed views. The tests add
 * items, ask Create for one by name and interface id, cast the untyped result to that interface
 * and hand it back to DestroyObject with the same id. Two helpers wrap that round trip and the
 * listing of names, so they serve the metadata, its clones and the aggregate alike. The later
 * tests cover cloning, chaining of factories and use from several threads.
 */
#include "datamodel/objects/CMTSharedMetadata.h"
#include "datamodel/CaptureIdentities.h"
#include "datamodel/objects/CNamedObjectsFactoryAggregate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Orvik::DataModel;
using Orvik::DataModel::Objects::CMTSharedMetadata;
using Orvik::DataModel::Objects::CNamedObjectsFactoryAggregate;
using Orvik::Runtime::TTypeIdentity;

// Create gives an untyped pointer, so the id passed to it and the type in the cast have to name
// the same interface.
template <class I> const char* IdOf()
{
    return TTypeIdentity<I>::Id;
}

// Reads a parameter item through the metadata, giving the item back.
double ReadParam(const Orvik::Runtime::INamedObjectsFactory& metadata, const char* name)
{
    // The item is given back under the id it was created with. If none comes, the result is -1.0,
    // a value no test here expects, so the caller's comparison fails as well.
    auto* item = static_cast<IConstCaptureParam*>(metadata.Create(name, IdOf<IConstCaptureParam>(), nullptr));
    EXPECT_NE(item, nullptr) << name;
    const double value = item != nullptr ? item->GetValue() : -1.0;
    EXPECT_TRUE(metadata.DestroyObject(item, IdOf<IConstCaptureParam>()));
    return value;
}

// The names are copied into strings because the iterator, which this function owns, is gone once
// it returns.
std::vector<std::string> Names(const Orvik::Runtime::INamedObjectsFactory& metadata)
{
    const std::unique_ptr<Orvik::Containers::IConstValueIterator<const char*>> names(metadata.GetNames());
    std::vector<std::string> result;
    for (names->Reset(); !names->IsDone(); names->Next())
    {
        result.emplace_back(names->GetValue());
    }
    return result;
}

TEST(CMTSharedMetadataTest, ReadOnlyLockedItemAnswersOnlyTheReadOnlyView)
{
    CMTSharedMetadata metadata;
    metadata.AddLockedItem();

    EXPECT_EQ(ReadParam(metadata, "locked"), 1.0);
    // The item exists, but it was added read-only, so asking for the writable interface gives
    // null, just as an unknown name or a null id does.
    EXPECT_EQ(metadata.Create("locked", IdOf<ICaptureParam>(), nullptr), nullptr);
    EXPECT_EQ(metadata.Create("missing", IdOf<IConstCaptureParam>(), nullptr), nullptr);
    EXPECT_EQ(metadata.Create("locked", nullptr, nullptr), nullptr);
}

TEST(CMTSharedMetadataTest, WritableLockedItemStartsAtItsDefaultAndChanges)
{
    CMTSharedMetadata metadata;
    metadata.AddLockedItemWithDefault(false);
    EXPECT_EQ(ReadParam(metadata, "locked"), 0.0);

    auto* item = static_cast<ICaptureParam*>(metadata.Create("locked", IdOf<ICaptureParam>(), nullptr));
    ASSERT_NE(item, nullptr);
    item->SetValue(1.0);
    metadata.DestroyObject(item, IdOf<ICaptureParam>());

    // The writable object was already given back, so the 1.0 read here comes from the metadata and
    // not from that object.
    EXPECT_EQ(ReadParam(metadata, "locked"), 1.0);
}

TEST(CMTSharedMetadataTest, StandardItemsCarryTheirDescriptions)
{
    CMTSharedMetadata metadata;
    metadata.AddIsReferenceItem();
    metadata.AddMaxSlopeItem(4.5);
    metadata.AddPersistenceContextItem("Preset;Init");
    metadata.AddLockContextItem("Undo");

    EXPECT_EQ(ReadParam(metadata, "is_reference"), 1.0);
    EXPECT_EQ(ReadParam(metadata, "max_slope"), 4.5);
    auto* context = static_cast<IConstCaptureString*>(
        metadata.Create("persistence_context", IdOf<IConstCaptureString>(), nullptr));
    ASSERT_NE(context, nullptr);
    EXPECT_STREQ(context->GetValue(), "Preset;Init");
    EXPECT_STREQ(context->GetInfo().GetName(), "Persistence Context");
    metadata.DestroyObject(context, IdOf<IConstCaptureString>());
    EXPECT_EQ(metadata.Create("persistence_context", IdOf<ICaptureString>(), nullptr), nullptr);
    void* lockContext = metadata.Create("lock_context", IdOf<ICaptureString>(), nullptr);
    EXPECT_NE(lockContext, nullptr);
    EXPECT_TRUE(metadata.DestroyObject(lockContext, IdOf<ICaptureString>()));
    std::vector<std::string> names = Names(metadata);
    // Sorting keeps the test independent of the order in which the metadata lists its own items.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"is_reference", "lock_context", "max_slope", "persistence_context"}),
              names);
}

TEST(CMTSharedMetadataTest, ANameIsAddedOnce)
{
    CMTSharedMetadata metadata;
    EXPECT_NE(metadata.AddLockedItemWithDefault(false), nullptr);
    // The second add under the same name returns null and leaves the first item in place: the
    // value stays 0.0, where AddLockedItem's item would read 1.0.
    EXPECT_EQ(metadata.AddLockedItem(), nullptr);
    EXPECT_EQ(ReadParam(metadata, "locked"), 0.0);
}

TEST(CMTSharedMetadataTest, CloneCarriesCurrentValuesAndIsIndependent)
{
    CMTSharedMetadata metadata;
    // The add method returns the stored item itself, so the value can be changed before cloning
    // without going through Create. The clone must then show 1.0 and not the default 0.0.
    metadata.AddLockedItemWithDefault(false)->SetValue(1.0);
    metadata.AddMaxSlopeItem(2.0);

    const std::unique_ptr<Orvik::Runtime::IClonableNamedObjectsFactory> copy(metadata.Clone());
    EXPECT_EQ(ReadParam(*copy, "locked"), 1.0);
    EXPECT_EQ(ReadParam(*copy, "max_slope"), 2.0);
    EXPECT_EQ(copy->Create("max_slope", IdOf<ICaptureParam>(), nullptr), nullptr)
        << "read-only stays read-only";

    auto* item = static_cast<ICaptureParam*>(copy->Create("locked", IdOf<ICaptureParam>(), nullptr));
    ASSERT_NE(item, nullptr);
    item->SetValue(0.0);
    copy->DestroyObject(item, IdOf<ICaptureParam>());
    EXPECT_EQ(ReadParam(*copy, "locked"), 0.0);
    EXPECT_EQ(ReadParam(metadata, "locked"), 1.0);
}

// Both factories hold "locked", with 0.0 in the metadata's own item and 1.0 in the appended one.
// Reading 1.0 shows that the appended factory wins a lookup.
TEST(CMTSharedMetadataTest, AppendedFactoriesAreAskedFirstAndNamedLast)
{
    CMTSharedMetadata extra;
    extra.AddLockedItem();
    extra.AddMaxSlopeItem(3.0);

    CMTSharedMetadata metadata;
    metadata.AddLockedItemWithDefault(false);
    metadata.AddNamedObjectsFactory(extra);

    EXPECT_EQ(ReadParam(metadata, "locked"), 1.0);
    EXPECT_EQ(ReadParam(metadata, "max_slope"), 3.0);
    std::vector<std::string> names = Names(metadata);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names.front(), "locked") << "the own items come first";
    // The first name is checked on its own and left out of the sort, since only the order of the
    // rest is open. A name held by both factories is listed twice, which makes three names for two
    // distinct ones.
    std::sort(names.begin() + 1, names.end());
    EXPECT_EQ((std::vector<std::string>{"locked", "locked", "max_slope"}), names);

    const std::unique_ptr<Orvik::Runtime::IClonableNamedObjectsFactory> copy(metadata.Clone());
    EXPECT_EQ(ReadParam(*copy, "max_slope"), 3.0);
}

TEST(CMTSharedMetadataTest, AggregateRefusesNullNamesAndJoinsNames)
{
    CMTSharedMetadata first;
    first.AddLockedItem();
    CMTSharedMetadata empty;
    CMTSharedMetadata second;
    second.AddMaxSlopeItem(1.0);

    CNamedObjectsFactoryAggregate aggregate;
    // The test keeps no pointer to the clones, so their release is left to the aggregate. The
    // empty one in the middle checks that joining the names carries on past a factory that has
    // none.
    aggregate.Append(first.Clone());
    aggregate.Append(empty.Clone());
    aggregate.Append(second.Clone());

    EXPECT_EQ(aggregate.Create(nullptr, IdOf<IConstCaptureParam>(), nullptr), nullptr);
    EXPECT_FALSE(aggregate.CanCreate("locked", nullptr));
    EXPECT_EQ(ReadParam(aggregate, "max_slope"), 1.0);
    EXPECT_EQ((std::vector<std::string>{"locked", "max_slope"}), Names(aggregate))
        << "in the factories' order";
    EXPECT_TRUE(Names(CNamedObjectsFactoryAggregate()).empty());
}

// Items are written under the metadata's lock while other threads read them
// through the objects Create gives.
TEST(CMTSharedMetadataTest, ItemsServeSeveralThreads)
{
    CMTSharedMetadata metadata;
    metadata.AddLockedItemWithDefault(false);

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&metadata, t]
            {
                // At the same i, threads with even and odd t write opposite values, so the item
                // keeps flipping between 0 and 1.
                for (int i = 0; i < 200; ++i)
                {
                    auto* item = static_cast<ICaptureParam*>(
                        metadata.Create("locked", IdOf<ICaptureParam>(), nullptr));
                    item->SetValue((i + t) % 2);
                    const double value = item->GetValue();
                    // Another thread may write between SetValue and GetValue, so the value just
                    // written can't be expected back, only one of the two that are ever written.
                    EXPECT_TRUE(value == 0.0 || value == 1.0);
                    metadata.DestroyObject(item, IdOf<ICaptureParam>());
                }
            });
    }
    for (auto& thread : threads)
    {
        // The threads use metadata by reference, so they must be joined before it goes out of
        // scope.
        thread.join();
    }
}
} // namespace
