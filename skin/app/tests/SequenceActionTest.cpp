/*
 * Checks that a sequence action runs the actions it lists, in order, and what it does with entries
 * it cannot run. The models contain small recording actions that append their names to runs, so
 * each test compares that list with the expected order. Further tests cover sequences that reach
 * themselves again, a step that destroys the model during the run, and sequences without a list.
 */
#include "skin/app/tests/ModelActionTestSupport.h"

namespace Orvik::AppEngine::Testing
{
namespace
{
// The parameter p exists but is not an action, which gives it a different message from an
// identifier that is unknown.
constexpr const char* kRecords = R"(<ACTION id="a" type="Record" name="a"/>
<ACTION id="b" type="Record" name="b"/><ACTION id="c" type="Record" name="c"/>
<PARAM id="p"/>)";

constexpr const char* kReentry = "the sequence is reached again from its own actions; that run is skipped.";

// A case may expect loading to report failure and still expect runs: a bad entry is left out of
// the sequence while the rest of it works. An empty logged text means that the log is not checked.
struct SequenceCase
{
    const char* name;
    const char* sequences;
    bool builds;
    std::vector<std::string> runs;
    const char* logged;
};

class SequenceActionTest : public ModelActionTest, public ::testing::WithParamInterface<SequenceCase>
{
};

TEST_P(SequenceActionTest, RunsItsListInOrderAndPassesOverWhatIsNotAnAction)
{
    const SequenceCase& c = GetParam();
    EXPECT_EQ(LoadModel(std::string(kRecords) + c.sequences + "<REQUIRED_OBJECTS object_ids=\"s\"/>"),
              c.builds)
        << log.All();
    ASSERT_TRUE(Run("s"));
    EXPECT_EQ(runs, c.runs);
    if (*c.logged != '\0')
    {
        EXPECT_EQ(Logged(c.logged), 1) << log.All();
    }
    // The second run shows that the guard against re-entry is released when a run ends; if it
    // stayed set, s would be skipped here and runs would be empty.
    runs.clear();
    ASSERT_TRUE(Run("s"));
    EXPECT_EQ(runs, c.runs) << "a second run does the same";
}

// Listing b twice is not re-entry, because the first b has finished before the second starts. In
// TwoListingEachOther, s runs a and then t, which runs b, skips s because it is still running, and
// goes on to c. The trailing semicolon counts as an entry with an empty identifier, so its message
// starts with the colon.
INSTANTIATE_TEST_SUITE_P(
    Lists, SequenceActionTest,
    ::testing::Values(
        SequenceCase{
            "InOrder", R"(<ACTION id="s" type="Sequence" action_ids="c;a;b"/>)", true, {"c", "a", "b"}, ""},
        SequenceCase{"UnknownInTheMiddle",
                     R"(<ACTION id="s" type="Sequence" action_ids="a;x;c"/>)",
                     false,
                     {"a", "c"},
                     "x: Unknown identifier (object does not exist)."},
        SequenceCase{"NotAnAction",
                     R"(<ACTION id="s" type="Sequence" action_ids="a;p"/>)",
                     false,
                     {"a"},
                     "p: Unknown action identifier (wrong object type)."},
        SequenceCase{"Twice", R"(<ACTION id="s" type="Sequence" action_ids="b;b"/>)", true, {"b", "b"}, ""},
        SequenceCase{"TrailingSeparator",
                     R"(<ACTION id="s" type="Sequence" action_ids="a;"/>)",
                     false,
                     {"a"},
                     ": Unknown identifier (object does not exist)."},
        SequenceCase{"Nested",
                     R"(<ACTION id="s" type="Sequence" action_ids="a;t;c"/>
                        <ACTION id="t" type="Sequence" action_ids="b;b"/>)",
                     true,
                     {"a", "b", "b", "c"},
                     ""},
        SequenceCase{"ListsItself",
                     R"(<ACTION id="s" type="Sequence" action_ids="a;s;b"/>)",
                     true,
                     {"a", "b"},
                     kReentry},
        SequenceCase{"TwoListingEachOther",
                     R"(<ACTION id="s" type="Sequence" action_ids="a;t"/>
                        <ACTION id="t" type="Sequence" action_ids="b;s;c"/>)",
                     true,
                     {"a", "b", "c"},
                     kReentry}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

TEST_F(ModelActionTest, ASequenceReachedAgainLogsOnce)
{
    ASSERT_TRUE(
        LoadModel(R"(<ACTION id="s" type="Sequence" action_ids="s;s"/><REQUIRED_OBJECTS object_ids="s"/>)"))
        << log.All();
    // Each run meets s twice from within itself, so three runs skip it six times and still leave
    // one log line.
    for (int run = 0; run < 3; ++run)
        ASSERT_TRUE(Run("s"));
    EXPECT_EQ(Logged(kReentry), 1);
}

// "Unload": an action that clears the test's model, with every action in it
// and itself, when it runs.
class CUnloadAction : public CBaseCustomAction
{
public:
    explicit CUnloadAction(CSkinModel& model) : m_model(model) {}
    bool Connect(IAppModelConnect&) override { return true; }
    void Disconnect() override {}
    // The call destroys this action while its own method is running, so nothing may use a member
    // after it.
    void Execute() override { m_model.ClearAll(); }

private:
    CSkinModel& m_model;
};

// Clones and the actions they create refer to the one model of the test, which must outlive them.
class CUnloadActionFactory : public CBaseCustomActionFactory
{
public:
    explicit CUnloadActionFactory(CSkinModel& model) : m_model(model) {}
    ICustomActionFactory* Clone() const override { return new CUnloadActionFactory(m_model); }
    ICustomAction* CreateAction(const Containers::IConstNamedAttributes&) override
    {
        return new CUnloadAction(m_model);
    }

private:
    CSkinModel& m_model;
};

TEST_F(ModelActionTest, ASequenceStopsAtTheStepThatUnloadedTheModel)
{
    // The factory is added before loading, since the model's text already uses the type Unload.
    ASSERT_TRUE(factory->AddCustomActionFactory("Unload", new CUnloadActionFactory(model), true));
    ASSERT_TRUE(LoadModel(std::string(kRecords) + R"(<ACTION id="u" type="Unload"/>
        <ACTION id="s" type="Sequence" action_ids="a;u;b;c"/><REQUIRED_OBJECTS object_ids="s"/>)"))
        << log.All();
    ASSERT_TRUE(Run("s"));
    // The sequence is destroyed along with its list during the second step, so it has to notice
    // this before it looks for b.
    EXPECT_EQ(runs, std::vector<std::string>{"a"});
    EXPECT_FALSE(Exists("s"));
}

TEST_F(ModelActionTest, ASequenceWithoutListIsNotMade)
{
    // A missing attribute and an empty one are refused alike, each with its own log line, hence
    // the count of two.
    EXPECT_FALSE(LoadModel(R"(<ACTION id="s" type="Sequence"/><ACTION id="t" type="Sequence" action_ids=""/>
                              <REQUIRED_OBJECTS object_ids="s;t"/>)"));
    EXPECT_EQ(
        Count("cannot create action: action_ids attribute should be a valid list of actions identifiers"), 2)
        << log.All();
}
} // namespace
} // namespace Orvik::AppEngine::Testing
