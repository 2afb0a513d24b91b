/*
 * Drives a CParamScratchPad with mouse, wheel and keys and checks the values and capture gestures
 * of its three parameters. Dragging moves x and y, the wheel and the plus key move z, and the
 * arrow keys move x or y. The log writes an opening bracket when a parameter's capture begins and
 * a closing one when it ends, so a string such as "x[ y[ x] y]" shows both nesting and order.
 * Take() empties it between steps.
 */
#include "skin/widgets/CParamScratchPad.h"

#include "skin/widgets/tests/CClockTimerProvider.h"
#include "skin/widgets/tests/EventRecorder.h"
#include "skin/widgets/tests/TestParams.h"
#include "skin/widgets/tests/WidgetHostFixture.h"

#include "datamodel/objects/ParamValueType.h"
#include "windowing/core/Focus.h"

#include <gtest/gtest.h>

namespace Orvik::DataModel::GUIWidgets::Testing
{
namespace
{
using Controls::Testing::CEventRecorder;
using Controls::Testing::CTestParam;
using Objects::kParamTypeReal;

// A pad of 200 x 150 at (100, 100) over three continuous parameters.
class ScratchPadTest : public WidgetHostTest
{
protected:
    void SetUp() override
    {
        WidgetHostTest::SetUp();
        pad = &Add(new CParamScratchPad(&x, &y, &z, &timers), 100, 100, 200, 150);
        // Continuous axes, so that the pixel arithmetic in the tests is not rounded to steps.
        // Tests that need steps set their own count.
        for (Controls::CParamControl* control :
             {&pad->GetXControl(), &pad->GetYControl(), &pad->GetZControl()})
            control->SetPositionsCount(-1);
        log.Listen(x.GetBeginCaptureEvent(), "x[");
        log.Listen(x.GetEndCaptureEvent(), "x]");
        log.Listen(y.GetBeginCaptureEvent(), "y[");
        log.Listen(y.GetEndCaptureEvent(), "y]");
        log.Listen(z.GetBeginCaptureEvent(), "z[");
        log.Listen(z.GetEndCaptureEvent(), "z]");
    }
    void TearDown() override
    {
        // The pad holds pointers to the parameters and timers of this class, which are destroyed
        // before the inherited root.
        root->RemoveAllChildren();
        WidgetHostTest::TearDown();
    }
    // The host's window gives the keyboard focus away.
    void LoseFocus()
    {
        wl::SetFocus(top);
        // Runs messages still queued by the focus change before the caller reads the log.
        wl::headless::Pump();
    }

    CTestParam x{kParamTypeReal, 0, 1, 0.5};
    CTestParam y{kParamTypeReal, 0, 1, 0.5};
    CTestParam z{kParamTypeReal, 0, 1, 0.5};
    CClockTimerProvider timers;
    CParamScratchPad* pad = nullptr;
    CEventRecorder log;
};

TEST_F(ScratchPadTest, FortyPixelsCoverTheRangeFourHundredWithShift)
{
    x.SetValue(0.0);
    y.SetValue(0.0);
    // 40 pixels right and 40 up. Screen y falls on the way up while the value rises, so both axes
    // go from 0 to 1.
    Drag({{150, 200}, {170, 190}, {190, 160}});
    EXPECT_DOUBLE_EQ(x.GetValue(), 1.0);
    EXPECT_DOUBLE_EQ(y.GetValue(), 1.0);
    EXPECT_EQ(log.Take(), "x[ y[ x] y]");

    x.SetValue(0.0);
    Key(wl::VK_SHIFT, true);
    Drag({{110, 200}, {290, 200}});
    Key(wl::VK_SHIFT, false);
    EXPECT_NEAR(x.GetValue(), 180.0 / 400, 1e-12);
}

// The drag keeps an unclipped value: 0.5 + 40/40 = 1.5 reads as 1.0, 10 pixels back leave 1.25,
// still 1.0, and 20 more give 0.75. Shift changes the rate for later movement only: 40/400 adds
// 0.1, and after its release 4/40 adds another 0.1.
TEST_F(ScratchPadTest, OvershootMustBeWalkedBackAndShiftNeverJumps)
{
    x.SetValue(0.5);
    MoveTo(150, 200);
    Button(0, true);
    MoveTo(190, 200); // 20 pixels past the end
    EXPECT_EQ(x.GetValue(), 1.0);
    MoveTo(180, 200);
    EXPECT_EQ(x.GetValue(), 1.0);
    MoveTo(160, 200);
    EXPECT_DOUBLE_EQ(x.GetValue(), 0.75);
    Key(wl::VK_SHIFT, true);
    MoveTo(200, 200);
    EXPECT_DOUBLE_EQ(x.GetValue(), 0.85);
    Key(wl::VK_SHIFT, false);
    MoveTo(204, 200);
    EXPECT_DOUBLE_EQ(x.GetValue(), 0.95);
    Button(0, false);
}

TEST_F(ScratchPadTest, ResetModifierAndRightButtonResetAllThree)
{
    x.SetValue(0.1);
    y.SetValue(0.2);
    z.SetValue(0.3);
    MoveTo(150, 200);
    Key(wl::VK_MENU, true);
    Button(0, true);
    // The press is used up by the reset and must not start a drag as well.
    EXPECT_FALSE(pad->GetMouseControl().IsDragging());
    Button(0, false);
    Key(wl::VK_MENU, false);
    EXPECT_EQ(x.GetValue() + y.GetValue() + z.GetValue(), 1.5);
    EXPECT_EQ(log.Take(), "x[ y[ z[ x] y] z]");
    // y and z are at their defaults already, yet the log below shows a capture for them too.
    x.SetValue(0.1);
    Button(1, true);
    Button(1, false);
    EXPECT_EQ(x.GetValue(), 0.5);
    EXPECT_EQ(log.Take(), "x[ y[ z[ x] y] z]");
}

TEST_F(ScratchPadTest, DiscreteAxesStepOnePositionAndASinglePositionNone)
{
    pad->GetZControl().SetPositionsCount(5);
    pad->GetYControl().SetPositionsCount(5);
    // The test does not advance the timers, so with a delay the wheel gesture would still be open
    // when the keys are pressed.
    pad->GetMouseControl().SetWheelEndDelay(0);
    z.SetValue(0.0);
    y.SetValue(0.0);
    MoveTo(150, 200);
    Wheel(1);
    // Five positions have four steps of 0.25. With Shift each is split into ten, so the next step
    // is 0.025.
    EXPECT_DOUBLE_EQ(z.GetValue(), 0.25);
    // With Shift the controls show their fine positions, ten per position.
    Key(wl::VK_SHIFT, true);
    Wheel(1);
    Press(wl::VK_UP);
    Key(wl::VK_SHIFT, false);
    EXPECT_DOUBLE_EQ(z.GetValue(), 0.275);
    EXPECT_DOUBLE_EQ(y.GetValue(), 0.025);

    // With one position there is nowhere to step to. The values stay as they were and are not
    // pulled to the minimum.
    pad->GetZControl().SetPositionsCount(1);
    pad->GetYControl().SetPositionsCount(1);
    pad->GetXControl().SetPositionsCount(1);
    x.SetValue(0.4);
    Wheel(1);
    Press(wl::VK_UP);
    Press(wl::VK_RIGHT);
    Press(wl::VK_OEM_PLUS, "+");
    EXPECT_DOUBLE_EQ(z.GetValue(), 0.275);
    EXPECT_DOUBLE_EQ(y.GetValue(), 0.025);
    EXPECT_EQ(x.GetValue(), 0.4);
}

TEST_F(ScratchPadTest, LosingTheFocusEndsKeyGesturesButNotADrag)
{
    MoveTo(150, 200);
    Key(wl::VK_UP, true);
    Key(wl::VK_RIGHT, true);
    Key(wl::VK_OEM_PLUS, true, "+");
    EXPECT_EQ(log.Take(), "y[ x[ z[");
    // The keys are still held, so the loss of focus has to close their captures; they end in the
    // reverse of the order in which they began.
    LoseFocus();
    EXPECT_EQ(log.Take(), "z] x] y]");

    MoveTo(150, 200);
    Button(0, true);
    EXPECT_EQ(log.Take(), "x[ y[");
    // A drag belongs to the mouse button, not to the focus, and stays open until the release
    // below.
    LoseFocus();
    EXPECT_EQ(log.Take(), "");
    Button(0, false);
    EXPECT_EQ(log.Take(), "x] y]");
}

TEST_F(ScratchPadTest, AZeroPixelRangeFreezesItsAxis)
{
    // Pixels cannot be divided by a range of 0, so x stands still for drag and arrow key alike. y
    // keeps its own range: 20 of 40 pixels give 0.5.
    pad->SetXPixelRange(0);
    EXPECT_EQ(pad->GetXPixelRange(), 0);
    x.SetValue(0.5);
    y.SetValue(0.0);
    Drag({{150, 200}, {190, 180}});
    Press(wl::VK_RIGHT);
    EXPECT_EQ(x.GetValue(), 0.5);
    EXPECT_DOUBLE_EQ(y.GetValue(), 0.5);
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets::Testing
