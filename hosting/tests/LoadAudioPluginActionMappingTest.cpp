/*
 * Drives a connected slot against the tables it shares with other plug-ins: the mapping from
 * hosted parameters to the skin's controls and the MIDI routing. A command on the action changes a
 * table, and the tests read the result back from the skin's table, control names, message and
 * enabled flags. Edits of hosted parameters go the other way and reach the controls through the
 * skin's queue, so a test has to call Drain before it looks at the outcome. In the mapping tables
 * a list's position is the control's index, and the first number of an entry is the mapping index
 * of the plug-in that owns it.
 */
#include "hosting/tests/SlotSkin.h"

#include <gtest/gtest.h>

#include <functional>

namespace Orvik::Audio::PluginHost::Testing
{
namespace
{
using MapEntry = CParamsMappingTable::PluginParamIndex;
using Route = MIDI::CMIDIRoutingTable::MIDIConnection;
using CLists = std::vector<std::vector<std::pair<int, int>>>;

// A slot of mapping index 2 connected to CSlotSkin.
class SlotMappingTest : public ::testing::Test
{
protected:
    void SetUp() override { Connect(); }
    void TearDown() override
    {
        // Disconnecting before draining lets leftover notifications run against a disconnected
        // slot while the skin still exists.
        action->Disconnect();
        skin.invoker.Drain();
    }

    // Replaces the slot by one with other attributes. The old one is disconnected first, since
    // assigning the new action destroys it; during SetUp there is no old one yet.
    void Connect(CAttributes attributes = SlotAttributes())
    {
        if (action != nullptr)
        {
            action->Disconnect();
        }
        action = MakeSlot(attributes, &lock);
        ASSERT_TRUE(action->Connect(skin));
    }
    // Writes the whole table in one change, as another user of it would. Only the two indexes of
    // an entry are passed on; its range keeps the default that Add gives it.
    void SetTable(const std::vector<std::vector<MapEntry>>& lists)
    {
        CParamsMappingTable table(static_cast<int>(lists.size()));
        for (std::size_t i = 0; i < lists.size(); ++i)
        {
            for (const MapEntry& entry : lists[i])
            {
                table[static_cast<int>(i)].Add(entry.pluginPropIndex, entry.paramIndex);
            }
        }
        skin.map.SetValue(table);
    }
    // Reduces the skin's table to pairs of plug-in index and parameter index, so comparisons show
    // empty lists but ignore the ranges.
    std::vector<std::vector<std::pair<int, int>>> Lists() const
    {
        std::vector<std::vector<std::pair<int, int>>> lists;
        const CParamsMappingTable& table = skin.Table();
        for (int i = 0; i < table.GetCount(); ++i)
        {
            lists.emplace_back();
            for (int e = 0; e < table[i].GetCount(); ++e)
            {
                lists.back().emplace_back(table[i][e].pluginPropIndex, table[i][e].paramIndex);
            }
        }
        return lists;
    }
    std::string Message() const { return skin.Text(skin.message); }
    std::string Name(int control) const { return skin.Text(*skin.names[control]); }

    // Members are destroyed in reverse order, so the action goes before the lock and the skin that
    // it was given.
    CSlotSkin skin;
    System::CCriticalSection lock;
    std::unique_ptr<CLoadAudioPluginAction> action;
};

TEST_F(SlotMappingTest, MapAllWithTwoControlsMapsTwoParametersAndSaysTheRestFailed)
{
    // The skin has two controls and the plug-in more parameters, so parameters 0 and 1 take
    // controls 0 and 1 and the message reports the rest.
    action->MapAllParameters();
    EXPECT_EQ(Lists(), (CLists{{{2, 0}}, {{2, 1}}}));
    EXPECT_EQ(Message(), "Not enough controls for all parameters.");
    EXPECT_EQ(action->GetMappedParameterCount(), 2);
    EXPECT_EQ(Name(0), "p0");
    EXPECT_EQ(Name(1), "p1");
    EXPECT_EQ(skin.enabled[0]->GetValue(), 1.0);
}

TEST_F(SlotMappingTest, AssigningTwiceUnassignsAndResetsTheControlsName)
{
    action->AssignParameter(3);
    EXPECT_EQ(Lists(), (CLists{{{2, 3}}}));
    EXPECT_EQ(Message(), "p3 mapped to c0");
    EXPECT_EQ(Name(0), "p3");
    // Assigning a mapped parameter again takes it off. The list stays in the table, now empty, so
    // the control's position is free for the next assignment.
    action->AssignParameter(3);
    EXPECT_EQ(Lists(), (CLists{{}}));
    EXPECT_EQ(Name(0), "Control");
    EXPECT_EQ(skin.enabled[0]->GetValue(), 0.0);
    action->AssignParameter(1);
    EXPECT_EQ(Lists(), (CLists{{{2, 1}}})) << "the first empty list";
}

TEST_F(SlotMappingTest, AnotherPluginsControlIsSkippedAndResetAllLeavesItAlone)
{
    // Index 7 belongs to another plug-in, so control 0 is taken although this slot did not map it.
    // Parameter 0 therefore gets a new second list, and parameter 2 finds no control left.
    SetTable({{{7, 1}}});
    action->AssignParameter(0);
    action->AssignParameter(2);
    EXPECT_EQ(Lists(), (CLists{{{7, 1}}, {{2, 0}}})) << "no third list beyond the two controls";
    // -1 clears this slot's entries in all lists: {2, 0} goes, {7, 1} stays.
    action->AssignParameter(-1);
    EXPECT_EQ(Lists(), (CLists{{{7, 1}}, {}}));
}

TEST_F(SlotMappingTest, AnAssignedControlFollowsTheHostedParameterOnlyInsideItsGestures)
{
    action->AssignParameter(1);
    DataModel::Objects::CCaptureParam& control = *skin.controls[0];
    // Edit changes the value within a gesture, which the control follows: -1 + 0.75 * 2 = 0.5. The
    // plain SetValue further down has no gesture around it and leaves the control where it is.
    skin.hosted.params.Edit(1, 0.75);
    skin.invoker.Drain();
    EXPECT_DOUBLE_EQ(control.GetValue(), 0.5) << "position 0.75 of -1 to 1";
    skin.hosted.params[1].SetValue(0.25);
    skin.invoker.Drain();
    EXPECT_DOUBLE_EQ(control.GetValue(), 0.5) << "automation is not echoed";
    EXPECT_FALSE(control.IsCaptured());
}

TEST_F(SlotMappingTest, AnEntrysRangeSpreadsOverTheWholeControl)
{
    struct SRow
    {
        double min;
        double max;
        double hosted;
        double control;
    };
    // With the range 0.25 to 0.75, the value 0.5 lies halfway and gives 0.0 on a control from -1
    // to 1, while 0.2 and 0.8 are held at the ends. A range of no width has nothing to divide by,
    // so its one position 0.4 counts for any value: -1 + 0.4 * 2 = -0.2.
    for (const SRow& row : {SRow{0.25, 0.75, 0.5, 0.0}, SRow{0.25, 0.75, 0.2, -1.0},
                            SRow{0.25, 0.75, 0.8, 1.0}, SRow{0.4, 0.4, 0.9, -0.2}, SRow{0.4, 0.4, 0.1, -0.2}})
    {
        SCOPED_TRACE(std::to_string(row.min) + " " + std::to_string(row.max) + " " +
                     std::to_string(row.hosted));
        CParamsMappingTable table(1);
        table[0].Add(2, 1);
        table[0][0].min = row.min;
        table[0][0].max = row.max;
        skin.map.SetValue(table);
        skin.hosted.params.Edit(1, row.hosted);
        skin.invoker.Drain();
        EXPECT_NEAR(skin.controls[0]->GetValue(), row.control, 1e-12);
    }
}

TEST_F(SlotMappingTest, DroppingAMappedParameterEndsTheGestureItBeganOnTheControl)
{
    action->AssignParameter(1);
    // The gesture begins on the hosted parameter and is passed on to the control when the queue
    // runs. Unmapping must end it there, because the parameter's later EndCapture no longer
    // reaches the control.
    skin.hosted.params[1].BeginCapture();
    skin.invoker.Drain();
    ASSERT_TRUE(skin.controls[0]->IsCaptured());
    action->AssignParameter(-1);
    EXPECT_FALSE(skin.controls[0]->IsCaptured());
    skin.hosted.params[1].EndCapture();
    skin.invoker.Drain();
    EXPECT_FALSE(skin.controls[0]->IsCaptured());

    // Control 1 is held directly here, not through a mapping. Parameter 2 goes to the empty list
    // of control 0 and is taken off again, which must not release control 1.
    skin.controls[1]->BeginCapture();
    action->AssignParameter(2);
    action->AssignParameter(2);
    EXPECT_TRUE(skin.controls[1]->IsCaptured()) << "the user's own gesture is left alone";
    skin.controls[1]->EndCapture();
}

TEST_F(SlotMappingTest, AnEditedControlNameIsKept)
{
    // A name that was changed by hand is not overwritten by the parameter's name on assignment,
    // but it is lost once the control has no entry any more.
    skin.names[0]->SetValue("Drive");
    action->AssignParameter(2);
    EXPECT_EQ(Name(0), "Drive");
    action->AssignParameter(2);
    EXPECT_EQ(Name(0), "Control") << "emptying the list resets it";
}

TEST_F(SlotMappingTest, WhileNotAliveATableChangeBuildsNothingUntilAliveReturns)
{
    // The table itself changes at once, but no mappings are built from it; the slot only remembers
    // that a remap is due and does it when alive returns to 1.
    skin.alive.SetValue(0.0);
    SetTable({{{2, 0}}, {{2, 1}}});
    EXPECT_EQ(action->GetMappedParameterCount(), 0);
    EXPECT_TRUE(action->IsRemapPending());
    skin.alive.SetValue(1.0);
    EXPECT_EQ(action->GetMappedParameterCount(), 2);
    EXPECT_FALSE(action->IsRemapPending());
}

TEST_F(SlotMappingTest, ASharedTableWithMoreListsThanControlsTakesTheFirstEmptyListAnywhere)
{
    SetTable({{{7, 0}}, {{7, 1}}, {}, {{2, 3}}});
    EXPECT_EQ(action->GetMappedParameterCount(), 0) << "list 3 lies beyond the controls";
    // List 2 is the first empty one and gets the entry, although the skin has controls for lists 0
    // and 1 only. The mapped count therefore stays 0.
    action->AssignParameter(0);
    EXPECT_EQ(Lists(), (CLists{{{7, 0}}, {{7, 1}}, {{2, 0}}, {{2, 3}}}));
    EXPECT_EQ(Message(), "") << "no control moves and nothing is said";
    EXPECT_EQ(action->GetMappedParameterCount(), 0);
    // No list is empty now, and with four lists for two controls no further one is added.
    action->AssignParameter(1);
    EXPECT_EQ(skin.Table().GetCount(), 4) << "full: nothing appended";
}

TEST_F(SlotMappingTest, LearnModeAssignsTheTouchedParameterToTheFirstFreeControl)
{
    action->AssignParameter(0);
    action->ToggleLearnMode();
    ASSERT_TRUE(action->IsLearning());
    skin.hosted.params.Edit(0, 0.3);
    skin.invoker.Drain();
    EXPECT_EQ(Lists(), (CLists{{{2, 0}}})) << "a mapped parameter's learner is silent";
    // Parameter 2 is not mapped yet, so touching it assigns it to control 1, the first one free.
    // That uses up the controls, and touching parameter 3 only gives the failure message.
    skin.hosted.params.Edit(2, 0.3);
    skin.invoker.Drain();
    EXPECT_EQ(Lists(), (CLists{{{2, 0}}, {{2, 2}}}));
    EXPECT_EQ(Message(), "p2 mapped to c1");
    skin.hosted.params.Edit(3, 0.3);
    skin.invoker.Drain();
    EXPECT_EQ(Message(), "Mapping failed: no control available.");
    // A second assignment of a mapped parameter would take it off again, so the learner must not
    // react to further touches.
    skin.hosted.params.Edit(2, 0.6);
    skin.invoker.Drain();
    EXPECT_EQ(Lists(), (CLists{{{2, 0}}, {{2, 2}}})) << "a learner falls silent once it assigned";
    action->ToggleLearnMode();
    EXPECT_FALSE(action->IsLearning());
}

TEST_F(SlotMappingTest, ListenersDeletedWhileTheirNotificationsAreQueuedRunNothing)
{
    action->AssignParameter(0);
    action->ToggleLearnMode();
    // Both edits leave notifications in the queue. The table is then emptied, the plug-in replaced
    // and the slot disconnected, and only after that does the queue run, when the listeners it was
    // meant for are gone.
    skin.hosted.params.Edit(0, 0.9);
    skin.hosted.params.Edit(1, 0.9);
    ASSERT_GT(skin.invoker.Queued(), 0u);
    SetTable({});
    CSlotPlugin other(1);
    skin.plugin.SetValue(*other.value);
    EXPECT_FALSE(action->IsLearning()) << "a new plug-in ends learn mode";
    action->Disconnect();
    skin.invoker.Drain();
    EXPECT_FALSE(skin.controls[0]->IsCaptured());
    EXPECT_EQ(Lists(), CLists{});
}

TEST_F(SlotMappingTest, MappingCommandsWithoutAMappingPropertyDoNothing)
{
    CAttributes attributes = SlotAttributes();
    // Without this attribute the slot has no mapping table to write to, so the commands below must
    // leave the skin's table empty.
    attributes.erase("param_mapping_property_id");
    Connect(attributes);
    EXPECT_FALSE(action->MapParameter(0));
    action->AssignParameter(0);
    action->MapAllParameters();
    action->ToggleLearnMode();
    skin.hosted.params.Edit(0, 0.5);
    skin.invoker.Drain();
    EXPECT_EQ(skin.Table().GetCount(), 0);
}

// The routing commands on the shared table: the table they leave and
// whether they changed the property (one gesture) or not (none).
TEST_F(SlotMappingTest, RoutingCommandsChangeTheSharedTableInOneGestureOrNotAtAll)
{
    // An input route reads 0, port, 1, mapping index, channel, with channel 0 for all channels:
    // ConnectMIDIInput({2, 5}) on this slot gives {0, 2, 1, 2, 5}. An output route starts with the
    // slot instead: {1, 2, 0, port, 0}. An empty after list means that the table stays as it was.
    struct SRow
    {
        const char* name;
        std::vector<Route> before;
        std::function<void(CLoadAudioPluginAction&)> command;
        std::vector<Route> after;
    };
    using A = CLoadAudioPluginAction;
    const std::vector<SRow> rows{
        {"all channels replace single ones",
         {{0, 2, 1, 2, 5}, {0, 2, 1, 2, 9}},
         [](A& a) {
             a.ConnectMIDIInput({2, 0});
         },
         {{0, 2, 1, 2, 0}}},
        {"one channel replaces all channels",
         {{0, 2, 1, 2, 0}},
         [](A& a) {
             a.ConnectMIDIInput({2, 5});
         },
         {{0, 2, 1, 2, 5}}},
        {"a listed route changes nothing",
         {{0, 1, 1, 2, 0}},
         [](A& a) {
             a.ConnectMIDIInput({1, 0});
         },
         {}},
        {"every input port",
         {},
         [](A& a) {
             // Port -1 stands for every port and becomes one route for each of the skin's three
             // input ports.
             a.ConnectMIDIInput({-1, 3});
         },
         {{0, 0, 1, 2, 3}, {0, 1, 1, 2, 3}, {0, 2, 1, 2, 3}}},
        {"disconnecting every port and channel",
         {{0, 0, 1, 2, 3}, {0, 1, 1, 2, 0}, {0, 1, 1, 4, 0}},
         [](A& a) {
             // Port -1 with channel 0 removes each input route of mapping index 2, whatever its
             // channel; the route to index 4 belongs to another plug-in and stays.
             a.DisconnectMIDIInput({-1, 0});
         },
         {{0, 1, 1, 4, 0}}},
        {"one channel leaves the all-channels route",
         {{0, 2, 1, 2, 0}},
         [](A& a) {
             // The route for all channels is not split up to leave out a single one, so nothing
             // changes.
             a.DisconnectMIDIInput({2, 5});
         },
         {}},
        {"outputs", {}, [](A& a) { a.ConnectMIDIOutput(-1); }, {{1, 2, 0, 0, 0}, {1, 2, 0, 1, 0}}},
        {"one output goes",
         {{1, 2, 0, 0, 0}, {1, 2, 0, 1, 0}},
         [](A& a) { a.DisconnectMIDIOutput(1); },
         {{1, 2, 0, 0, 0}}},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        MIDI::CMIDIRoutingTable table;
        for (const Route& route : row.before)
        {
            table.AddConnection(route);
        }
        skin.routing.SetValue(table);
        CRunCounter gestures;
        // The counter is added after the starting table was set, so it sees the command's gesture
        // alone, and it is removed before it goes out of scope.
        skin.routing.GetBeginCaptureEvent().AddListener(&gestures);
        row.command(*action);
        skin.routing.GetBeginCaptureEvent().RemoveAllOf(&gestures);
        const std::vector<Route> expected = row.after.empty() ? row.before : row.after;
        EXPECT_EQ(
            std::vector<Route>(skin.Routes().GetConnections().begin(), skin.Routes().GetConnections().end()),
            expected);
        EXPECT_EQ(gestures.runs, row.after.empty() ? 0 : 1);
    }
}

TEST_F(SlotMappingTest, RoutingNeedsAMappingIndex)
{
    CAttributes attributes = SlotAttributes();
    attributes["plugin_property_id"] = "dsp.input_property2";
    attributes["plugin_param_mapping_index"] = "-1";
    CSlotSkin other;
    auto unnamed = MakeSlot(attributes);
    unnamed->GetConfiguration().pluginPropertyId = "plugin";
    // Connect fails for this slot, and with index -1 a route would have no plug-in to name, so
    // both commands leave the table empty.
    ASSERT_FALSE(unnamed->Connect(other));
    EXPECT_EQ(unnamed->GetPluginMappingIndex(), -1);
    unnamed->ConnectMIDIInput({0, 0});
    unnamed->ConnectMIDIOutput(0);
    EXPECT_TRUE(other.Routes().GetConnections().empty());
    unnamed->Disconnect();
}
} // namespace
} // namespace Orvik::Audio::PluginHost::Testing
