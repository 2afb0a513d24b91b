/*
 * Tests the controls that translate between a parameter's value and a position from 0 to 1,
 * without any window. A write goes from position to value after clamping, and changes by other
 * writers come back as position events. The tests also fix the order of nested gesture events, the
 * behaviour with no parameter connected, and how fine mode derives a larger position count and
 * gives the old one back. Parameters are declared before the control that connects to them, so
 * they outlive it.
 */
#include "skin/widgets/controls/CParamControl.h"
#include "skin/widgets/controls/CParamViewer.h"

#include "skin/widgets/tests/EventRecorder.h"
#include "skin/widgets/tests/TestParams.h"

#include "datamodel/objects/ParamValueType.h"

#include <gtest/gtest.h>

#include <limits>

namespace Orvik::DataModel::Controls::Testing
{
namespace
{
using Objects::kParamTypeBoolean;
using Objects::kParamTypeInteger;
using Objects::kParamTypeReal;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ParamControlTest, PositionsAreClampedBeforeTheyBecomeValues)
{
    CTestParam param(kParamTypeReal, 10, 20, 15);
    CParamControl control(&param);
    // The range 10 to 20 makes position and value differ, so a mix-up shows: 0.25 becomes 10 +
    // 0.25 * 10 = 12.5. NaN must not reach the parameter and ends at the upper bound.
    const struct
    {
        double position, value;
    } rows[] = {{-0.5, 10}, {1.7, 20}, {kNaN, 20}, {0.25, 12.5}};
    for (const auto& row : rows)
    {
        // The middle value is not expected in any row, so a write that is dropped is noticed.
        param.SetValue(15);
        control.SetPosition(row.position);
        EXPECT_DOUBLE_EQ(param.GetValue(), row.value) << row.position;
        EXPECT_DOUBLE_EQ(control.GetPosition(), (row.value - 10) / 10);
    }
}

TEST(ParamControlTest, GesturesBracketTheParameterOnceInOrder)
{
    CTestParam param(kParamTypeReal, 0, 1, 0);
    CParamControl control(&param);
    CEventRecorder log;
    log.Listen(control.GetBeginCaptureEvent(), "control-begin");
    log.Listen(control.GetEndCaptureEvent(), "control-end");
    log.Listen(param.GetBeginCaptureEvent(), "param-begin");
    log.Listen(param.GetEndCaptureEvent(), "param-end");
    // An end without a begin is ignored, and the repeated begins and ends below fold into one
    // pair. The control's events enclose those of the parameter, so its listeners hear of a
    // gesture first and are told last that it is over.
    control.EndCapture();
    control.BeginCapture();
    control.BeginCapture();
    EXPECT_TRUE(control.IsCaptured());
    EXPECT_TRUE(control.GetParamCaptureState().IsCaptured());
    control.EndCapture();
    control.EndCapture();
    EXPECT_EQ(log.Take(), "control-begin param-begin param-end control-end");
}

TEST(ParamControlTest, DisabledControlWritesNothingButCapturesStillReachTheParameter)
{
    CTestParam param(kParamTypeReal, 0, 1, 0.5);
    CParamControl control(&param);
    CEventRecorder log;
    log.Listen(control.GetEnableChangedEvent(), "enable");
    control.SetEnabled(false);
    // Setting the same state again sends no event, so the log has a single entry.
    control.SetEnabled(false);
    EXPECT_EQ(log.Take(), "enable");
    // Disabling stops writes made through the control, not those made to the parameter directly.
    // 0.2 differs from both 0.9 and the default 0.5, so either write would show.
    param.SetValue(0.2);
    control.SetPosition(0.9);
    control.ResetToDefault();
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.2);
    control.BeginCapture();
    EXPECT_TRUE(param.IsCaptured());
    control.EndCapture();
    control.SetEnabled(true);
    control.ResetToDefault();
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.5);
}

TEST(ParamControlTest, PositionFollowsOtherWritersAndMovesOnlyOnChange)
{
    CTestParam param(kParamTypeInteger, 0, 4, 0);
    CTestParam same(kParamTypeInteger, 0, 4, 2);
    CParamControl control(&param);
    CEventRecorder log;
    log.Listen(control.GetPositionChangedEvent(), "moved");
    param.SetValue(2);
    EXPECT_EQ(log.Take(), "moved");
    EXPECT_DOUBLE_EQ(control.GetPosition(), 0.5);
    // The integer parameter rounds 2.2 back to 2, so the position stays at 0.5 and no event is
    // due.
    param.SetValue(2.2);
    EXPECT_EQ(log.Take(), "");
    // A gesture begun by somebody else appears in the capture state of the parameter but does not
    // count as the control's own.
    param.BeginCapture();
    EXPECT_TRUE(control.GetParamCaptureState().IsCaptured());
    EXPECT_FALSE(control.IsCaptured());
    param.EndCapture();
    EXPECT_FALSE(control.GetParamCaptureState().IsCaptured());
    // The new parameter has the value 2 of 4 as well. An event depends on a changed position and
    // not on a changed parameter.
    control.Connect(&same);
    EXPECT_EQ(log.Take(), "");
}

TEST(ParamControlTest, DisconnectKeepsThePosition)
{
    CTestParam param(kParamTypeReal, 0, 1, 0.75);
    CParamControl control(&param);
    EXPECT_FALSE(control.IsValueOutOfBounds());
    control.Disconnect();
    EXPECT_EQ(control.GetParam(), nullptr);
    EXPECT_EQ(control.GetEditableParam(), nullptr);
    EXPECT_EQ(control.GetParamInfo(), nullptr);
    // With no parameter both queries give the cautious answer: not in range, and out of bounds.
    EXPECT_FALSE(control.IsPositionInRange());
    EXPECT_TRUE(control.IsValueOutOfBounds());
    EXPECT_DOUBLE_EQ(control.GetPosition(), 0.75);
    // The connection is cut both ways: the write is dropped and the parameter's change is not
    // followed, so 0.75 remains.
    control.SetPosition(0.1);
    param.SetValue(0.2);
    EXPECT_DOUBLE_EQ(control.GetPosition(), 0.75);
}

TEST(ParamControlTest, BoundsAndWindowQueries)
{
    CTestParam param(kParamTypeReal, 0, 1, 0.1);
    // Without this the parameter would limit its values to 0..1 and the out-of-bounds cases below
    // could not occur.
    param.SetClip(false);
    CParamControl control(&param);
    // Zoom narrows the visible window to a part of the range that holds 0.1 but not 0.9. Bounds
    // are a separate question: 0.9 is outside the window and still a valid value.
    control.SetZoom(2);
    EXPECT_TRUE(control.IsPositionInRange());
    param.SetValue(0.9);
    EXPECT_FALSE(control.IsPositionInRange());
    EXPECT_FALSE(control.IsValueOutOfBounds());
    for (double value : {-0.1, 1.1, kNaN})
    {
        param.SetValue(value);
        EXPECT_TRUE(control.IsValueOutOfBounds()) << value;
    }
}

TEST(ParamControlTest, FineModeMultipliesAndRestoresTheCount)
{
    CTestParam param(kParamTypeReal, 0, 1, 0);
    CParamControl control(&param);
    control.SetPositionsCount(11);
    control.SetFineMode(true);
    EXPECT_TRUE(control.IsFineMode());
    // Fine mode divides the gaps and not the positions: (11 - 1) * 10 + 1 = 101, so the coarse
    // positions remain among the fine ones.
    EXPECT_EQ(control.GetPositionsCount(), 101);
    // A new factor is applied to the stored coarse count: 10 * 4 + 1 = 41. Starting from the
    // current 101 would give 401, and the original count would be lost.
    control.SetFineFactor(4);
    EXPECT_EQ(control.GetPositionsCount(), 41);
    control.SetFineMode(false);
    EXPECT_EQ(control.GetPositionsCount(), 11);
    control.SetFineFactor(10);
    control.SetFineMode(true);
    EXPECT_EQ(control.GetPositionsCount(), 101);
    control.SetFineMode(false);
    EXPECT_EQ(control.GetPositionsCount(), 11);
}

TEST(ParamControlTest, FineModeIsRefusedWhenTheParameterHasNoFinerValues)
{
    CTestParam integer(kParamTypeInteger, 0, 10, 0);
    CTestParam boolean(kParamTypeBoolean, 0, 1, 0);
    // The count comes from the parameter here: 0 to 10 in whole numbers has 11 positions, and a
    // boolean has 2. Finer steps would have no values of their own, so the flag stays off too.
    CParamControl control(&integer);
    control.SetFineMode(true);
    EXPECT_FALSE(control.IsFineMode());
    EXPECT_EQ(control.GetPositionsCount(), 11);

    control.Connect(&boolean);
    control.SetFineMode(true);
    EXPECT_FALSE(control.IsFineMode());
    EXPECT_EQ(control.GetPositionsCount(), 2);
}

TEST(ParamControlTest, FineModeOnAContinuousParameterSetsTheFlagOnly)
{
    CTestParam param(kParamTypeReal, 0, 1, 0);
    CParamControl control(&param);
    control.SetFineMode(true);
    EXPECT_TRUE(control.IsFineMode());
    // -1 marks a continuous control and is not a number to multiply; the formula would turn it
    // into -19.
    EXPECT_EQ(control.GetPositionsCount(), -1);
}

TEST(ParamControlTest, FineCountSaturates)
{
    CTestParam param(kParamTypeReal, 0, 1, 0);
    CParamControl control(&param);
    // Half the largest int is still a valid count, but ten times as much overflows, so the result
    // has to stop at the maximum.
    control.SetPositionsCount(std::numeric_limits<int>::max() / 2);
    control.SetFineMode(true);
    EXPECT_TRUE(control.IsFineMode());
    EXPECT_EQ(control.GetPositionsCount(), std::numeric_limits<int>::max());
}

TEST(ParamControlTest, FineFactorIsAtLeastOne)
{
    CParamControl control;
    for (int factor : {0, -3})
    {
        // Sets a valid factor first, so the 1 read afterwards must come from the limit and not
        // from an earlier round.
        control.SetFineFactor(7);
        control.SetFineFactor(factor);
        EXPECT_EQ(control.GetFineFactor(), 1);
    }
    EXPECT_EQ(control.GetLargeStepFactor(), 5.0);
}

TEST(ParamControlTest, UnconnectedControlIgnoresWritesAndCapturesAlone)
{
    CParamControl control;
    control.SetPosition(0.5);
    control.ResetToDefault();
    // A gesture needs no parameter: the control still opens and closes it for its own listeners.
    control.BeginCapture();
    EXPECT_TRUE(control.IsCaptured());
    control.EndCapture();
    EXPECT_EQ(control.GetPosition(), 0.0);
}

TEST(ParamViewerTest, ViewerFollowsWithoutGesturesOfItsOwn)
{
    CTestParam param(kParamTypeReal, 0, 10, 0);
    CParamViewer viewer;
    viewer.Connect(nullptr);
    EXPECT_EQ(viewer.GetParam(), nullptr);
    viewer.Connect(&param);
    CEventRecorder log;
    log.Listen(viewer.GetPositionChangedEvent(), "moved");
    log.Listen(viewer.GetBeginCaptureEvent(), "begin");
    // Three positions over 0 to 10 lie at 0, 5 and 10. The value 4 is rounded to the middle one
    // and moves the viewer; 5 and 6 stay there, so one event is expected for three writes.
    viewer.SetPositionsCount(3);
    param.SetValue(4);
    param.SetValue(5);
    param.SetValue(6);
    EXPECT_EQ(log.Take(), "moved");
    param.BeginCapture();
    EXPECT_TRUE(viewer.GetParamCaptureState().IsCaptured());
    EXPECT_FALSE(viewer.IsCaptured());
    param.EndCapture();
    EXPECT_EQ(log.Take(), "");
    viewer.Disconnect();
    // After the disconnect the viewer keeps the 0.5 it showed last, although the parameter goes on
    // to 10.
    param.SetValue(10);
    EXPECT_DOUBLE_EQ(viewer.GetPosition(), 0.5);
}
} // namespace
} // namespace Orvik::DataModel::Controls::Testing
