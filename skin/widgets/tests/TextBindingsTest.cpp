/*
 * Checks the controls that bind a widget to a parameter, a string or an action, without a window.
 * Each test connects a viewer or control to a local object, changes either side and compares the
 * events collected since the last Take with an expected sequence. The viewers turn the source's
 * state into text and stay silent when that text is the same; the controls also pass writes and
 * gestures on to the source. After a disconnect, neither side may affect the other.
 */
#include "skin/widgets/controls/CActionControl.h"
#include "skin/widgets/controls/CParamTextControl.h"
#include "skin/widgets/controls/CParamTextViewer.h"
#include "skin/widgets/controls/CStringControl.h"
#include "skin/widgets/controls/CStringViewer.h"

#include "skin/widgets/tests/EventRecorder.h"
#include "skin/widgets/tests/TestParams.h"

#include "datamodel/objects/CAction.h"
#include "datamodel/objects/CCaptureString.h"
#include "datamodel/objects/ParamValueType.h"

#include <gtest/gtest.h>

#include <string>

namespace Orvik::DataModel::Controls::Testing
{
namespace
{
using Objects::kParamTypeBoolean;
using Objects::kParamTypeInteger;
using Objects::kParamTypeReal;

struct FormatRow
{
    int type;
    // When true the parameter is passed to the viewer's constructor as well as to Connect,
    // otherwise to Connect alone.
    bool givenAtConstruction;
    const char* text;
};

class ParamTextFormatTest : public testing::TestWithParam<FormatRow>
{
};

// The value is 3 in each row, so the decimals alone differ. An integer given at construction shows
// "3", while one that is merely connected later keeps the viewer's single decimal and shows "3.0".
TEST_P(ParamTextFormatTest, DecimalsFollowTheTypeOfAParameterGivenAtConstruction)
{
    const FormatRow& row = GetParam();
    CTestParam param(row.type, 0, 10, 3);
    CParamTextViewer viewer(row.givenAtConstruction ? &param : nullptr);
    viewer.GetDataToText().SetTemplate("{value}");
    viewer.Connect(&param);
    EXPECT_STREQ(viewer.GetValue(), row.text);
}

INSTANTIATE_TEST_SUITE_P(Types, ParamTextFormatTest,
                         testing::Values(FormatRow{kParamTypeInteger, true, "3"},
                                         FormatRow{kParamTypeBoolean, true, "3"},
                                         FormatRow{kParamTypeReal, true, "3.0"},
                                         FormatRow{kParamTypeInteger, false, "3.0"}));

TEST(ParamTextViewerTest, TextIsRebuiltOnlyWhenItChanges)
{
    CTestParam param(kParamTypeReal, 0, 10, 3);
    CParamTextViewer viewer;
    EXPECT_STREQ(viewer.GetValue(), "");
    // Without a template or a parameter an update still yields an empty text, not null.
    viewer.Update();
    EXPECT_STREQ(viewer.GetValue(), "");
    viewer.GetDataToText().SetTemplate("{value}");
    CEventRecorder log;
    log.Listen(viewer.GetValueChangedEvent(), "text");
    viewer.Connect(&param);
    EXPECT_EQ(log.Take(), "text");
    // With one decimal 3.01 still reads "3.0", so the value changes but the text does not and no
    // event may follow.
    param.SetValue(3.01);
    EXPECT_EQ(log.Take(), "");
    param.SetValue(4);
    EXPECT_EQ(log.Take(), "text");
    EXPECT_STREQ(viewer.GetValue(), "4.0");
    viewer.GetDataToText().SetTemplate("{value}");
    EXPECT_EQ(log.Take(), "");
    // The log is not taken until the end: one event is for this template and one for the unit.
    // Disconnecting keeps the last text and adds none.
    viewer.GetDataToText().SetTemplate("{value} {unit}");
    param.GetWritableInfo().SetUnit("dB");
    EXPECT_STREQ(viewer.GetValue(), "4.0 dB");
    viewer.Disconnect();
    param.SetValue(5);
    EXPECT_STREQ(viewer.GetValue(), "4.0 dB");
    EXPECT_EQ(log.Take(), "text text");
}

TEST(ParamTextControlTest, TypedTextIsShownThenReplacedByTheFormattedValue)
{
    CTestParam param(kParamTypeReal, 0, 10, 3);
    CParamTextControl control(&param);
    control.GetDataToText().SetTemplate("{value}");
    std::string seen;
    CEventRecorder log;
    log.Listen(control.GetValueChangedEvent(), "text");
    // The first event comes with the text as typed, the second when the parsed 7 is formatted back
    // as "7.0".
    control.SetValue("  7  ");
    EXPECT_DOUBLE_EQ(param.GetValue(), 7.0);
    EXPECT_EQ(log.Take(), "text text");
    EXPECT_STREQ(control.GetValue(), "7.0");
    // Text that is not a number leaves the parameter alone, and the control returns to the
    // formatted value; null ends the same way.
    control.SetValue("x");
    EXPECT_DOUBLE_EQ(param.GetValue(), 7.0);
    EXPECT_STREQ(control.GetValue(), "7.0");
    control.SetValue(nullptr);
    EXPECT_STREQ(control.GetValue(), "7.0");
    // 99 lies above the range of 0 to 10, so the parameter takes 10 and the text shows the limit,
    // not the input.
    control.SetValue("99");
    EXPECT_DOUBLE_EQ(param.GetValue(), 10.0);
    EXPECT_STREQ(control.GetValue(), "10.0");
}

// The listener runs inside SetValue and turns the caller's "7" into "1". The parameter must still
// get 7, so the control may not read the caller's buffer again after notifying.
TEST(ParamTextControlTest, AListenerThatRewritesTheTypedBufferDoesNotChangeWhatIsParsed)
{
    CTestParam param(kParamTypeReal, 0, 10, 3);
    CParamTextControl control(&param);
    char buffer[8] = "7";
    class CRewrite : public Core::ICommand
    {
    public:
        explicit CRewrite(char* buffer) : m_buffer(buffer) {}
        void Execute() override { m_buffer[0] = '1'; }

    private:
        char* m_buffer;
    } rewrite(buffer);
    control.GetValueChangedEvent().AddListener(&rewrite);
    control.SetValue(buffer);
    EXPECT_DOUBLE_EQ(param.GetValue(), 7.0);
    // The listener is declared after the control and destroyed before it, so it is detached while
    // both exist.
    control.GetValueChangedEvent().RemoveAllOf(&rewrite);
}

TEST(ParamTextControlTest, GestureOrderAndUnconnectedWrites)
{
    CTestParam param(kParamTypeReal, 0, 10, 3);
    CParamTextControl control(&param);
    CEventRecorder log;
    log.Listen(control.GetBeginCaptureEvent(), "control-begin");
    log.Listen(control.GetEndCaptureEvent(), "control-end");
    log.Listen(param.GetBeginCaptureEvent(), "param-begin");
    log.Listen(param.GetEndCaptureEvent(), "param-end");
    // Nested captures count as one gesture: the outer pair alone is reported. The control opens
    // before its parameter and closes after it, so the parameter's gesture lies within the
    // control's.
    control.BeginCapture();
    control.BeginCapture();
    control.EndCapture();
    control.EndCapture();
    EXPECT_EQ(log.Take(), "control-begin param-begin param-end control-end");
    control.Disconnect();
    EXPECT_EQ(control.GetEditableParam(), nullptr);
    // Without a parameter the write is dropped, and the old parameter keeps its default of 3.
    control.SetValue("5");
    EXPECT_DOUBLE_EQ(param.GetValue(), 3.0);
    control.BeginCapture();
    EXPECT_FALSE(param.IsCaptured());
    control.EndCapture();
}

TEST(StringViewerTest, BindingNotifiesOnlyForAnotherText)
{
    Objects::CCaptureString empty(""), first("a"), same("a"), other("b");
    CStringViewer viewer;
    EXPECT_EQ(viewer.GetValue(), nullptr);
    EXPECT_EQ(viewer.GetValueAsText(), nullptr);
    EXPECT_STREQ(viewer.GetInfo().GetName(), "");
    CEventRecorder log;
    log.Listen(viewer.GetValueChangedEvent(), "changed");
    // Going from no string to an empty one is not a change of text, although the value goes from
    // null to "".
    viewer.Connect(&empty);
    EXPECT_EQ(log.Take(), "");
    viewer.Connect(&first);
    EXPECT_EQ(log.Take(), "changed");
    // A different object with an equal text: the comparison is by content, not by address.
    viewer.Connect(&same);
    EXPECT_EQ(log.Take(), "");
    viewer.Connect(&other);
    EXPECT_EQ(log.Take(), "changed");
    other.SetValue("c");
    EXPECT_STREQ(viewer.GetValue(), "c");
    EXPECT_EQ(log.Take(), "changed");
    // A viewer does not take over the capture state of its string.
    other.BeginCapture();
    EXPECT_FALSE(viewer.IsCaptured());
    other.EndCapture();
    // The text goes from "c" to null here without an event, as the empty log below shows.
    viewer.Disconnect();
    EXPECT_EQ(viewer.GetValue(), nullptr);
    other.SetValue("d");
    EXPECT_EQ(log.Take(), "");
}

TEST(StringControlTest, WritesAndGesturesReachTheBoundString)
{
    Objects::CCaptureString text("a");
    CStringControl control;
    // With nothing bound the write is lost, but the control can still hold a capture of its own.
    control.SetValue("lost");
    control.BeginCapture();
    EXPECT_TRUE(control.IsCaptured());
    control.EndCapture();
    control.Connect(&text);
    CEventRecorder log;
    log.Listen(control.GetBeginCaptureEvent(), "control-begin");
    log.Listen(control.GetEndCaptureEvent(), "control-end");
    log.Listen(text.GetBeginCaptureEvent(), "string-begin");
    log.Listen(text.GetEndCaptureEvent(), "string-end");
    log.Listen(control.GetValueChangedEvent(), "changed");
    control.BeginCapture();
    control.SetValue("b");
    control.EndCapture();
    // The change falls inside both gestures, and the string's gesture is nested in the control's.
    EXPECT_EQ(log.Take(), "control-begin string-begin changed string-end control-end");
    EXPECT_STREQ(text.GetValue(), "b");
    control.Disconnect();
    control.SetValue("c");
    EXPECT_STREQ(text.GetValue(), "b");
}

TEST(ActionControlTest, FollowsTheEnabledStateAndNeverCapturesTheAction)
{
    CCounter runs;
    Objects::CAction action(&runs, false);
    action.SetEnabled(false);
    CActionControl control;
    EXPECT_FALSE(control.IsEnabled());
    CEventRecorder log;
    log.Listen(control.GetActionChangedEvent(), "action");
    log.Listen(control.GetEnableChangedEvent(), "enable");
    log.Listen(control.GetDescriptionChangedEvent(), "description");
    // An unbound control counts as disabled and so does this action, so connecting reports a new
    // action and description but no enable change.
    control.Connect(&action);
    EXPECT_EQ(log.Take(), "action description");
    EXPECT_FALSE(control.IsEnabled());
    action.SetEnabled(true);
    EXPECT_EQ(log.Take(), "enable");
    EXPECT_TRUE(control.IsEnabled());
    action.GetActionInfo().SetName("Run");
    EXPECT_EQ(log.Take(), "description");
    // Capturing the control must not start the action; Execute alone runs it.
    control.BeginCapture();
    EXPECT_TRUE(control.IsCaptured());
    EXPECT_FALSE(action.IsExecuting());
    control.EndCapture();
    control.Execute();
    EXPECT_EQ(runs.count, 1);
    // Unbinding turns the control from enabled to disabled without an event, and later calls on
    // either side must not reach the other.
    control.Connect(nullptr);
    EXPECT_FALSE(control.IsEnabled());
    EXPECT_EQ(log.Take(), "");
    control.Execute();
    action.SetEnabled(false);
    EXPECT_EQ(runs.count, 1);
    EXPECT_EQ(log.Take(), "");
}
} // namespace
} // namespace Orvik::DataModel::Controls::Testing
