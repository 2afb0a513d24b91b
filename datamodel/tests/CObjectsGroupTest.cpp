/*
 * Exercises a group that joins the gestures and changes of several parameters into its own events,
 * and that can be reset, saved and restored as one value. Members are parameters wrapped in
 * dynamic objects; the group is given plain pointers to them, so a test must keep them alive until
 * they are removed or the group is gone. The first tests drive members and group directly and
 * count events. The fixture at the end writes a group to XML once and restores it into fresh
 * models under different contexts.
 */
#include "datamodel/CObjectsGroup.h"
#include "datamodel/CDataModelPersistencyPolicy.h"
#include "datamodel/CDynamicObjectBuilder.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CMTSharedMetadata.h"
#include "datamodel/serialization/ModelValues.h"
#include "datamodel/tests/NotificationCounter.h"
#include "datamodel/tests/ProxyTestSupport.h"
#include "datamodel/tests/XmlReadBack.h"

#include "foundation/containers/CNamedAttributes.h"
#include "foundation/runtime/CDynamicObject.h"
#include "foundation/serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Orvik::DataModel;
using namespace Orvik::DataModel::Objects;
using Orvik::DataModel::Testing::NotificationCounter;
using Orvik::Runtime::CDynamicObject;

// A parameter with its dynamic object (which does not own it).
struct CMember
{
    // The description is filled in before the dynamic object is made. The range is [0, 10], so the
    // values used in the tests are not clamped, and defaultValue is what a reset returns to.
    explicit CMember(double defaultValue = 0.0,
                     const Orvik::Runtime::IClonableNamedObjectsFactory* metadata = nullptr)
    {
        param.GetWritableInfo().Copy(
            CParamInfo(kParamTypeReal, 0.0, 10.0, defaultValue, "P", "", "", nullptr, nullptr, metadata));
        object.reset(CDynamicObjectBuilder().CreateDynamicObject(static_cast<ICaptureParam*>(&param), false));
    }

    // Declared before the dynamic object so that it is destroyed after it. The dynamic object was
    // given this field's address, so a CMember has to stay where it was built.
    CCaptureParam param;
    std::unique_ptr<CDynamicObject> object;
};

// Counts the group's three events from its construction on. Most tests build it after adding the
// members; the test of captured members builds it first, because there the adding itself fires.
struct GroupEvents
{
    explicit GroupEvents(CObjectsGroup& group)
        : changed(group.GetValueChangedEvent()), begin(group.GetBeginCaptureEvent()),
          end(group.GetEndCaptureEvent())
    {
    }
    NotificationCounter changed;
    NotificationCounter begin;
    NotificationCounter end;
};

// The group's gesture lasts from the first member's begin to the last member's end. Here a and b
// overlap, so ending a changes nothing while b is still held, and two member gestures give one
// begin and one end.
TEST(CObjectsGroupTest, MemberGesturesMakeOneGroupGesture)
{
    CMember a;
    CMember b;
    CObjectsGroup group;
    ASSERT_TRUE(group.AddObject("a", a.object.get()));
    ASSERT_TRUE(group.AddObject("b", b.object.get()));
    GroupEvents events(group);

    a.param.BeginCapture();
    b.param.BeginCapture();
    EXPECT_TRUE(group.IsCaptured());
    a.param.EndCapture();
    EXPECT_TRUE(group.IsCaptured());
    b.param.EndCapture();
    EXPECT_FALSE(group.IsCaptured());
    EXPECT_EQ(events.begin.count, 1);
    EXPECT_EQ(events.end.count, 1);
}

TEST(CObjectsGroupTest, GroupGesturesReachEveryMember)
{
    CMember members[3];
    // A dynamic object to which the test gives no parameter. The group must accept it, and passing
    // a gesture to the members must cope with one that has nothing to capture.
    CDynamicObject passive;
    CObjectsGroup group;
    const char* names[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i)
    {
        group.AddObject(names[i], members[i].object.get());
    }
    EXPECT_TRUE(group.AddObject("passive", &passive));
    GroupEvents events(group);
    NotificationCounter memberBegin(members[1].param.GetBeginCaptureEvent());

    group.BeginCapture();
    EXPECT_TRUE(members[0].param.IsCaptured() && members[1].param.IsCaptured() &&
                members[2].param.IsCaptured());
    // The members' own begin events come back to the group while it passes the gesture on, yet
    // each side announces a single begin.
    EXPECT_EQ(memberBegin.count, 1);
    EXPECT_EQ(events.begin.count, 1);
    group.EndCapture();
    EXPECT_EQ(events.end.count, 1);
    EXPECT_FALSE(group.IsCaptured());
}

// Listeners that run during a group gesture remove members and delete them,
// or delete the group: a removed member is skipped, never reached, and a
// deleted group stops its walk (run under ASan).
TEST(CObjectsGroupTest, GestureWalkSkipsMembersRemovedByListenersAndStopsWithTheGroup)
{
    // The first two cases remove members during the walk, from a member's event and from the
    // group's event. The third destroys the group while its BeginCapture is still running.
    enum class Remover
    {
        AMemberListener,
        TheGroupsOwnEvent,
        TheGroupDeletedByItsEvent,
    };
    for (const Remover remover :
         {Remover::AMemberListener, Remover::TheGroupsOwnEvent, Remover::TheGroupDeletedByItsEvent})
    {
        SCOPED_TRACE(static_cast<int>(remover));
        const char* names[] = {"a", "b", "c"};
        std::unique_ptr<CMember> members[3];
        auto group = std::make_unique<CObjectsGroup>();
        for (int i = 0; i < 3; ++i)
        {
            members[i] = std::make_unique<CMember>();
            group->AddObject(names[i], members[i]->object.get());
        }
        // The first member to begin removes and deletes the others.
        int begun = -1;
        const auto removeOthers = [&]
        {
            // Makes the removal happen once. After it, entries of members may be null and begun
            // already holds the survivor. The test for null covers calls made while the group is
            // being destroyed, because unique_ptr clears its pointer before it deletes the object.
            if (begun >= 0 || group == nullptr)
            {
                return;
            }
            // Looks for the member already captured when the listener runs, so the test does not
            // depend on the order in which the group visits its members.
            for (int i = 0; i < 3; ++i)
            {
                if (members[i] != nullptr && members[i]->param.IsCaptured())
                {
                    begun = i;
                }
            }
            if (remover == Remover::TheGroupDeletedByItsEvent)
            {
                group.reset();
                return;
            }
            for (int i = 0; i < 3; ++i)
            {
                if (i != begun)
                {
                    // The member leaves the group before it is deleted, since the group does not
                    // own it and would otherwise keep a pointer to a dead object.
                    group->RemoveObject(names[i]);
                    members[i].reset();
                }
            }
        };
        Orvik::DataModel::Testing::CallCommand listener(removeOthers);
        if (remover == Remover::AMemberListener)
        {
            for (const auto& member : members)
            {
                // All three members get the listener because any of them might be the first to
                // begin.
                member->param.GetBeginCaptureEvent().AddListener(&listener);
            }
        }
        else
        {
            group->GetBeginCaptureEvent().AddListener(&listener);
        }
        group->BeginCapture();
        // Fails if the listener did not run or found no captured member. It also guards the lines
        // below, which would otherwise index members with -1.
        ASSERT_GE(begun, 0);
        EXPECT_TRUE(members[begun]->param.IsCaptured());
        if (remover == Remover::TheGroupDeletedByItsEvent)
        {
            EXPECT_EQ(group, nullptr);
            for (const auto& member : members)
            {
                // No member was deleted in this case, so all three can be asked. Only the one
                // begun before the group died is captured: the walk went no further, and the
                // group's end did not release that member.
                EXPECT_EQ(member->param.IsCaptured(), member == members[begun]);
            }
        }
        else
        {
            // With the other two gone, the survivor alone keeps the group captured, and the group
            // can still end its gesture.
            EXPECT_TRUE(group->IsCaptured());
            group->EndCapture();
            EXPECT_FALSE(members[begun]->param.IsCaptured());
        }
    }
}

TEST(CObjectsGroupTest, EveryMemberChangeIsAnnounced)
{
    CMember a;
    CMember b;
    CObjectsGroup group;
    group.AddObject("a", a.object.get());
    group.AddObject("b", b.object.get());
    GroupEvents events(group);

    a.param.SetValue(1.0);
    b.param.SetValue(2.0);
    // Setting the value it already has is no change, so three calls give two events.
    b.param.SetValue(2.0);
    EXPECT_EQ(events.changed.count, 2);

    group.RemoveObject("a");
    a.param.SetValue(3.0);
    EXPECT_EQ(events.changed.count, 2) << "a removed member is no longer heard";
}

TEST(CObjectsGroupTest, AddingATakenNameKeepsTheFirstMember)
{
    CMember a;
    CMember b;
    CObjectsGroup group;
    ASSERT_TRUE(group.AddObject("x", a.object.get()));
    // The refused object must not be listened to either, which is why b is changed below and no
    // event is expected.
    EXPECT_FALSE(group.AddObject("x", b.object.get()));
    GroupEvents events(group);
    b.param.SetValue(5.0);
    EXPECT_EQ(events.changed.count, 0);
    EXPECT_EQ(group.GetObjects().Find("x"), a.object.get());
}

// Membership changes count as gesture changes. Adding the captured a begins the group's gesture
// and adding b only extends it. Removing a ends nothing because b is still captured; disconnecting
// drops b too, and that ends the gesture.
TEST(CObjectsGroupTest, CapturedMembersEnteringAndLeaving)
{
    CMember a;
    CMember b;
    a.param.BeginCapture();
    b.param.BeginCapture();
    CObjectsGroup group;
    GroupEvents events(group);
    group.AddObject("a", a.object.get());
    group.AddObject("b", b.object.get());
    EXPECT_EQ(events.begin.count, 1);
    group.RemoveObject("a");
    EXPECT_EQ(events.end.count, 0);

    group.Disconnect();
    EXPECT_EQ(events.end.count, 1);
    EXPECT_TRUE(b.param.IsCaptured()) << "the members stay as they are";
    EXPECT_EQ(group.GetObjects().Find("b"), nullptr);
}

// There is no expectation to check: the test passes if the calls after the inner block run
// cleanly. They fire the member's events when the group is gone, so a listener left behind would
// reach a dead object.
TEST(CObjectsGroupTest, DestroyingACapturedGroupReleasesItsMembers)
{
    CMember a;
    {
        CObjectsGroup group;
        group.AddObject("a", a.object.get());
        a.param.BeginCapture();
    }
    a.param.EndCapture();
    a.param.SetValue(1.0);
}

TEST(CObjectsGroupTest, ResetToDefaultsDescendsIntoNestedGroups)
{
    CMember a(1.0);
    CMember b(2.0);
    a.param.SetValue(5.0);
    b.param.SetValue(6.0);
    CObjectsGroup inner;
    inner.AddObject("b", b.object.get());
    const CDynamicObjectBuilder builder;
    // A group becomes a member of another group in the same way as a parameter does, wrapped in a
    // dynamic object that does not own it.
    const std::unique_ptr<CDynamicObject> innerObject(
        builder.CreateDynamicObject(static_cast<IObjectsGroup*>(&inner), false));
    CObjectsGroup outer;
    outer.AddObject("a", a.object.get());
    outer.AddObject("inner", innerObject.get());
    const std::unique_ptr<CDynamicObject> outerObject(
        builder.CreateDynamicObject(static_cast<IObjectsGroup*>(&outer), false));

    // Starting from 5 and 6, a returns to its default 1 through the outer group and b to its
    // default 2 through the inner one.
    EXPECT_TRUE(ResetToDefaults(*outerObject));
    EXPECT_EQ(a.param.GetValue(), 1.0);
    EXPECT_EQ(b.param.GetValue(), 2.0);
    // The id is written out as text, so any change to the one a group reports fails here.
    EXPECT_STREQ(GetModelObjectTypeId(*outerObject), "{0779F8E6-34E0-4DA5-9307-ECC37BE0FA8A}");
}

// A group saved as one value: "level" is locked in presets, "mode" is
// restored before the others.
class CObjectsGroupContentTest : public testing::Test
{
protected:
    struct CModel
    {
        // The metadata is a temporary that dies as soon as the member is built. This works only if
        // the member keeps its own copy and not the pointer.
        CModel() : level(0.0, LevelMetadata().get()), mode(0.0, ModeMetadata().get())
        {
            // "mode" is added second on purpose of the order test: if it comes back first, that is
            // due to its priority and not to its place in the group.
            group.AddObject("level", level.object.get());
            group.AddObject("mode", mode.object.get());
            group.AddObject("other", other.object.get());
            object.reset(CDynamicObjectBuilder(&CDataModelPersistencyPolicy::GetInstance())
                             .CreateDynamicObject(static_cast<IObjectsGroup*>(&group), false));
        }

        static std::unique_ptr<CMTSharedMetadata> LevelMetadata()
        {
            auto metadata = std::make_unique<CMTSharedMetadata>();
            metadata->AddLockedItem();
            return metadata;
        }

        static std::unique_ptr<CMTSharedMetadata> ModeMetadata()
        {
            auto metadata = std::make_unique<CMTSharedMetadata>();
            // The item is a yes/no parameter in [0, 1] whose default, the last argument, is 1, so
            // it reads as set without a write.
            metadata->AddConstParamItem("persistence_priority", CParamInfo(kParamTypeBoolean, 0.0, 1.0, 1.0));
            return metadata;
        }

        // The order of these fields matters on destruction, which runs backwards: first the
        // dynamic object, then the group it refers to, then the members the group refers to.
        CMember level;
        CMember mode;
        CMember other;
        CObjectsGroup group;
        std::unique_ptr<CDynamicObject> object;
    };

    static Orvik::Containers::CNamedAttributes Context(const char* name)
    {
        Orvik::Containers::CNamedAttributes context;
        context.SetAttribute("ApplicativeContext", name);
        return context;
    }

    // Saves 3, 4 and 5, which differ from each other and from the default 0, so a restored value
    // shows where it came from. The write is checked with EXPECT because googletest's ASSERT
    // macros can't be used in a constructor.
    CObjectsGroupContentTest() : saved("Preset", Orvik::Serialization::kXmlAttributes)
    {
        source.level.param.SetValue(3.0);
        source.mode.param.SetValue(4.0);
        source.other.param.SetValue(5.0);
        EXPECT_TRUE(
            WriteModelObject(saved, "group", *source.object, &CDataModelPersistencyPolicy::GetInstance()));
    }

    // Reads the saved group into target under the named context. The stream is given the context's
    // address, so the context is a local that outlives it.
    bool Restore(CModel& target, const char* contextName, bool partial)
    {
        const Orvik::Containers::CNamedAttributes context = Context(contextName);
        Orvik::DataModel::Testing::CXmlReadBack stream(saved, partial, &context);
        return ReadModelObject(stream.Stream(), "group", *target.object,
                               &CDataModelPersistencyPolicy::GetInstance());
    }

    CModel source;
    Orvik::Serialization::CXmlDataObject saved;
};

TEST_F(CObjectsGroupContentTest, RoundTripHonoursLockContexts)
{
    CModel preset;
    preset.level.param.SetValue(8.0);
    EXPECT_TRUE(Restore(preset, "Preset", false));
    // The saved level is 3. Keeping 8 shows that the locked member was skipped while its
    // neighbours were restored; under "Undo" the same member takes the 3.
    EXPECT_EQ(preset.level.param.GetValue(), 8.0) << "locked in presets";
    EXPECT_EQ(preset.mode.param.GetValue(), 4.0);
    EXPECT_EQ(preset.other.param.GetValue(), 5.0);

    CModel undo;
    undo.level.param.SetValue(8.0);
    EXPECT_TRUE(Restore(undo, "Undo", false));
    EXPECT_EQ(undo.level.param.GetValue(), 3.0);
}

TEST_F(CObjectsGroupContentTest, PriorityMembersAreRestoredFirst)
{
    CModel target;
    std::vector<std::string> order;
    struct CRecorder
    {
        // The listener is bound to this object's address, so a recorder must not be copied or
        // moved once built.
        CRecorder(CCaptureParam& param, std::string name, std::vector<std::string>& log)
            : name(std::move(name)), log(log), listener(this, &CRecorder::Record),
              event(param.GetValueChangedEvent())
        {
            event.AddListener(&listener);
        }
        // The listener is a field of the recorder, so it has to leave the event before it is
        // destroyed.
        ~CRecorder() { event.RemoveAllOf(&listener); }
        void Record() { log.push_back(name); }
        std::string name;
        std::vector<std::string>& log;
        Orvik::Core::TCommand<CRecorder> listener;
        Orvik::Core::IEventProvider& event;
    };
    // Declared after target and order, the recorders go first and can still reach the parameter's
    // event when they unsubscribe.
    const CRecorder level(target.level.param, "level", order);
    const CRecorder mode(target.mode.param, "mode", order);
    const CRecorder other(target.other.param, "other", order);

    // Under "Undo" the level is restored too. Each member moves from 0 to a different saved value,
    // so each logs one entry; under "Preset" the locked level would log none and the count of
    // three would fail.
    Restore(target, "Undo", false);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order.front(), "mode");
}

// A stored group without one member, and a missing group value: on a
// complete stream the missing members return to their defaults (0), on a
// partial one they keep their values.
TEST_F(CObjectsGroupContentTest, MissingMembersAndMissingContent)
{
    CModel complete;
    complete.other.param.SetValue(7.0);
    {
        const Orvik::Containers::CNamedAttributes context = Context("Undo");
        // An empty data object stands for a preset that was saved without the group.
        Orvik::Serialization::CXmlDataObject withoutGroup("Preset", Orvik::Serialization::kXmlAttributes);
        Orvik::DataModel::Testing::CXmlReadBack stream(withoutGroup, false, &context);
        ReadModelObject(stream.Stream(), "group", *complete.object,
                        &CDataModelPersistencyPolicy::GetInstance());
    }
    // The value was set to 7 before, so 0 can only come from the return to the default.
    EXPECT_EQ(complete.other.param.GetValue(), 0.0);

    CModel partial;
    partial.other.param.SetValue(7.0);
    Orvik::Serialization::CXmlDataObject withoutGroup("Preset", Orvik::Serialization::kXmlAttributes);
    // The second argument marks the stream as partial. Nothing is found in it either, but here
    // that means "leave as it is", so the 7 stays.
    Orvik::DataModel::Testing::CXmlReadBack stream(withoutGroup, true);
    ReadModelObject(stream.Stream(), "group", *partial.object, nullptr);
    EXPECT_EQ(partial.other.param.GetValue(), 7.0);
}
} // namespace
