/*
 * Follows custom actions from the registration of their factory to the end of a run, with fake
 * actions that count and record what is done to them. Some tests load a whole model, while others
 * take the steps by hand: expose the identifier, create the action, then build the model, which
 * links it. Further tests drive the wrapper around an action directly, including its destruction
 * in the middle of a run. The rest cover the table of action types: ownership, duplicate names,
 * cloning and the built-in types. Static counts of living fakes show whether objects are deleted
 * when they should be.
 */
#include "skin/model/tests/CFakeCustomAction.h"
#include "skin/model/tests/SkinModelFactoryTestSupport.h"

#include "skin/model/BuiltInModelActions.h"
#include "skin/model/CCustomActionWrapper.h"
#include "skin/model/CLinkAppModel.h"
#include "skin/model/FindTypedModelObject.h"

#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/IConstAction.h"
#include "foundation/containers/CNamedAttributes.h"

#include <functional>
#include <memory>

namespace Orvik::AppEngine::Testing
{
namespace
{
struct CCounter : public Core::ICommand
{
    void Execute() override { ++runs; }
    int runs = 0;
};

// Runs whatever function a test assigns. It must be assigned before Execute, as calling an empty
// std::function throws.
struct CRunner : public Core::ICommand
{
    void Execute() override { run(); }
    std::function<void()> run;
};

// Puts a fake action type into the built-in table for the life of the
// helper.
class CScopedBuiltInAction
{
public:
    explicit CScopedBuiltInAction(const char* name) : m_name(name)
    {
        // Adding fails if the name is already in the table, so two helpers for one name cannot
        // overlap unnoticed.
        EXPECT_TRUE(AddBuiltInModelActionPrototype(name, new CFakeCustomActionFactory()));
    }
    ~CScopedBuiltInAction() { RemoveBuiltInModelActionPrototype(m_name); }
    // A copy would remove the same entry a second time, and the first one destroyed would end it
    // for both.
    CScopedBuiltInAction(const CScopedBuiltInAction&) = delete;
    CScopedBuiltInAction& operator=(const CScopedBuiltInAction&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the helper; a string literal does.
    const char* m_name;
};

class CustomActionTest : public SkinModelFactoryTest
{
protected:
    CustomActionTest()
    {
        // The true passes ownership to the model factory. This pointer only serves to inspect the
        // fake and is valid until the type is removed.
        fake = new CFakeCustomActionFactory();
        EXPECT_TRUE(factory->AddCustomActionFactory("Fake", fake, true));
    }

    // The step the ACTION element of the parse pass takes for an
    // application type.
    bool CreateAction(const Containers::CNamedAttributes& attributes)
    {
        // An unknown type gives false without trying to create anything.
        const CCustomActionFactoryMap::Entry* entry = factory->FindActionType("Fake");
        return entry != nullptr && factory->CreateCustomAction(*entry, "Fake", attributes);
    }

    static Containers::CNamedAttributes Attributes(const char* id, const char* needs, bool async)
    {
        Containers::CNamedAttributes attributes;
        attributes.SetAttribute("id", id);
        attributes.SetAttribute("type", "Fake");
        attributes.SetAttribute("needs", needs);
        attributes.SetAttribute("async", async ? "1" : "0");
        return attributes;
    }

    CFakeCustomActionFactory* fake;
};

TEST_F(CustomActionTest, ThePreParseMarksWhatTheActionAsksForAndGivesItNothing)
{
    ASSERT_TRUE(Load(R"(<MODEL>
      <ACTION id="act" type="Fake" needs="p1;p2" persistent="1"/>
      <PARAM id="p1"/><PARAM id="p2"/><PARAM id="p3"/>
    </MODEL>)",
                     true))
        << log.All();
    // The pre-parse's action gets nulls; the parse pass's gets the objects.
    ASSERT_EQ(fake->connections.size(), 2u);
    // One null for each of the two identifiers in needs: the objects do not exist yet, but asking
    // for them is what marks them as referenced.
    EXPECT_EQ(fake->connections[0], (std::vector<Runtime::IDynamicObject*>{nullptr, nullptr}));
    EXPECT_EQ(fake->connections[1],
              (std::vector<Runtime::IDynamicObject*>{model.GetObjectsDictionary()->Find("p1"),
                                                     model.GetObjectsDictionary()->Find("p2")}));
    EXPECT_TRUE(Exists("p1"));
    EXPECT_TRUE(Exists("p2"));
    // p3 was asked for by nobody, so the parse pass leaves it out.
    EXPECT_FALSE(Exists("p3"));
    EXPECT_EQ(CFakeCustomAction::alive, 1) << "the pre-parse's action is gone, the model keeps its own";
    EXPECT_EQ(fake->GetLog(), &log);
}

TEST_F(CustomActionTest, AFactoryThatMakesNoActionFailsThePreParse)
{
    EXPECT_FALSE(Load(R"(<MODEL><ACTION id="act" type="Fake" fail="1"/></MODEL>)", true));
    EXPECT_TRUE(log.Has(kError, "Fatal error: model parsing failed"));
}

TEST_F(CustomActionTest, TheParseStepRegistersTheWrapperAndLinksTheAction)
{
    const Containers::CNamedAttributes none;
    ASSERT_TRUE(factory->OnModelStart(none, false));
    // Marks the identifier as referenced; without this the step would succeed but make no action.
    model.GetReferencedIds()->ExposeObject("act");
    model.RegisterObject("p1", new DataModel::Objects::CCaptureParam(), nullptr, 1);
    ASSERT_TRUE(CreateAction(Attributes("act", "p1;nothing", false)));
    CFakeCustomAction* action = fake->last;
    // Creating the action must not connect it yet. Linking waits for BuildModel, when all objects
    // are registered.
    EXPECT_EQ(action->connects, 0);
    ASSERT_NE(model.GetObjectsDictionary()->GetAction("act", false), nullptr);
    EXPECT_TRUE(factory->BuildModel());
    EXPECT_EQ(action->connects, 1);
    // An identifier that is not found arrives as null in its place and does not fail the build.
    // That decision is left to the action's connect result.
    EXPECT_EQ(action->found,
              (std::vector<Runtime::IDynamicObject*>{model.GetObjectsDictionary()->Find("p1"), nullptr}));
    EXPECT_EQ(action->logDuringConnect, &log);
}

TEST_F(CustomActionTest, AFailingConnectFailsTheBuildAndTheActionStays)
{
    const Containers::CNamedAttributes none;
    ASSERT_TRUE(factory->OnModelStart(none, false));
    model.GetReferencedIds()->ExposeObject("act");
    ASSERT_TRUE(CreateAction(Attributes("act", "", false)));
    fake->last->connectResult = false;
    // The failure is reported through the return value alone; the action is not taken out of the
    // model.
    EXPECT_FALSE(factory->BuildModel());
    EXPECT_NE(model.GetObjectsDictionary()->GetAction("act", false), nullptr);
}

TEST_F(CustomActionTest, AnUnreferencedActionIsNotMadeAndNeverLinked)
{
    // Returns true although nothing is made: an action that nobody refers to is skipped and is no
    // error.
    ASSERT_TRUE(CreateAction(Attributes("act", "", false)));
    EXPECT_FALSE(Exists("act"));
    EXPECT_TRUE(factory->BuildModel());
    EXPECT_EQ(CFakeCustomAction::alive, 0);
}

TEST_F(CustomActionTest, AnEmptyIdentifierIsReported)
{
    EXPECT_FALSE(CreateAction(Attributes("", "", false)));
    EXPECT_TRUE(log.Has(kError, "Cannot create action of type Fake: id field is empty."));
    EXPECT_EQ(CFakeCustomAction::alive, 0);
}

struct RunCase
{
    bool async;
    // How many times Execute is called before the first completion arrives.
    int runsBeforeCompletion;
};

class CustomActionRunTest : public CustomActionTest, public ::testing::WithParamInterface<RunCase>
{
};

TEST_P(CustomActionRunTest, AnAsynchronousActionRunsUntilItsLastCompletion)
{
    model.GetReferencedIds()->ExposeObject("act");
    ASSERT_TRUE(CreateAction(Attributes("act", "", GetParam().async)));
    DataModel::Objects::IConstAction* action = model.GetObjectsDictionary()->GetAction("act", false);
    ASSERT_NE(action, nullptr);
    CFakeCustomAction* custom = fake->last;
    CCounter running;
    action->GetExecutingChangedEvent().AddListener(&running);
    for (int i = 0; i < GetParam().runsBeforeCompletion; ++i)
    {
        action->Execute();
    }
    EXPECT_EQ(custom->runs, GetParam().runsBeforeCompletion);
    EXPECT_EQ(action->IsExecuting(), GetParam().async);
    // A synchronous run changes the state twice, at start and end, so two runs give 4 events.
    // Overlapping asynchronous runs change it only once at the start, so two runs give 1.
    EXPECT_EQ(running.runs, GetParam().async ? 1 : 2 * GetParam().runsBeforeCompletion);
    if (GetParam().async)
    {
        // Starts at 1 to leave one completion outstanding: with two runs the loop completes one,
        // and the action must still be executing.
        for (int i = 1; i < GetParam().runsBeforeCompletion; ++i)
        {
            custom->Complete();
            EXPECT_TRUE(action->IsExecuting());
        }
        custom->Complete();
        EXPECT_FALSE(action->IsExecuting());
        EXPECT_EQ(running.runs, 2);
        // One completion too many must change neither the state nor the number of events.
        custom->Complete();
        EXPECT_FALSE(action->IsExecuting());
        EXPECT_EQ(running.runs, 2);
    }
    // The listener is a local while the action lives on in the fixture's model, so it has to be
    // removed before the test returns.
    action->GetExecutingChangedEvent().RemoveAllOf(&running);
}

INSTANTIATE_TEST_SUITE_P(Runs, CustomActionRunTest,
                         ::testing::Values(RunCase{false, 1}, RunCase{false, 2}, RunCase{true, 1},
                                           RunCase{true, 2}));

TEST_F(CustomActionTest, ADisconnectedWrapperNoLongerHearsCompletions)
{
    auto* custom = new CFakeCustomAction({}, true);
    // The wrapper takes ownership of the action, so the test never deletes it.
    CCustomActionWrapper wrapper(custom);
    wrapper.Execute();
    EXPECT_TRUE(wrapper.IsExecuting());
    wrapper.Disconnect();
    EXPECT_EQ(custom->disconnects, 1);
    // The completion no longer reaches the wrapper, whose state therefore stays at executing.
    custom->Complete();
    EXPECT_TRUE(wrapper.IsExecuting());
}

TEST_F(CustomActionTest, AWrapperDestroyedDuringItsRunIsNotTouchedAgain)
{
    enum class By
    {
        Action,
        StartListener,
        NestedRun,
    };
    const struct
    {
        bool async;
        By by;
        // Number of times the action's body is expected to run before the wrapper is gone.
        int runs;
    } rows[] = {
        {false, By::Action, 1},       {true, By::Action, 1},     {false, By::StartListener, 0},
        {true, By::StartListener, 0}, {false, By::NestedRun, 2}, {true, By::NestedRun, 2},
    };
    for (const auto& row : rows)
    {
        auto* custom = new CFakeCustomAction({}, row.async);
        auto wrapper = std::make_unique<CCustomActionWrapper>(custom);
        int runs = 0;
        custom->onRun = [&]
        {
            // In a nested row the first run raises runs to 1 and executes the wrapper again. The
            // second run raises it to 2, fails the comparison and goes on to destroy the wrapper
            // while both Execute calls are still open.
            if (row.by == By::NestedRun && runs++ == 0)
            {
                wrapper->Execute();
                return;
            }
            runs += row.by == By::NestedRun ? 0 : 1;
            // Must stay the last step: the wrapper owns the action that holds this lambda, so no
            // capture may be used afterwards.
            wrapper.reset();
        };
        CRunner onStart;
        // Destroys the wrapper while it announces the start, so the action's body must not run at
        // all and the count stays 0.
        onStart.run = [&] { wrapper.reset(); };
        if (row.by == By::StartListener)
        {
            wrapper->GetExecutingChangedEvent().AddListener(&onStart);
        }
        wrapper->Execute();
        EXPECT_EQ(wrapper, nullptr);
        EXPECT_EQ(runs, row.runs) << row.async << static_cast<int>(row.by);
    }
    EXPECT_EQ(CFakeCustomAction::alive, 0);
}

TEST_F(CustomActionTest, ADisabledWrapperDoesNotRun)
{
    auto* custom = new CFakeCustomAction({}, false);
    CCustomActionWrapper wrapper(custom);
    CCounter enable;
    wrapper.GetEnableChangedEvent().AddListener(&enable);
    wrapper.SetEnabled(false);
    // Setting the same state again must raise no event, which is why one is expected below.
    wrapper.SetEnabled(false);
    wrapper.Execute();
    EXPECT_EQ(custom->runs, 0);
    EXPECT_EQ(enable.runs, 1);
}

TEST_F(CustomActionTest, ASecondTypeOfTheSameNameIsRefusedAndDeleted)
{
    const int before = CFakeCustomActionFactory::alive;
    // A refused factory is deleted at once when ownership was passed, so the caller must not use
    // the pointer after a false. An empty name is refused in the same way.
    EXPECT_FALSE(factory->AddCustomActionFactory("Fake", new CFakeCustomActionFactory(), true));
    EXPECT_FALSE(factory->AddCustomActionFactory("", new CFakeCustomActionFactory(), true));
    EXPECT_EQ(CFakeCustomActionFactory::alive, before);
    EXPECT_EQ(factory->FindActionType("Fake")->factory.Get(), fake);
    // Removing the type deletes the owned factory, so the fixture's pointer to it is invalid from
    // here on.
    EXPECT_TRUE(factory->RemoveCustomActionFactory("Fake"));
    EXPECT_EQ(CFakeCustomActionFactory::alive, before - 1);
    EXPECT_FALSE(factory->RemoveCustomActionFactory("Fake"));
}

TEST(CustomActionFactoryMapTest, CopyFromClonesInOrderWithoutModelFactoryAndKeepsTheFirstOfAName)
{
    CCustomActionFactoryMap source;
    CFakeCustomActionFactory borrowed;
    source.Add("A", &borrowed, false, nullptr);
    source.Add("B", new CFakeCustomActionFactory(), true, nullptr);
    CCustomActionFactoryMap target;
    auto* first = new CFakeCustomActionFactory();
    target.Add("B", first, true, nullptr);
    const int before = CFakeCustomActionFactory::alive;
    target.CopyFrom(source);
    // Only "A" is cloned. "B" is already in the target and keeps its own factory, so the count
    // rises by 1 and not by 2.
    EXPECT_EQ(CFakeCustomActionFactory::alive, before + 1);
    ASSERT_EQ(target.GetCount(), 2u);
    EXPECT_EQ(target.GetEntry(0).name, "B");
    EXPECT_EQ(target.GetEntry(0).factory.Get(), first);
    EXPECT_EQ(target.GetEntry(1).name, "A");
    EXPECT_NE(target.GetEntry(1).factory.Get(), &borrowed);
    // The source merely borrowed this factory, but the clone belongs to the target.
    EXPECT_TRUE(target.GetEntry(1).factory.IsOwned());
    EXPECT_EQ(target.GetEntry(1).modelFactory, nullptr);
    const CCustomActionFactoryMap copy(source);
    EXPECT_EQ(copy.GetCount(), 2u);
}

TEST_F(SkinModelFactoryTest, BuiltInTypesAreKnownOnlyWhileInTheTable)
{
    EXPECT_FALSE(Load(R"(<MODEL><ACTION id="act" type="Scan"/></MODEL>)", true));
    {
        CScopedBuiltInAction scan("Scan");
        // The name is taken while the helper lives, so a second prototype is refused.
        EXPECT_FALSE(AddBuiltInModelActionPrototype("Scan", new CFakeCustomActionFactory()));
        MakeFactory(nullptr);
        const CCustomActionFactoryMap::Entry* entry = factory->FindActionType("Scan");
        ASSERT_NE(entry, nullptr);
        // In contrast to a copy between maps, the entry of a model factory points back to that
        // factory.
        EXPECT_EQ(entry->modelFactory, factory.get());
        EXPECT_EQ(dynamic_cast<CFakeCustomActionFactory*>(entry->factory.Get())->GetLog(), &log);
        // Clears the error of the first load so that a failure below shows only its own messages.
        log.entries.clear();
        EXPECT_TRUE(Load(R"(<MODEL><ACTION id="act" type="Scan"/></MODEL>)", true)) << log.All();
        auto* custom = new CFakeCustomActionFactory();
        // An application's type may replace a built-in one of the same name, whereas a second
        // application type of that name is refused.
        EXPECT_TRUE(factory->AddCustomActionFactory("Scan", custom, true));
        EXPECT_EQ(factory->FindActionType("Scan")->factory.Get(), custom);
    }
    MakeFactory(nullptr);
    EXPECT_EQ(factory->FindActionType("Scan"), nullptr);
    // Holds only as long as nothing else in the test program leaves a type in the shared table.
    EXPECT_EQ(GetBuiltInModelActionTypes()->GetCount(), 0u);
}

TEST_F(CustomActionTest, TypedLookUpThroughAConnector)
{
    model.RegisterObject("p", new DataModel::Objects::CCaptureParam(), nullptr, 1);
    CLinkAppModel link(*model.GetObjectsDictionary(), model);
    EXPECT_NE(FindTypedObject<DataModel::ICaptureParam>(link, "p"), nullptr);
    // A wrong kind and an unknown identifier both give null, so the caller cannot tell them apart
    // by the result.
    EXPECT_EQ(FindTypedObject<DataModel::ICaptureString>(link, "p"), nullptr);
    EXPECT_EQ(FindTypedObject<DataModel::ICaptureParam>(link, "q"), nullptr);
    EXPECT_EQ(link.GetThreadInvoker(), &invoker);
    EXPECT_EQ(link.GetTimerProvider(), &timers);
}
} // namespace
} // namespace Orvik::AppEngine::Testing
