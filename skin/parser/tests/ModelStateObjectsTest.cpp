/*
 * Checks how a model state takes the values of live objects out of a dictionary and puts them
 * back. StoreObjects fills sorted lists for parameters, strings, properties, counts, groups and
 * metadata; RestoreObjects writes them into the objects and resets those without an entry unless
 * the state is partial. The tests change the objects between the two calls and look at what came
 * back. Several make the restore change the dictionary or meet a cycle, where it still has to end.
 */
#include "skin/parser/skinmodel/CModelState.h"
#include "skin/parser/tests/ModelStateTestSupport.h"

#include "datamodel/CDynamicObjectBuilder.h"
#include "datamodel/CObjectsGroup.h"
#include "datamodel/objects/CCaptureCustomProperty.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureString.h"
#include "datamodel/objects/CMTSharedMetadata.h"
#include "datamodel/objects/CParamInfo.h"

#include "foundation/containers/CNamedAttributes.h"
#include "foundation/runtime/CDynamicObjectsDictionary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Orvik::AppEngine::CModelState;
using Orvik::AppEngine::Testing::CCommandOf;
using Orvik::AppEngine::Testing::CCountingCollection;
using Orvik::AppEngine::Testing::CRecordingInitFactory;
using Orvik::AppEngine::Testing::MakeCollectionObject;
using Orvik::AppEngine::Testing::NamesOf;
using Orvik::Containers::CNamedAttributes;
using Orvik::DataModel::CDynamicObjectBuilder;
using Orvik::DataModel::CObjectsGroup;
using Orvik::DataModel::ICaptureCustomProperty;
using Orvik::DataModel::ICaptureParam;
using Orvik::DataModel::ICaptureString;
using Orvik::DataModel::IConstCaptureParam;
using Orvik::DataModel::IObjectsGroup;
using Orvik::DataModel::Objects::CCaptureCustomProperty;
using Orvik::DataModel::Objects::CCaptureParam;
using Orvik::DataModel::Objects::CCaptureString;
using Orvik::DataModel::Objects::CMTSharedMetadata;
using Orvik::Runtime::CDynamicObjectsDictionary;

// A small model: parameters "gain" (default 0.5) and "locked" (locked in
// presets), the string "label", the read-only parameter "meter" and the
// custom property "response", all held by a dictionary that does not own
// the objects.
class ModelStateObjectsTest : public testing::Test
{
protected:
    ModelStateObjectsTest()
    {
        for (CCaptureParam* param : {&gain, &locked, &meter})
        {
            param->GetWritableInfo().SetMax(1.0);
            param->GetWritableInfo().SetDefaultValue(0.5);
            param->SetValue(0.5);
        }
        CMTSharedMetadata lockedMetadata;
        lockedMetadata.AddLockedItem();
        locked.GetWritableInfo().SetMetaData(&lockedMetadata);
        Add("gain", &gain);
        Add("locked", &locked);
        Add("label", static_cast<ICaptureString*>(&label));
        Add("response", static_cast<ICaptureCustomProperty*>(&response));
        // The cast to the const interface is what makes this parameter read-only for the state;
        // the object itself is of the same class as the writable ones.
        objects.Add("meter",
                    builder.CreateDynamicObject(static_cast<const IConstCaptureParam*>(&meter), false), true);
    }

    void Add(const char* name, ICaptureParam* param)
    {
        objects.Add(name, builder.CreateDynamicObject(param, false), true);
    }
    void Add(const char* name, ICaptureString* text)
    {
        objects.Add(name, builder.CreateDynamicObject(text, false), true);
    }
    void Add(const char* name, ICaptureCustomProperty* property)
    {
        objects.Add(name, builder.CreateDynamicObject(property, false), true);
    }
    void Add(const char* name, IObjectsGroup* group, CDynamicObjectsDictionary& into)
    {
        into.Add(name, builder.CreateDynamicObject(group, false), true);
    }

    const CDynamicObjectBuilder builder;
    CCaptureParam gain;
    CCaptureParam locked;
    CCaptureParam meter;
    CCaptureString label;
    CCaptureCustomProperty response;
    // Declared last and therefore destroyed first, before the objects its entries point to.
    CDynamicObjectsDictionary objects;
};

TEST_F(ModelStateObjectsTest, StoreTakesWritableCapturesSortedAndRestoreSetsThemBack)
{
    gain.SetValue(0.25);
    label.SetValue("hello");
    CModelState state;
    // The result is about property initializers: without a factory both calls return false, with
    // one they return true.
    EXPECT_FALSE(state.StoreObjects(objects, nullptr, false));
    EXPECT_EQ(NamesOf(state.GetParams()), (std::vector<std::string>{"gain", "locked"}));
    EXPECT_EQ(NamesOf(state.GetStrings()), (std::vector<std::string>{"label"}));
    EXPECT_EQ(NamesOf(state.GetProperties()), (std::vector<std::string>{"response"}));
    gain.SetValue(0.75);
    label.SetValue("changed");
    EXPECT_FALSE(state.RestoreObjects(objects));
    EXPECT_EQ(gain.GetValue(), 0.25);
    EXPECT_STREQ(label.GetValue(), "hello");
}

// The policy: a locked object keeps its value when a preset is restored,
// and is restored in any other context.
TEST_F(ModelStateObjectsTest, LockedObjectKeepsItsValueInAPresetContext)
{
    struct Row
    {
        const char* context;
        double lockedAfter;
    };
    // The values are stored at 0.25 and changed to 0.75 before the restore, so 0.75 means the
    // object was left alone and 0.25 that it was restored.
    for (const Row& row : {Row{"Preset", 0.75}, Row{"Undo", 0.25}, Row{nullptr, 0.25}})
    {
        SCOPED_TRACE(row.context != nullptr ? row.context : "none");
        CNamedAttributes context;
        if (row.context != nullptr)
        {
            context.SetAttribute("ApplicativeContext", row.context);
        }
        gain.SetValue(0.25);
        locked.SetValue(0.25);
        CModelState state;
        // The context is given when storing and kept in the state, since RestoreObjects takes
        // none.
        state.StoreObjects(objects, &context, false);
        gain.SetValue(0.75);
        locked.SetValue(0.75);
        state.RestoreObjects(objects);
        EXPECT_EQ(gain.GetValue(), 0.25);
        EXPECT_EQ(locked.GetValue(), row.lockedAfter);
    }
}

TEST_F(ModelStateObjectsTest, ObjectsWithoutEntryAreResetUnlessTheStateIsPartial)
{
    for (const bool partial : {false, true})
    {
        SCOPED_TRACE(partial);
        CModelState state;
        state.StoreObjects(objects, nullptr, partial);
        // The entries are sorted, so the first is "gain". Without it, the restore has to choose
        // between resetting the object to its default of 0.5 and leaving it at 0.9.
        state.GetParams().erase(state.GetParams().begin());
        ASSERT_EQ(NamesOf(state.GetParams()), (std::vector<std::string>{"locked"}));
        gain.SetValue(0.9);
        meter.SetValue(0.9);
        state.RestoreObjects(objects);
        EXPECT_EQ(gain.GetValue(), partial ? 0.9 : 0.5);
        // Read-only captures are neither stored nor reset.
        EXPECT_EQ(meter.GetValue(), 0.9);
    }
}

// A reset whose listener changes the dictionary (as a count parameter that
// builds and deletes items does): the restore goes on with what is left.
TEST_F(ModelStateObjectsTest, ResetMayChangeTheDictionary)
{
    std::vector<std::unique_ptr<CCaptureParam>> built;
    CCommandOf rebuild(
        [&]
        {
            objects.Remove("label");
            objects.Remove("locked");
            for (int index = 0; index < 64; ++index)
            {
                CCaptureParam* param = built.emplace_back(std::make_unique<CCaptureParam>()).get();
                param->GetWritableInfo().SetMax(1.0);
                param->SetValue(0.25);
                // The number goes on from the parameters built so far, so the names stay unique
                // even if the listener runs again.
                Add(("item" + std::to_string(built.size())).c_str(), param);
            }
        });
    gain.SetValue(0.9);
    // Added after the value was set to 0.9, so the listener first runs when the reset brings the
    // parameter to 0.5, in the middle of the restore.
    gain.GetValueChangedEvent().AddListener(&rebuild);
    CModelState state;
    // The state is empty and not partial, so every writable object is due for a reset.
    state.RestoreObjects(objects);
    gain.GetValueChangedEvent().RemoveAllOf(&rebuild);
    EXPECT_EQ(gain.GetValue(), 0.5);
    EXPECT_EQ(objects.Find("label"), nullptr);
    // Objects that came in during the restore were not among those to reset.
    for (const auto& param : built)
    {
        EXPECT_EQ(param->GetValue(), 0.25);
    }
    // The built parameters die with this function, before the fixture's dictionary, so their
    // entries have to go first.
    objects.Clear();
}

TEST_F(ModelStateObjectsTest, ObjectNamedLikeACountEntryIsNeverReset)
{
    CCaptureParam countParam;
    countParam.GetWritableInfo().SetMax(10.0);
    countParam.SetValue(4.0);
    Add("list.count", &countParam);
    CModelState state;
    // The object has no parameter entry and would normally be reset. The count entry of the same
    // name protects it.
    state.GetCollectionCounts().emplace_back("list.count", 4);
    state.RestoreObjects(objects);
    EXPECT_EQ(countParam.GetValue(), 4.0);
    EXPECT_EQ(gain.GetValue(), 0.5);
}

// A group holding itself, directly and through another group: storing and
// restoring end, each group stored once on its own path.
TEST_F(ModelStateObjectsTest, GroupsContainingThemselvesAreVisitedOnce)
{
    CObjectsGroup first;
    CObjectsGroup second;
    CDynamicObjectsDictionary groupObjects;
    Add("first", &first, groupObjects);
    Add("second", &second, groupObjects);
    first.AddObject("gain", objects.Find("gain"));
    first.AddObject("self", groupObjects.Find("first"));
    first.AddObject("second", groupObjects.Find("second"));
    second.AddObject("first", groupObjects.Find("first"));
    second.AddObject("label", objects.Find("label"));
    gain.SetValue(0.25);
    label.SetValue("kept");

    CModelState state;
    state.StoreObjects(groupObjects, nullptr, false);
    ASSERT_EQ(NamesOf(state.GetGroups()), (std::vector<std::string>{"first", "second"}));
    CModelState& inFirst = state.GetGroups()[0].value;
    EXPECT_EQ(NamesOf(inFirst.GetParams()), (std::vector<std::string>{"gain"}));
    ASSERT_EQ(NamesOf(inFirst.GetGroups()), (std::vector<std::string>{"second"}));
    // On the way from "first" to "second", the link back to "first" is not followed again, so the
    // nested list of groups ends here. "second" is also stored at the top level, on a path of its
    // own.
    EXPECT_TRUE(inFirst.GetGroups()[0].value.GetGroups().empty());
    EXPECT_EQ(NamesOf(inFirst.GetGroups()[0].value.GetStrings()), (std::vector<std::string>{"label"}));

    gain.SetValue(0.75);
    label.SetValue("changed");
    state.RestoreObjects(groupObjects);
    EXPECT_EQ(gain.GetValue(), 0.25);
    EXPECT_STREQ(label.GetValue(), "kept");
    first.Disconnect();
    second.Disconnect();
}

TEST_F(ModelStateObjectsTest, MetadataItemsAreStoredAsANestedStateAndRestored)
{
    CCaptureParam slope;
    CMTSharedMetadata metadata;
    metadata.AddLockedItemWithDefault(false);
    slope.GetWritableInfo().SetMetaData(&metadata);
    Add("slope", &slope);
    // Changes the live item inside the metadata. The item is asked for by name and type id, may
    // only be cast to the interface that id names, and is given back with the same id.
    const auto setLockedItem = [&slope](double value)
    {
        const auto* live = slope.GetInfo().GetMetaData();
        const char* id = Orvik::Runtime::TTypeIdentity<ICaptureParam>::Id;
        auto* item = static_cast<ICaptureParam*>(live->Create("locked", id, nullptr));
        ASSERT_NE(item, nullptr);
        item->SetValue(value);
        live->DestroyObject(item, id);
    };

    CModelState state;
    state.StoreObjects(objects, nullptr, false);
    // The nested state is named after its object with ".meta" added.
    ASSERT_EQ(NamesOf(state.GetMeta()), (std::vector<std::string>{"slope.meta"}));
    EXPECT_EQ(NamesOf(state.GetMeta()[0].value.GetParams()), (std::vector<std::string>{"locked"}));
    EXPECT_EQ(NamesOf(state.GetParams()), (std::vector<std::string>{"gain", "locked", "slope"}));

    setLockedItem(1.0);
    state.RestoreObjects(objects);
    const auto* live = slope.GetInfo().GetMetaData();
    const char* id = Orvik::Runtime::TTypeIdentity<ICaptureParam>::Id;
    auto* item = static_cast<ICaptureParam*>(live->Create("locked", id, nullptr));
    // The item was 0 when stored and set to 1 afterwards, so 0 here shows that the nested state
    // was restored.
    EXPECT_EQ(item->GetValue(), 0.0);
    live->DestroyObject(item, id);
}

// A collection clamps the stored count: it is set once and the restore ends.
TEST_F(ModelStateObjectsTest, ClampingCollectionCountIsSetOnce)
{
    CCountingCollection list(2);
    objects.Add("list", MakeCollectionObject(&list), true);
    CModelState state;
    state.GetCollectionCounts().emplace_back("list.count", 5);
    // The collection holds at most 2, so the stored 5 is never reached. A restore that repeated
    // until both counts agreed would not end.
    state.RestoreObjects(objects);
    EXPECT_EQ(list.setCalls, 1);
    EXPECT_EQ(list.GetCount(), 2);
}

TEST_F(ModelStateObjectsTest, CollectionsCreatedByACountChangeGetTheirCounts)
{
    CCountingCollection outer;
    CCountingCollection inner(3);
    // Raising the outer count adds the inner collection to the dictionary during the restore, so
    // the restore has to look again after setting a count. The lookup keeps it from being added
    // twice.
    outer.onChange = [&](int count)
    {
        if (count > 0 && objects.Find("outer[0].inner") == nullptr)
        {
            objects.Add("outer[0].inner", MakeCollectionObject(&inner), true);
        }
    };
    objects.Add("outer", MakeCollectionObject(&outer), true);
    CModelState stored;
    outer.SetCount(1);
    inner.SetCount(3);
    stored.StoreObjects(objects, nullptr, false);
    EXPECT_EQ(NamesOf(stored.GetCollectionCounts()),
              (std::vector<std::string>{"outer.count", "outer[0].inner.count"}));

    // Back to the start: the inner collection is unknown to the dictionary again, and the call
    // counters no longer include the setup.
    objects.Remove("outer[0].inner");
    outer.SetCount(0);
    inner.SetCount(0);
    outer.setCalls = 0;
    inner.setCalls = 0;
    // Entry 1 is the inner count. The 9 is clamped to 3, so the mismatch that remains must not
    // lead to a second call.
    stored.GetCollectionCounts()[1].value = 9;
    stored.RestoreObjects(objects);
    EXPECT_EQ(outer.GetCount(), 1);
    EXPECT_EQ(inner.GetCount(), 3);
    EXPECT_EQ(outer.setCalls, 1);
    EXPECT_EQ(inner.setCalls, 1);
}

TEST_F(ModelStateObjectsTest, PropertyInitializersRunOnTheFirstRestoreOnly)
{
    CRecordingInitFactory factory;
    CModelState state(&factory);
    EXPECT_TRUE(state.StoreObjects(objects, nullptr, false));
    EXPECT_EQ(factory.record.created, 1);
    EXPECT_EQ(factory.record.connected, 1);
    // Storing makes and connects the initializer of the one property but does not run it.
    EXPECT_EQ(factory.record.executed, 0);

    state.ResetCustomPropertyInits();
    EXPECT_FALSE(state.AreInitsDone());
    EXPECT_TRUE(state.RestoreObjects(objects));
    EXPECT_TRUE(state.RestoreObjects(objects));
    EXPECT_EQ(factory.record.created, 3);
    EXPECT_EQ(factory.record.connected, 2);
    // Two restores followed the reset, but only the first ran the initializer.
    EXPECT_EQ(factory.record.executed, 1);
}

TEST_F(ModelStateObjectsTest, SettingAFactoryGivesEveryPropertyEntryAnInitializer)
{
    CModelState state;
    state.StoreObjects(objects, nullptr, false);
    EXPECT_EQ(state.GetProperties()[0].GetValueInit(), nullptr);
    CRecordingInitFactory factory;
    EXPECT_EQ(state.SetCustomPropertyInitFactory(&factory), nullptr);
    // The call returns the factory set before. Setting the same one again makes no second
    // initializer, so the count below stays at 1.
    EXPECT_EQ(state.SetCustomPropertyInitFactory(&factory), &factory);
    EXPECT_EQ(factory.record.created, 1);
    EXPECT_NE(state.GetProperties()[0].GetValueInit(), nullptr);
}
} // namespace
