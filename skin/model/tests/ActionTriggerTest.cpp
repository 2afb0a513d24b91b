/*
 * Checks when a trigger runs its action: on which events, under which condition, and at once or
 * later. Triggers are loaded from element text, fired by ticking timers by hand and observed
 * through the script run count. A plain trigger runs inside Tick, while an asynchronous one posts
 * to the invoker and runs at Drain. A capture held during a gesture is begun at the post and ended
 * after the run; tests that use one give it to the factory before they load the model.
 */
#include "skin/model/tests/RuntimeElementsTestSupport.h"

#include "datamodel/CaptureIdentities.h"

#include <cmath>

namespace Orvik::AppEngine::Testing
{
namespace
{
// Triggers listen to TIMER events, ticked by hand, and run script actions
// whose runs the fake engine counts.
class ActionTriggerTest : public RuntimeElementsTest
{
protected:
    // The first argument goes inside the ACTION_TRIGGER tag, the second is appended after it as
    // further elements, such as a PARAM that the condition reads.
    bool LoadTrigger(const std::string& triggerAttributes, const std::string& more = "")
    {
        return LoadModel("<TIMER id='t'/><ACTION id='a' type='Script' script='run();'/>"
                         "<ACTION_TRIGGER event_id='t.elapsed' action_id='a' " +
                         triggerAttributes + "/>" + more);
    }
};

struct CConditionCase
{
    const char* formula;
    int runs;
};

TEST_F(ActionTriggerTest, ConditionsBlockZeroAndNotANumber)
{
    // Zero and not-a-number block the run. -0.5 passes, so the rule is neither "greater than zero"
    // nor a rounding to whole numbers, and 0/0 blocks although NaN does not compare equal to zero.
    const CConditionCase cases[] = {{"0", 0}, {"-0.5", 1}, {"0/0", 0}, {"1", 1}};
    for (const CConditionCase& c : cases)
    {
        SCOPED_TRACE(c.formula);
        // The last row expects 1 although the second row ran the script too, so the count has to
        // start anew with each model.
        model.ClearAll();
        MakeFactory(nullptr);
        ASSERT_TRUE(LoadTrigger(std::string("condition_formula='") + c.formula + "'"));
        timers.Tick();
        EXPECT_EQ(ScriptRuns(), c.runs);
    }
}

TEST_F(ActionTriggerTest, ConditionReadsItsParametersAtEachEvent)
{
    // The gate starts at 0, and 0 * 2 blocks the first tick; set to 1 it gives 2 and lets the
    // second through. A formula evaluated once at load would block both.
    ASSERT_TRUE(
        LoadTrigger("condition_formula='gate * 2'", "<PARAM id='gate' min='0' max='1' default='0'/>"));
    timers.Tick();
    EXPECT_EQ(ScriptRuns(), 0);
    Param("gate")->SetValue(1.0);
    timers.Tick();
    EXPECT_EQ(ScriptRuns(), 1);
}

TEST_F(ActionTriggerTest, InvalidConditionStillMakesTheTrigger)
{
    EXPECT_FALSE(LoadTrigger("condition_formula='1 +'"));
    EXPECT_EQ(Count("ACTION_TRIGGER: cannot create object (invalid formula)"), 1);
}

TEST_F(ActionTriggerTest, EventsWhileDisabledCollapseIntoOneRun)
{
    ASSERT_TRUE(LoadTrigger(""));
    model.SetEnabled(false);
    timers.Tick();
    timers.Tick();
    timers.Tick();
    EXPECT_EQ(ScriptRuns(), 0);
    model.SetEnabled(true);
    // Three ticks leave one run due, and SetEnabled(true) carries it out before it returns, with
    // no further tick.
    EXPECT_EQ(ScriptRuns(), 1);
}

TEST_F(ActionTriggerTest, EventIdsWinOverEventIdAndEmptyPiecesFailTheLink)
{
    ASSERT_TRUE(
        LoadModel("<TIMER id='t1'/><TIMER id='t2'/><TIMER id='t3' enabled='0'/>"
                  "<ACTION id='a' type='Script' script='run();'/>"
                  "<ACTION_TRIGGER event_ids='t1.elapsed;t2.elapsed' event_id='t3.elapsed' action_id='a'/>"));
    // One tick makes t1 and t2 elapse, and each event runs the action by itself, hence two runs.
    timers.Tick();
    EXPECT_EQ(ScriptRuns(), 2);
    model.ClearAll();
    MakeFactory(nullptr);
    // An empty piece in the list fails the load even though t1.elapsed beside it is valid.
    EXPECT_FALSE(LoadModel("<TIMER id='t1'/><ACTION id='a' type='Script' script='run();'/>"
                           "<ACTION_TRIGGER event_ids='t1.elapsed;;' action_id='a'/>"));
}

TEST_F(ActionTriggerTest, ScriptTriggerSharesOneActionAndIgnoresActionId)
{
    // With a script attribute present the action_id is not looked up: 'missing' names no object,
    // yet the load succeeds. The engine gets one command for both events, and one tick runs it
    // twice.
    ASSERT_TRUE(
        LoadModel("<TIMER id='t1'/><TIMER id='t2'/>"
                  "<ACTION_TRIGGER event_ids='t1.elapsed;t2.elapsed' action_id='missing' script=''/>"));
    ASSERT_NE(engines.last, nullptr);
    EXPECT_EQ(engines.last->commands, std::vector<std::string>{":"});
    timers.Tick();
    EXPECT_EQ(ScriptRuns(), 2);
}

TEST_F(ActionTriggerTest, AsynchronousRunsGoThroughTheInvoker)
{
    ASSERT_TRUE(LoadTrigger("async='true'"));
    timers.Tick();
    EXPECT_EQ(ScriptRuns(), 0);
    EXPECT_EQ(invoker.Drain(), 1);
    EXPECT_EQ(ScriptRuns(), 1);
}

TEST_F(ActionTriggerTest, QueuedRunOfAClearedModelNeverArrives)
{
    CTestCapture capture;
    capture.captured = true;
    factory->SetGuiCapture(&capture);
    ASSERT_TRUE(LoadTrigger("async='1'"));
    timers.Tick();
    timers.Tick();
    EXPECT_EQ(capture.begins, 2);
    // Clearing the model ends the captures of both queued runs. The posted calls stay in the
    // invoker, so Drain still takes two, but they must not end a capture a second time.
    model.ClearAll();
    EXPECT_EQ(capture.ends, 2);
    EXPECT_EQ(invoker.Drain(), 2);
    EXPECT_EQ(capture.ends, 2);
}

TEST_F(ActionTriggerTest, CaptureBracketsARunDuringAGesture)
{
    CTestCapture capture;
    factory->SetGuiCapture(&capture);
    ASSERT_TRUE(LoadTrigger("async='1'"));
    timers.Tick();
    invoker.Drain();
    EXPECT_EQ(capture.begins, 0);
    capture.captured = true;
    // During a gesture the capture spans the wait in the queue, from the post until Drain has run
    // the script.
    timers.Tick();
    EXPECT_EQ(capture.begins, 1);
    EXPECT_EQ(capture.ends, 0);
    invoker.Drain();
    EXPECT_EQ(capture.ends, 1);
    EXPECT_EQ(ScriptRuns(), 2);
}

TEST_F(ActionTriggerTest, RefusedPostEndsItsCapture)
{
    CTestCapture capture;
    capture.captured = true;
    factory->SetGuiCapture(&capture);
    ASSERT_TRUE(LoadTrigger("async='1'"));
    // A refused post means that the run will not come, so the capture begun for it has to be ended
    // right away, inside Tick.
    invoker.SetRefusing(true);
    timers.Tick();
    EXPECT_EQ(capture.begins, 1);
    EXPECT_EQ(capture.ends, 1);
    EXPECT_EQ(ScriptRuns(), 0);
}
} // namespace
} // namespace Orvik::AppEngine::Testing
