/*
 * Drives an image knob with simulated mouse, wheel and keyboard input and checks the parameter's
 * value, its begin and end capture events, and the state or frame the knob then shows. The fixture
 * ties the knob to a parameter that runs from 0 to 1 with 0.5 as its default. Input goes in
 * through the host, the knob writes the parameter, and the recorder gathers the capture events as
 * text, which Take returns and clears. Wheel gestures close on a timer that the tests move by hand
 * with Advance or bypass with an end delay of 0.
 */
#include "skin/widgets/CGUIImageParamKnob.h"

#include "skin/widgets/tests/CClockTimerProvider.h"
#include "skin/widgets/tests/EventRecorder.h"
#include "skin/widgets/tests/TestImages.h"
#include "skin/widgets/tests/TestParams.h"
#include "skin/widgets/tests/WidgetHostFixture.h"

#include "datamodel/objects/ParamValueType.h"

#include <gtest/gtest.h>

#include <limits>

namespace Orvik::DataModel::GUIWidgets::Testing
{
namespace
{
using Controls::Testing::CEventRecorder;
using Controls::Testing::CTestParam;
using Objects::kParamTypeInteger;
using Objects::kParamTypeReal;

// A knob of 50 × 50 at (20, 150) in the host, its centre at (45, 175).
class ImageKnobTest : public WidgetHostTest
{
protected:
    // The base fixture comes first, so that the host is ready when Add puts the knob in it. A
    // strip of 50 x 6400 holds 128 frames of the knob's size.
    void SetUp() override
    {
        WidgetHostTest::SetUp();
        knob = &Add(new CGUIImageParamKnob(&param, &timers), 20, 150, 50, 50);
        // Opaque strips, so that the knob takes the pointer everywhere.
        for (int state = 0; state < PushableWidget::kStateCount; ++state)
            knob->GetKnobGraphics().SetImage(static_cast<PushableWidget::EStateValue>(state),
                                             SolidPicture(50, 50 * 128, 0xFF336699u), nullptr);
        log.Listen(param.GetBeginCaptureEvent(), "begin");
        log.Listen(param.GetEndCaptureEvent(), "end");
    }
    // The knob goes while the host still stands, and before param and timers, to which it was
    // given pointers.
    void TearDown() override
    {
        root->RemoveAllChildren();
        WidgetHostTest::TearDown();
    }
    // Gives the knob the keyboard focus with a click that changes nothing.
    void Focus()
    {
        MoveTo(45, 175);
        Button(0, true);
        Button(0, false);
        // Drops the click's own capture events, so that a test's first check sees just what it
        // caused itself.
        log.Take();
    }

    CTestParam param{kParamTypeReal, 0, 1, 0.5};
    CClockTimerProvider timers;
    CGUIImageParamKnob* knob = nullptr;
    // Declared after param and so destroyed before it, while the events it listens to still exist.
    CEventRecorder log;
};

// Sixty pixels upwards span the range, so y 190 to 130 takes the value from 0.0 to 1.0. The count
// of -1 lets the value move without steps.
TEST_F(ImageKnobTest, VerticalDragOverThePixelRangeCoversTheWholeRange)
{
    knob->GetControl().SetPositionsCount(-1);
    param.SetValue(0.0);
    Drag({{45, 190}, {45, 160}, {45, 130}});
    EXPECT_DOUBLE_EQ(param.GetValue(), 1.0);
    EXPECT_EQ(log.Take(), "begin end");

    param.SetValue(0.2);
    // With Shift held the range takes 600 pixels, so 6 pixels add 6 / 600 = 0.01.
    Key(wl::VK_SHIFT, true);
    Drag({{45, 190}, {45, 184}});
    Key(wl::VK_SHIFT, false);
    EXPECT_NEAR(param.GetValue(), 0.21, 1e-12);
    EXPECT_FALSE(knob->GetControl().IsFineMode());
}

// A change of Shift makes the current value and pointer position the new start of the drag.
// Measured from the press at y 190, the 40 pixels at y 150 would give 0.2 + 40 / 600, and the
// value would jump back from 0.7.
TEST_F(ImageKnobTest, ShiftInTheMiddleOfADragRestartsWithoutAJump)
{
    knob->GetControl().SetPositionsCount(-1);
    param.SetValue(0.2);
    MoveTo(45, 190);
    Button(0, true);
    MoveTo(45, 160);
    EXPECT_NEAR(param.GetValue(), 0.7, 1e-12);
    Key(wl::VK_SHIFT, true);
    MoveTo(45, 150);
    EXPECT_NEAR(param.GetValue(), 0.7 + 10.0 / 600.0, 1e-12);
    // Back on the coarse scale, 6 pixels add 6 / 60 = 0.1 to the value reached in fine mode.
    Key(wl::VK_SHIFT, false);
    MoveTo(45, 144);
    EXPECT_NEAR(param.GetValue(), 0.8 + 10.0 / 600.0, 1e-12);
    Button(0, false);
    EXPECT_EQ(log.Take(), "begin end");
}

TEST_F(ImageKnobTest, ThePushedStripShowsOnlyDuringADrag)
{
    MoveTo(45, 175);
    Button(0, true);
    EXPECT_EQ(knob->GetState().GetValue(), PushableWidget::kPushed);
    Button(0, false);
    EXPECT_NE(knob->GetState().GetValue(), PushableWidget::kPushed);
    // A press with Alt held counts as a reset, not as the start of a drag, so the pushed strip
    // must stay away.
    Key(wl::VK_MENU, true);
    Button(0, true);
    EXPECT_NE(knob->GetState().GetValue(), PushableWidget::kPushed);
    Button(0, false);
    Key(wl::VK_MENU, false);
}

// In the third row Ctrl is the reset modifier but Alt is held: the value stays at 0.9, yet the
// click still opens and closes one capture.
TEST_F(ImageKnobTest, ResetsByModifierClickAndRightButton)
{
    knob->GetControl().SetPositionsCount(-1);
    struct
    {
        int modifier;
        wl::UINT key;
        bool resets;
    } rows[] = {{GUI::kModifierAlt, wl::VK_MENU, true},
                {GUI::kModifierCtrl, wl::VK_CONTROL, true},
                {GUI::kModifierCtrl, wl::VK_MENU, false}};
    for (const auto& row : rows)
    {
        knob->GetMouseControl().SetResetModifier(row.modifier);
        param.SetValue(0.9);
        MoveTo(45, 175);
        Key(row.key, true);
        Button(0, true);
        Button(0, false);
        Key(row.key, false);
        EXPECT_EQ(param.GetValue(), row.resets ? 0.5 : 0.9) << row.key;
        EXPECT_EQ(log.Take(), "begin end");
    }
    param.SetValue(0.9);
    // The right button resets at the press and keeps the capture open until its release.
    Button(1, true);
    EXPECT_EQ(param.GetValue(), 0.5);
    EXPECT_EQ(log.Take(), "begin");
    Button(1, false);
    EXPECT_EQ(log.Take(), "end");
}

// 128 images give 128 positions with 127 steps between them, so a notch is 1 / 127, and with Shift
// a tenth of that, 1 / 1270.
TEST_F(ImageKnobTest, WheelStepsOneVisiblePosition)
{
    knob->GetKnobGraphics().SetImagesCount(128);
    Focus();
    param.SetValue(0.0);
    // Without a delay each notch closes its own gesture, hence the three pairs at the end.
    knob->GetMouseControl().SetWheelEndDelay(0);
    Wheel(1);
    EXPECT_NEAR(param.GetValue(), 1.0 / 127, 1e-12);
    Key(wl::VK_SHIFT, true);
    Wheel(1);
    Key(wl::VK_SHIFT, false);
    EXPECT_NEAR(param.GetValue(), 1.0 / 127 + 1.0 / 1270, 1e-12);
    EXPECT_EQ(knob->GetControl().GetPositionsCount(), 128);
    knob->GetMouseControl().SetReverseWheel(true);
    param.SetValue(1.0);
    Wheel(1);
    EXPECT_NEAR(param.GetValue(), 1.0 - 1.0 / 127, 1e-12);
    EXPECT_EQ(log.Take(), "begin end begin end begin end");
}

TEST_F(ImageKnobTest, WheelStepsCloseTogetherMakeOneGesture)
{
    knob->GetControl().SetPositionsCount(11);
    Focus();
    param.SetValue(0.0);
    for (int step = 0; step < 5; ++step)
    {
        if (step > 0)
            timers.Advance(100);
        Wheel(1);
    }
    EXPECT_NEAR(param.GetValue(), 0.5, 1e-12);
    EXPECT_EQ(log.Take(), "begin");
    // The last notch came at 400 on the clock. No end may arrive within the next 199, but it must
    // be there after 201 more. One start in all means that later notches prolong the gesture on
    // the timer already running.
    timers.Advance(199);
    EXPECT_EQ(log.Take(), "");
    timers.Advance(201);
    EXPECT_EQ(log.Take(), "end");
    EXPECT_EQ(timers.starts, 1);
}

// The wheel gesture is still open when the knob goes. The parameter outlives the knob, so without
// the end event it would stay captured.
TEST_F(ImageKnobTest, DestroyingTheKnobEndsAnOpenWheelGesture)
{
    Focus();
    Wheel(1);
    EXPECT_EQ(log.Take(), "begin");
    root->RemoveAllChildren();
    EXPECT_EQ(log.Take(), "end");
}

TEST_F(ImageKnobTest, OnePositionIgnoresWheelAndKeys)
{
    knob->GetKnobGraphics().SetImagesCount(1);
    EXPECT_EQ(knob->GetControl().GetPositionsCount(), 1);
    Focus();
    param.SetValue(0.0);
    knob->GetMouseControl().SetWheelEndDelay(0);
    Wheel(1);
    Press(wl::VK_UP);
    Press(wl::VK_PRIOR);
    EXPECT_EQ(param.GetValue(), 0.0);
}

// With 11 positions an arrow moves one step of 0.1 and VK_PRIOR five, from 0.2 to 0.7. Reversing
// turns the arrows round but leaves plus and minus as they are.
TEST_F(ImageKnobTest, KeysStepPositionsAndPlusRaisesTheValueWhenReversed)
{
    knob->GetControl().SetPositionsCount(11);
    Focus();
    struct
    {
        wl::UINT key;
        const char* text;
        bool reversed;
        double from, to;
    } rows[] = {{wl::VK_UP, "", false, 0.5, 0.6},       {wl::VK_UP, "", true, 0.5, 0.4},
                {wl::VK_PRIOR, "", false, 0.2, 0.7},    {wl::VK_OEM_PLUS, "+", false, 0.5, 0.6},
                {wl::VK_OEM_PLUS, "+", true, 0.5, 0.6}, {wl::VK_OEM_MINUS, "-", true, 0.5, 0.4}};
    for (const auto& row : rows)
    {
        knob->GetControl().SetReverse(row.reversed);
        param.SetValue(row.from);
        Press(row.key, row.text);
        EXPECT_NEAR(param.GetValue(), row.to, 1e-12) << row.key << row.reversed;
        EXPECT_EQ(log.Take(), "begin end");
    }
    param.SetValue(0.9);
    Press('D', "d");
    EXPECT_EQ(param.GetValue(), 0.5);
    // The value stands at 0.5 here, so an Up that still worked would show as 0.4 or 0.6.
    knob->GetKeyboardControl().SetEnabled(false);
    Press(wl::VK_UP);
    EXPECT_EQ(param.GetValue(), 0.5);
}

// The five integer values set the positions, not the 64 images. The frame is value / 4 * 63,
// rounded with halves going up: 1 gives 15.75 and frame 16, 2 gives 31.5 and 32, 3 gives 47.25 and
// 47.
TEST_F(ImageKnobTest, FramesFollowThePositionOfAnIntegerParameter)
{
    CTestParam integer(kParamTypeInteger, 0, 4, 0);
    knob->GetControl().Connect(&integer);
    knob->GetKnobGraphics().SetImagesCount(64);
    EXPECT_EQ(knob->GetControl().GetPositionsCount(), 5);
    const int frames[] = {0, 16, 32, 47, 63};
    for (int value = 0; value <= 4; ++value)
    {
        integer.SetValue(value);
        EXPECT_EQ(knob->GetKnobGraphics().GetFrame(), frames[value]) << value;
    }
    // The local parameter ends with this test, before TearDown removes the knob, so the knob has
    // to let go of it here.
    knob->GetControl().Disconnect();
}

// The last frame is 2147483646. In single precision that number rounds to 2147483648, which no
// longer fits an int.
TEST_F(ImageKnobTest, TheLargestImagesCountStillNamesAFrameInRange)
{
    knob->GetKnobGraphics().SetImagesCount(std::numeric_limits<int>::max());
    param.SetValue(1.0);
    EXPECT_EQ(knob->GetKnobGraphics().GetFrame(), std::numeric_limits<int>::max() - 1);
}

TEST_F(ImageKnobTest, ImagesCountBelowOneCountsAsOne)
{
    for (int count : {0, -5})
    {
        knob->GetKnobGraphics().SetImagesCount(count);
        EXPECT_EQ(knob->GetKnobGraphics().GetImagesCount(), 1);
        EXPECT_EQ(knob->GetKnobGraphics().GetFrame(), 0);
    }
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets::Testing

namespace Orvik::DataModel::GUIWidgets::Testing
{
namespace
{
// Disabled hides pushed, and pushed hides hovered. The hidden conditions are still tracked and
// show again once the one above them is lifted.
TEST_F(ImageKnobTest, PushableStateOrdersDisabledPushedHoveredFocused)
{
    CPushableWidgetState& state = knob->GetState();
    CEventRecorder changes;
    changes.Listen(state.GetValueChangedEvent(), "value");
    changes.Listen(state.GetPushedChangedEvent(), "pushed");
    MoveTo(45, 175);
    EXPECT_EQ(state.GetValue(), PushableWidget::kHovered);
    state.SetPushed(true);
    EXPECT_EQ(state.GetValue(), PushableWidget::kPushed);
    knob->SetEnabled(false);
    EXPECT_EQ(state.GetValue(), PushableWidget::kDisabled);
    state.SetPushed(false);
    EXPECT_EQ(state.GetValue(), PushableWidget::kDisabled);
    // The pointer has not left the knob, so hovered returns without a new move.
    knob->SetEnabled(true);
    EXPECT_EQ(state.GetValue(), PushableWidget::kHovered);
    // Clears the earlier changes, so that the next check shows that setting the same pushed value
    // again raises neither event.
    changes.Take();
    state.SetPushed(false);
    EXPECT_EQ(changes.Take(), "");
    MoveTo(300, 20);
    EXPECT_EQ(state.GetValue(), knob->HasFocus() ? PushableWidget::kFocused : PushableWidget::kNormal);
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets::Testing
