/*
 * Loads small skin models from text and checks how collections expand their template into items,
 * follow a changed count and give up the items that go. A typical test loads markup, finds objects
 * by id such as list[1].p, writes a count or a parameter, ticks the timers and reads the result
 * from another object or from the log. The model, log, script engine and timers come from the
 * fixture and are shared by those steps, so tests with several cases clear the model before each
 * load. Later tests hold links, selectors, groups and triggers outside a collection against items
 * that vanish, then check parses that break off and the allocations an item costs.
 */
#include "skin/model/tests/CFakeCustomAction.h"
#include "skin/model/tests/RuntimeElementsTestSupport.h"

#include "skin/model/BuiltInModelActions.h"
#include "skin/model/CollectionItemBudget.h"
#include "skin/parser/skinmodel/CAppObjectsDictionary.h"

#include "datamodel/ICollection.h"
#include "datamodel/ICollectionItem.h"
#include "datamodel/IObjectsGroup.h"
#include "foundation/core/TCommand.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"
#include "foundation/runtime/IConstDynamicObjectsDictionary.h"
#include "testsupport/CAllocationCounter.h"

#include <string>

namespace Orvik::AppEngine::Testing
{
namespace
{
// Adds lookups by id and a warning counter to the fixture. The lookups run afresh on each call,
// which matters here because a changed count removes item objects and a pointer kept from before
// could dangle.
class CollectionElementTest : public RuntimeElementsTest
{
protected:
    DataModel::ICollection* Collection(const char* id) const { return Find<DataModel::ICollection>(id); }
    std::string Text(const char* id) const
    {
        DataModel::ICaptureString* string = String(id);
        // A missing string yields a marker text, so a comparison fails with a readable message
        // instead of dereferencing null.
        return string != nullptr ? string->GetValue() : "<none>";
    }
    int Warnings(const std::string& start) const
    {
        int count = 0;
        for (const CRecordingLog::Entry& entry : log.entries)
        {
            // rfind with position 0 can match only at the start, so this is a prefix test and the
            // rest of a message may vary. The conditional binds looser than &&, so level and
            // prefix together decide between 1 and 0.
            count +=
                entry.level == Core::IMessageLog::WarningLevel && entry.text.rfind(start, 0) == 0 ? 1 : 0;
        }
        return count;
    }
};

// The attributes are spliced into the COLLECTION tag as they stand; count is the number of items
// that must result.
struct CCountCase
{
    const char* attributes;
    int count;
};

TEST_F(CollectionElementTest, CountsAreClampedIntoTheirRange)
{
    // A count of 5 is cut to the maximum 3, -2 is raised to 0, and with no count given the minimum
    // of 2 decides.
    const CCountCase cases[] = {{"count='5' max_count='3'", 3}, {"count='-2'", 0}, {"min_count='2'", 2}};
    for (const CCountCase& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        // The cases reuse the id list, so the previous model has to go before the next load.
        model.ClearAll();
        MakeFactory(nullptr);
        ASSERT_TRUE(
            LoadModel(std::string("<COLLECTION id='list' ") + c.attributes +
                      "><STRING id='$item_id$.s' default='$item_index$' persistent='1'/></COLLECTION>"));
        ASSERT_NE(Collection("list"), nullptr);
        EXPECT_EQ(Collection("list")->GetCount(), c.count);
        for (int i = 0; i < c.count; ++i)
        {
            const std::string id = "list[" + std::to_string(i) + "].s";
            EXPECT_EQ(Text(id.c_str()), std::to_string(i));
        }
        // The index equal to the count is the first one past the end. With a count of 0 the loop
        // above runs no pass and this line checks that even list[0].s is absent.
        EXPECT_FALSE(Exists(("list[" + std::to_string(c.count) + "].s").c_str()));
    }
}

TEST_F(CollectionElementTest, ItemVariablesFollowTheStem)
{
    // item_name sets the stem of the variables: with row they are $row_id$ and $row_index$, so the
    // third item's default expands to rows[2]/2.
    ASSERT_TRUE(
        LoadModel("<COLLECTION id='rows' item_name='row' count='3'>"
                  "<STRING id='$row_id$.s' default='$row_id$/$row_index$' persistent='1'/></COLLECTION>"));
    EXPECT_EQ(Text("rows[2].s"), "rows[2]/2");
    // The id with empty brackets belongs to the template item, which must not remain in the loaded
    // model.
    EXPECT_FALSE(Exists("rows[].s"));
}

TEST_F(CollectionElementTest, ForEachFollowsTheSmallestSource)
{
    ASSERT_TRUE(
        LoadModel("<COLLECTION id='a' count='3'><PARAM id='$item_id$.p' persistent='1'/></COLLECTION>"
                  "<COLLECTION id='b' count='5'><PARAM id='$item_id$.p' persistent='1'/></COLLECTION>"
                  "<FOREACH id='fe' collection_id='a;b'>"
                  "<STRING id='$item_id$.s' default='$item_index$ $a_item_id$ $b_item_id$' persistent='1'/>"
                  "</FOREACH><REQUIRED_OBJECTS object_ids='fe.count'/>"));
    // Sources of 3 and 5 items give min(3, 5) = 3, so every item has a partner in both. Item 1
    // then sees its own index along with a[1] and b[1].
    EXPECT_EQ(Find<DataModel::IConstCollection>("fe")->GetCount(), 3);
    EXPECT_EQ(Text("fe[1].s"), "1 a[1] b[1]");
    // The count companion of a FOREACH is reachable through the const interface only, since its
    // value is derived from the sources and not set from outside.
    EXPECT_EQ(Param("fe.count"), nullptr);
    EXPECT_NE(Find<DataModel::IConstCaptureParam>("fe.count"), nullptr);
    // Shrinking one source is enough: min(1, 5) = 1, and the FOREACH has to drop fe[1] and update
    // its count companion without a new load.
    Collection("a")->SetCount(1);
    EXPECT_EQ(Find<DataModel::IConstCollection>("fe")->GetCount(), 1);
    EXPECT_FALSE(Exists("fe[1].s"));
    EXPECT_EQ(Find<DataModel::IConstCaptureParam>("fe.count")->GetValue(), 1.0);
}

TEST_F(CollectionElementTest, TemplateItemIsBuiltForScriptsThenDiscarded)
{
    ASSERT_TRUE(
        LoadModel("<COLLECTION id='list' count='2'>"
                  "<ACTION id='$item_id$.run' type='Script' script='go();' persistent='1'/></COLLECTION>"));
    ASSERT_NE(engines.last, nullptr);
    // Comparing the whole vector checks order and number as well as text: one command per real
    // item, in index order, and none for the template's list[].run.
    EXPECT_EQ(engines.last->commands, (std::vector<std::string>{"list[0].run:go();", "list[1].run:go();"}));
    EXPECT_FALSE(Exists("list[].run"));
    EXPECT_TRUE(Exists("list[1].run"));
}

TEST_F(CollectionElementTest, CountCompanionWrittenHugeKeepsTheBoundWithOneLine)
{
    ASSERT_TRUE(
        LoadModel("<COLLECTION id='list' count='1' exposed='1'><PARAM id='$item_id$.p' persistent='1'/>"
                  "</COLLECTION>"));
    DataModel::ICaptureParam* count = Param("list.count");
    ASSERT_NE(count, nullptr);
    const Runtime::IClonableNamedObjectsFactory* metadata = count->GetInfo().GetMetaData();
    ASSERT_NE(metadata, nullptr);
    EXPECT_TRUE(
        metadata->CanCreate("persistence_priority", Runtime::TTypeIdentity<DataModel::ICaptureParam>::Id));
    // Drops what loading logged, so the size check below counts only what the write causes.
    log.entries.clear();
    count->SetValue(1e9);
    EXPECT_EQ(Collection("list")->GetCount(), kMaxItemsPerCollection);
    // Indexes start at 0, so 4095 is the last item of 4096. Finding it shows that the items were
    // really built up to the bound and not just counted.
    EXPECT_TRUE(Exists("list[4095].p"));
    EXPECT_EQ(Warnings("'list' : count 1000000000 exceeds the bound"), 1);
    // The warning must be the sole entry: one line for the whole write, not one for each item
    // refused.
    EXPECT_EQ(log.entries.size(), 1U);
    count->SetValue(0);
    EXPECT_FALSE(Exists("list[0].p"));
}

TEST_F(CollectionElementTest, ShrinkAndRegrowUnderParentHolders)
{
    // Formula names hold no brackets: the input is named by index alone, and
    // every index is pre-parsed so that each is referenced.
    ASSERT_TRUE(
        LoadModel("<COLLECTION id='list' count='2' max_count='3' preprocess_all='true'>"
                  "<TIMER id='$item_id$.t'/><PARAM id='$item_id$.p' default='1' persistent='1'/>"
                  "<PARAM id='gate$item_index$' max='1' default='1'/>"
                  "<ACTION id='$item_id$.a' type='Script' script='item();' persistent='1'/></COLLECTION>"
                  "<ACTION id='a' type='Script' script='top();'/>"
                  "<ACTION_TRIGGER event_id='list[1].t.elapsed' action_id='a' condition_formula='gate1'/>"
                  "<TIMER id='top'/><ACTION_TRIGGER event_id='top.elapsed' action_id='list[1].a'/>"
                  "<GROUP id='g' object_ids='list[1].p;list[0].p' exposed='1'/>"
                  "<GROUP id='all' object_ids='list[*].p' exposed='1'/>"));
    // One tick gives two runs. The timer list[1].t fires the action a, as gate1 is 1, and the
    // timer top fires list[1].a.
    timers.Tick();
    EXPECT_EQ(ScriptRuns(), 2);
    EXPECT_EQ(Find<DataModel::IObjectsGroup>("all")->GetObjects().Find("list[1].p") != nullptr, true);

    // Removing item 1 takes away the event source and the gate of the first trigger and the action
    // of the second. Neither can run any more, so the total stays at 2 after the next tick.
    Collection("list")->SetCount(1);
    EXPECT_EQ(Find<DataModel::IObjectsGroup>("g")->GetObjects().Find("list[1].p"), nullptr);
    // The group with explicit ids loses only the member that went; list[0].p has to stay.
    EXPECT_NE(Find<DataModel::IObjectsGroup>("g")->GetObjects().Find("list[0].p"), nullptr);
    EXPECT_EQ(Find<DataModel::IObjectsGroup>("all")->GetObjects().Find("list[1].p"), nullptr);
    timers.Tick();
    EXPECT_EQ(ScriptRuns(), 2);

    // Regrowing makes new objects under the old ids. The group with the pattern list[*].p takes in
    // list[2].p, while the triggers that lost their objects stay silent, so the total is still 2.
    Collection("list")->SetCount(3);
    EXPECT_NE(Find<DataModel::IObjectsGroup>("all")->GetObjects().Find("list[2].p"), nullptr);
    timers.Tick();
    EXPECT_EQ(ScriptRuns(), 2);
    model.ClearAll();
}

// A holder of the parent tied to an item object that a lower count removes:
// writes after the shrink, the regrow and the model's end touch nothing
// removed (ASan), and writing the remaining object still reaches the read one.
struct CHolderCase
{
    // Appended after the collection and the parameters top and out, so the markup can name any of
    // them.
    const char* holder;
    const char* selectBefore; // set to 1 before the shrink, to 0 after it
    // Written after the shrink; the value must then arrive at the parameter named by read. Where
    // both are top, no path through the holder is left to observe, and the case checks only that
    // the writes do no harm.
    const char* write;
    const char* read;
};

TEST_F(CollectionElementTest, ParentHoldersLetGoOfItemObjectsThatGo)
{
    const CHolderCase cases[] = {
        {"<PARAM_LINK from='top' to='list[2].p'/>", nullptr, "top", "top"},
        {"<PARAM_LINK from='list[2].p' to='out'/><PARAM_LINK from='list[0].p' to='out'/>", nullptr,
         "list[0].p", "out"},
        {"<PARAM_TO_STRING_LINK from='top' to='list[2].s'/>", nullptr, "top", "top"},
        {"<STRING_LINK from='list[2].s' to='list[0].s'/>", nullptr, "top", "top"},
        {"<PARAM_ANIMATED_LINK from='top' to='list[2].p' duration_ms='0'/>", nullptr, "top", "top"},
        {"<PARAM_CONNECTION id1='top' id2='list[2].p'/>", nullptr, "top", "top"},
        {"<PARAM_CONNECTION id1='list[2].p' id2='top'/><PARAM_LINK from='top' to='out'/>", nullptr, "top",
         "out"},
        {"<PARAM_MULTI_LINK from='top' to='list[2].p;list[0].p'/>", nullptr, "top", "list[0].p"},
        {"<PARAM_MULTI_LINK from='list[2].p;list[0].p' to='out'/>", nullptr, "list[0].p", "out"},
        {"<STRING_MULTI_LINK from='list[2].s' to='list[0].s;list[2].s'/>", nullptr, "top", "top"},
        {"<CONST_PARAM_SELECTOR id='sel' param_ids='list[0].p;list[2].p'/>"
         "<REQUIRED_OBJECTS object_ids='sel;sel.selected_index'/>",
         "sel.selected_index", "list[0].p", "sel"},
        {"<PARAM_SELECTOR id='sel' param_ids='list[0].p;list[2].p'/><PARAM_LINK from='top' to='sel'/>"
         "<REQUIRED_OBJECTS object_ids='sel;sel.selected_index'/>",
         "sel.selected_index", "top", "list[0].p"},
        {"<FORMULA_PARAM id='f' formula='in0 + in2' max='1000'/><REQUIRED_OBJECTS object_ids='f'/>", nullptr,
         "in0", "f"},
        {"<CURVE id='c'/><CURVE_VALUE_PARAM id='v' curve_id='c' x_param_id='list[2].p'/>"
         "<REQUIRED_OBJECTS object_ids='v'/>",
         nullptr, "top", "top"},
        {"<PARAM_ANIMATOR id='an' param_id='list[2].p' duration_ms='0'/><PARAM_LINK from='top' to='an'/>",
         nullptr, "top", "top"},
        {"<CURVE_FROM_PARAM_OVER_TIME id='r' param_id='list[2].p'/><REQUIRED_OBJECTS object_ids='r'/>",
         nullptr, "top", "top"},
    };
    for (const CHolderCase& c : cases)
    {
        SCOPED_TRACE(c.holder);
        model.ClearAll();
        MakeFactory(nullptr);
        // The count starts at its maximum of 3, so the holder can bind to item 2 at load and the
        // later return to 3 is within range.
        ASSERT_TRUE(LoadModel(
            std::string(
                "<COLLECTION id='list' count='3' max_count='3' preprocess_all='true'>"
                "<PARAM id='$item_id$.p' max='100' persistent='1'/>"
                "<PARAM id='in$item_index$' max='100' persistent='1'/>"
                "<STRING id='$item_id$.s' persistent='1'/></COLLECTION>"
                "<PARAM id='top' max='100' persistent='1'/><PARAM id='out' max='100' persistent='1'/>") +
            c.holder));
        // Index 1 is the second of param_ids, list[2].p, so the selector points at the very object
        // about to be removed.
        if (c.selectBefore != nullptr)
        {
            Param(c.selectBefore)->SetValue(1);
        }
        Collection("list")->SetCount(2);
        // Without a real removal the rest of the case would prove nothing.
        ASSERT_FALSE(Exists("list[2].p"));
        // Writes while a selector still has the removed object as its choice.
        Param(c.write)->SetValue(1);
        if (c.selectBefore != nullptr)
        {
            // Back to list[0].p, which survived, so the values below have somewhere to arrive.
            Param(c.selectBefore)->SetValue(0);
        }
        // The value 7 is written with two items. The end of that pass grows the list to three, so
        // 5 meets a new list[2].p under the old id. The values differ so that a stale 7 cannot
        // pass for the second result.
        for (const double value : {7.0, 5.0})
        {
            Param(c.write)->SetValue(value);
            timers.Tick();
            // In the formula case nothing ever writes in2, so the sum has to equal in0 alone, both
            // without in2 and after the regrow.
            EXPECT_EQ(Find<DataModel::IConstCaptureParam>(c.read)->GetValue(), value);
            Collection("list")->SetCount(3);
        }
        // Removes the regrown objects too, then writes once more in case a holder had attached to
        // them.
        Collection("list")->SetCount(1);
        Param("top")->SetValue(3);
        timers.Tick();
    }
    // The loop clears at the start of a case, so the last one needs its own unload.
    model.ClearAll();
}

// An item object that goes in the middle of a gesture: the gesture its holder
// passed on or relayed ends there, once.
class CGestureEndCounter
{
public:
    // Registers the address of m_command, so the counter must stay in place while it listens.
    explicit CGestureEndCounter(Core::IEventProvider& event)
        : m_event(event), m_command(this, &CGestureEndCounter::Count)
    {
        m_event.AddListener(&m_command);
    }
    CGestureEndCounter(const CGestureEndCounter&) = delete;
    CGestureEndCounter& operator=(const CGestureEndCounter&) = delete;
    // Unregisters from the event, which therefore has to outlive the counter. In the test below
    // the counters die at the end of each pass, before the next ClearAll deletes the objects that
    // own the events.
    ~CGestureEndCounter() { m_event.RemoveAllOf(&m_command); }
    void Count() { ++count; }
    int count = 0;

private:
    Core::IEventProvider& m_event;
    Core::TCommand<CGestureEndCounter> m_command;
};

// The gesture starts on captured, an object of item 2, and is observed through the events of
// holderView, which lives outside the collection.
struct CGestureCase
{
    const char* holder;
    const char* captured;
    const char* holderView;
};

TEST_F(CollectionElementTest, AGestureOfAnItemObjectThatGoesEndsAtItsHolder)
{
    const CGestureCase cases[] = {
        {"<PARAM_LINK from='list[2].p' to='out'/>", "list[2].p", "out"},
        {"<PARAM_MULTI_LINK from='list[2].p;list[0].p' to='out'/>", "list[2].p", "out"},
        {"<FORMULA_PARAM id='f' formula='in0 + in2' max='1000'/><REQUIRED_OBJECTS object_ids='f'/>", "in2",
         "f"},
        {"<CONST_PARAM_SELECTOR id='f' param_ids='list[0].p;list[2].p'/>"
         "<REQUIRED_OBJECTS object_ids='f;f.selected_index'/>",
         "list[2].p", "f"},
    };
    for (const CGestureCase& c : cases)
    {
        SCOPED_TRACE(c.holder);
        model.ClearAll();
        MakeFactory(nullptr);
        ASSERT_TRUE(
            LoadModel(std::string("<COLLECTION id='list' count='3' max_count='3' preprocess_all='true'>"
                                  "<PARAM id='$item_id$.p' max='100' persistent='1'/>"
                                  "<PARAM id='in$item_index$' max='100' persistent='1'/></COLLECTION>"
                                  "<PARAM id='out' max='100' persistent='1'/>") +
                      c.holder));
        // Only the selector case has this parameter; for the others the lookup gives null and the
        // step is skipped. Index 1 selects list[2].p, the object that will go.
        if (DataModel::ICaptureParam* index = Param("f.selected_index"))
        {
            index->SetValue(1);
        }
        DataModel::IConstCaptureParam* view = Find<DataModel::IConstCaptureParam>(c.holderView);
        // Both counters must listen before BeginCapture, or the begin event would be missed.
        CGestureEndCounter begins(view->GetBeginCaptureEvent());
        CGestureEndCounter ends(view->GetEndCaptureEvent());
        Param(c.captured)->BeginCapture();
        // Shows that the gesture reached the holder; otherwise the end checked below would mean
        // nothing.
        ASSERT_EQ(begins.count, 1);
        // Nothing calls EndCapture here, so the removal alone has to produce the end event, and
        // exactly once.
        Collection("list")->SetCount(2);
        EXPECT_EQ(ends.count, 1);
    }
    model.ClearAll();
}

// Links inside the items of a large collection: every removal of an item
// object reaches only the watches of that object, so lowering the count to 0,
// raising it again and unloading run each watch at most once, however many
// links the skin holds.
TEST_F(CollectionElementTest, ItemRemovalsReachOnlyTheWatchesOfTheirObjects)
{
    constexpr int kItems = 1024;
    // On the item's own objects, p is watched by the first two links and q by the last three,
    // which makes 5. The remaining 3 of the 8 watches are on top, twice, and out.
    const std::string item =
        "<PARAM id='$item_id$.p' max='100'/><PARAM id='$item_id$.q' max='100'/>"
        "<PARAM_LINK from='top' to='$item_id$.p'/><PARAM_LINK from='$item_id$.p' to='$item_id$.q'/>"
        "<PARAM_LINK from='$item_id$.q' to='out'/><PARAM_LINK from='top' to='$item_id$.q'/>";
    ASSERT_TRUE(LoadModel("<PARAM id='top' max='100'/><PARAM id='out' max='100'/><COLLECTION id='c' count='" +
                          std::to_string(kItems) + "'>" + item + "</COLLECTION>"));
    // The cast is to a reference, so a dictionary of another type throws here instead of giving a
    // null pointer.
    const auto& dictionary = dynamic_cast<const CAppObjectsDictionary&>(*model.GetObjectsDictionary());
    // Each item holds 4 links watching 2 objects each; 5 of the 8 watches are
    // on the item's own objects, the others go with the item's model.
    constexpr std::size_t kItemWatches = 5;
    constexpr std::size_t kSlack = 16;
    Collection("c")->SetCount(0);
    // The bound is 5 * 1024 + 16 = 5136 and grows linearly with the items. If each removal visited
    // the watches of all items, the total would grow with their square.
    EXPECT_LE(dictionary.GetHooksRun(), kItemWatches * kItems + kSlack);
    Collection("c")->SetCount(kItems);
    // Proves that the regrown links work up to the last item, 1023, before the unload is measured.
    Param("top")->SetValue(5);
    timers.Tick();
    EXPECT_EQ(Param("c[1023].q")->GetValue(), 5.0);
    model.ClearAll();
    // The counter keeps running from the first shrink, so the limit is doubled to cover both
    // removals.
    EXPECT_LE(dictionary.GetHooksRun(), 2 * (kItemWatches * kItems + kSlack));
}

TEST_F(CollectionElementTest, ElementFaultsAndPreprocessWarning)
{
    EXPECT_FALSE(LoadModel("<COLLECTION count='2'><PARAM id='x'/></COLLECTION>"));
    EXPECT_EQ(Count("Cannot create collection, id field is empty."), 1);
    EXPECT_FALSE(LoadModel("<FOREACH id='f'><PARAM id='x'/></FOREACH>"));
    EXPECT_EQ(Count("Cannot create \"foreach\" collection, collection_id field is empty."), 1);
    // Unlike the two faults above, this is only a warning: without max_count there is no range to
    // pre-parse, so the directive is dropped and the load succeeds.
    EXPECT_TRUE(LoadModel("<COLLECTION id='l' preprocess_all='true'><PARAM id='$item_id$.x'/></COLLECTION>"));
    EXPECT_EQ(Count("COLLECTION: static requires valid finite max_count value. directive ignored"), 1);
}
} // namespace
} // namespace Orvik::AppEngine::Testing

namespace Orvik::AppEngine::Testing
{
namespace
{
// A parse that breaks off before its build, then the model cleared: the next
// build makes only its own objects and connections (ASan: nothing queued by
// the broken parse runs against what the clear deleted).
TEST_F(RuntimeElementsTest, ABrokenParseLeavesNothingQueuedForTheNextBuild)
{
    Write("worker.model", "<MODEL><PARAM id='w' persistent='1'/></MODEL>");
    // Each text lacks its closing MODEL tag, so parsing fails after elements have already been
    // read. The second one links a to b, the reverse of the link in the good model loaded next.
    const char* const broken[] = {
        "<MODEL><COLLECTION id='list' count='1'><PARAM id='$item_id$.p' persistent='1'/>",
        "<MODEL><PARAM id='a' persistent='1'/><PARAM id='b' persistent='1'/><PARAM_LINK from='a' to='b'/>",
        "<MODEL><WORKER_MODEL id='worker' src='worker.model'/><PARAM id='a' persistent='1'/>",
    };
    for (const char* text : broken)
    {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Load(text, false));
        model.ClearAll();
        ASSERT_TRUE(LoadModel("<PARAM id='a' max='10' persistent='1'/><PARAM id='b' max='10' persistent='1'/>"
                              "<PARAM_LINK from='b' to='a'/>"));
        EXPECT_EQ(ObjectCount(), 2);
        // A leftover link from a to b would carry the 4 over; b must stay at 0. The write to b
        // below then shows that the model's own link works.
        Param("a")->SetValue(4.0);
        EXPECT_EQ(Param("b")->GetValue(), 0.0);
        Param("b")->SetValue(7.0);
        EXPECT_EQ(Param("a")->GetValue(), 7.0);
        model.ClearAll();
    }
}
// An item's factory looks the action types up in the shared tables, the
// process's and its collection's, without copying them: what an item costs
// does not depend on how many types there are.
TEST_F(RuntimeElementsTest, AnItemCostsTheSameWhateverTheNumberOfActionTypes)
{
    // Measures the allocations per additional item by loading 8 and then 16 items and dividing the
    // difference by 8, so costs that do not depend on the item count cancel out. Totals of 500 and
    // 580, for example, would give 10.
    const auto perItem = [this](int builtIns, int customs)
    {
        std::vector<std::string> names;
        for (int i = 0; i < builtIns; ++i)
        {
            names.push_back("BuiltIn" + std::to_string(i));
            EXPECT_TRUE(AddBuiltInModelActionPrototype(names.back().c_str(), new CFakeCustomActionFactory()));
        }
        std::size_t costs[2] = {};
        for (const int k : {0, 1})
        {
            // A parser of its own: the fixture's keeps what earlier loads left.
            model.ClearAll();
            CSkinParser itsParser(&log);
            CSkinModelFactory itsFactory(&log, &itsParser, &model, nullptr);
            for (int i = 0; i < customs; ++i)
                itsFactory.AddCustomActionFactory(("Custom" + std::to_string(i)).c_str(),
                                                  new CFakeCustomActionFactory(), true);
            // The file is written before counting starts, so building the text is not part of the
            // cost. The shift gives 8 items for k = 0 and 16 for k = 1.
            const std::string path =
                Write("items.model", "<MODEL><COLLECTION id='list' count='" + std::to_string(8 << k) +
                                         "'><PARAM id='$item_id$.p'/></COLLECTION></MODEL>");
            costs[k] = TestSupport::CAllocationCounter::CountDuring(
                [&] { EXPECT_TRUE(itsFactory.ParseModelFile(path.c_str(), true)); });
        }
        // These prototypes are kept for the whole process; left in place, they would be there for
        // the next measurement too.
        for (const std::string& name : names)
            RemoveBuiltInModelActionPrototype(name.c_str());
        // Converted before subtracting, as an unsigned difference would wrap if the second load
        // cost less.
        return (static_cast<double>(costs[1]) - static_cast<double>(costs[0])) / 8.0;
    };
    // The first loads fill what the process keeps; an allocation more or
    // less among the items is not a per-type cost (a copied type costs each
    // item two or more).
    perItem(0, 0);
    perItem(0, 0);
    const double alone = perItem(0, 0);
    // Each table is enlarged on its own, so a copy of either one shows. Copying 16 types would add
    // at least 32 allocations per item, far beyond the tolerance of 1.
    EXPECT_NEAR(perItem(16, 0), alone, 1.0);
    EXPECT_NEAR(perItem(0, 16), alone, 1.0);
}
} // namespace
} // namespace Orvik::AppEngine::Testing
