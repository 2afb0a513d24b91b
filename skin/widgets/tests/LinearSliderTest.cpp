/*
 * Drives a linear slider with simulated mouse, wheel and key input and compares the resulting
 * parameter value and the begin and end of its gestures. Build() makes a fresh slider over the
 * shared param, and the tests then click at host coordinates, which are the slider's own plus (20,
 * 50). Expected values follow from the track: a length of 108 less two caps of 4 leaves 100
 * pixels, so one pixel is 0.01 of the range. The recorder collects event names until Take()
 * returns and clears them.
 */
#include "skin/widgets/CSkinLinearParamSlider.h"

#include "skin/widgets/tests/CClockTimerProvider.h"
#include "skin/widgets/tests/EventRecorder.h"
#include "skin/widgets/tests/TestImages.h"
#include "skin/widgets/tests/TestParams.h"
#include "skin/widgets/tests/WidgetHostFixture.h"

#include "datamodel/objects/ParamValueType.h"

#include <gtest/gtest.h>

namespace Orvik::DataModel::GUIWidgets::Testing
{
namespace
{
using Controls::Testing::CEventRecorder;
using Controls::Testing::CTestParam;
using Objects::kParamTypeReal;

// Sliders at (20, 50) in the host; their track pictures are opaque.
class LinearSliderTest : public WidgetHostTest
{
protected:
    void SetUp() override
    {
        WidgetHostTest::SetUp();
        log.Listen(param.GetBeginCaptureEvent(), "begin");
        log.Listen(param.GetEndCaptureEvent(), "end");
    }
    void TearDown() override
    {
        // The slider holds pointers to param and timers, so it has to go while these members still
        // exist.
        root->RemoveAllChildren();
        WidgetHostTest::TearDown();
    }
    // A track of length x breadth pixels with caps of 4; a thumb of 9 x 10
    // (hot spot 4, 4) when asked for.
    CSkinLinearParamSlider& Build(bool horizontal, int length, bool thumb = false, int caps = 4)
    {
        auto* const widget = new CSkinLinearParamSlider(&param, &timers);
        // A count of -1 makes the slider continuous; with steps, a click would land on the nearest
        // step and not on the exact pixel value.
        widget->GetControl().SetPositionsCount(-1);
        widget->SetHorizontal(horizontal);
        widget->SetMargins(caps, caps);
        CSkinParamLinearSliderGraphics& graphics = widget->GetSliderGraphics();
        const int width = horizontal ? length : 10;
        const int height = horizontal ? 10 : length;
        for (int state = 0; state < 4; ++state)
        {
            graphics.SetNormalImage(state, SolidPicture(width, height, 0xFF800000u), nullptr);
            graphics.SetSelectedImage(state, SolidPicture(width, height, 0xFF008000u), nullptr);
            if (thumb)
                graphics.SetThumbImage(
                    state, SolidPicture(horizontal ? 9 : 10, horizontal ? 10 : 9, 0xFF0000FFu), nullptr);
        }
        // The size has to be taken from the pictures before it is read, because the widget is
        // added with exactly this size and the pixel arithmetic of the tests depends on it.
        graphics.FitToImages();
        const Core::C2DSize natural = graphics.GetSize();
        slider = &Add(widget, 20, 50, natural.width, natural.height);
        return *slider;
    }
    void Click(int x, int y)
    {
        MoveTo(x, y);
        Button(0, true);
        Button(0, false);
    }

    CTestParam param{kParamTypeReal, 0, 1, 0.5};
    CClockTimerProvider timers;
    CSkinLinearParamSlider* slider = nullptr;
    CEventRecorder log;
};

// Before the track the position falls below 0 and is limited to it. (The
// GUI core routes the pointer to a light widget inside its box, not on its
// first column.)
TEST_F(LinearSliderTest, AClickOnTheTrackJumpsToThePoint)
{
    Build(true, 108);
    struct
    {
        int x;
        double position;
    } rows[] = {{54, 0.5}, {4, 0.0}, {1, 0.0}, {104, 1.0}, {29, 0.25}};
    for (const auto& row : rows)
    {
        // The start value 0.7 is none of the expected results, so a click that writes nothing
        // fails the row. Pixel 29, for example, gives (29 - 4) / 100 = 0.25.
        param.SetValue(0.7);
        Click(20 + row.x, 55);
        EXPECT_DOUBLE_EQ(param.GetValue(), row.position) << row.x;
        EXPECT_EQ(log.Take(), "begin end") << row.x;
    }
}

TEST_F(LinearSliderTest, VerticalTrackHasItsTopAtOne)
{
    // The vertical axis is turned round: pixel 79 lies 25 above the lower end at 104, which gives
    // 25 / 100 = 0.25.
    Build(false, 108);
    struct
    {
        int y;
        double position;
    } rows[] = {{4, 1.0}, {54, 0.5}, {104, 0.0}, {79, 0.25}};
    for (const auto& row : rows)
    {
        Click(25, 50 + row.y);
        EXPECT_DOUBLE_EQ(param.GetValue(), row.position) << row.y;
    }
}

TEST_F(LinearSliderTest, AClickOnTheThumbKeepsTheValueAndDragsRelatively)
{
    Build(true, 108, true);
    // The thumb's left edge is cap + value * length - hot spot, here 4 + 30 - 4 = 30. A press at
    // 31 therefore hits the thumb and must not move it.
    param.SetValue(0.3);
    // The hot spot is at track pixel 30, the thumb covers 30..38 of the slider.
    ASSERT_EQ(slider->GetSliderGraphics().GetThumbPosition().x, 30);
    MoveTo(20 + 31, 55);
    Button(0, true);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.3);
    MoveTo(20 + 41, 55);
    EXPECT_NEAR(param.GetValue(), 0.4, 1e-12);
    Button(0, false);
    EXPECT_EQ(log.Take(), "begin end");
    // Beside the thumb the value jumps, then drags from there.
    Drag({{20 + 70, 55}, {20 + 80, 55}});
    // At 0.4 the thumb covers 40..48, so the press at 70 misses it and jumps to (70 - 4) / 100 =
    // 0.66. The 10 pixels of drag then add 0.1.
    EXPECT_NEAR(param.GetValue(), 0.76, 1e-12);
    EXPECT_EQ(log.Take(), "begin end");
}

TEST_F(LinearSliderTest, ThePixelRangeFollowsTheTrackAfterAResize)
{
    Build(true, 108);
    EXPECT_EQ(slider->GetMouseControl().GetPixelRange(), 100);
    // A range set by hand lasts until the next resize, which computes it again from the track: 208
    // - 2 * 4 = 200.
    slider->SetPixelRange(50);
    slider->SetSize({208, 10});
    EXPECT_EQ(slider->GetMouseControl().GetPixelRange(), 200);
    // The press jumps to 46 / 200; a drag of 100 pixels is half the new track.
    param.SetValue(0.2);
    Drag({{20 + 50, 55}, {20 + 150, 55}});
    EXPECT_NEAR(param.GetValue(), 46.0 / 200 + 0.5, 1e-12);
}

TEST_F(LinearSliderTest, ResetModifierClickResetsWithoutAJump)
{
    Build(true, 108);
    // Pixel 94 stands for 0.9 and the parameter's default is 0.5, so the value tells a jump from a
    // reset. In the last row Alt is held while Ctrl is the reset modifier, so the click jumps as
    // usual. A reset is a complete gesture too.
    struct
    {
        int modifier;
        wl::UINT key;
        double value;
    } rows[] = {{GUI::kModifierAlt, wl::VK_MENU, 0.5},
                {GUI::kModifierCtrl, wl::VK_CONTROL, 0.5},
                {GUI::kModifierCtrl, wl::VK_MENU, 0.9}};
    for (const auto& row : rows)
    {
        slider->GetMouseControl().SetResetModifier(row.modifier);
        param.SetValue(0.1);
        MoveTo(20 + 94, 55);
        Key(row.key, true);
        Button(0, true);
        Button(0, false);
        Key(row.key, false);
        EXPECT_DOUBLE_EQ(param.GetValue(), row.value) << row.key;
        EXPECT_EQ(log.Take(), "begin end");
    }
}

TEST_F(LinearSliderTest, ATrackWithoutLengthClicksToZero)
{
    // Two caps of 54 use up the whole 108 pixels. Dividing by the remaining length of 0 would give
    // no finite position, so the click is expected to write 0.
    Build(true, 108, false, 54);
    param.SetValue(0.7);
    Click(20 + 80, 55);
    EXPECT_EQ(param.GetValue(), 0.0);
    EXPECT_EQ(slider->GetMouseControl().GetPixelRange(), 0);
    // Without a pixel range a drag changes nothing.
    param.SetValue(0.7);
    MoveTo(20 + 80, 55);
    Button(0, true);
    // The press has just written 0, so the value is set again while the button is down; any effect
    // of the move would then show.
    param.SetValue(0.7);
    MoveTo(20 + 100, 55);
    Button(0, false);
    EXPECT_EQ(param.GetValue(), 0.7);
}

TEST_F(LinearSliderTest, AWheelNotchStepsOnePosition)
{
    Build(false, 108);
    slider->GetControl().SetPositionsCount(5);
    slider->GetMouseControl().SetWheelEndDelay(0);
    // Puts the value at the lower end and leaves the pointer over the slider, where the wheel is
    // turned next.
    Click(25, 50 + 104);
    EXPECT_EQ(param.GetValue(), 0.0);
    Wheel(1);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.25);
    Key(wl::VK_SHIFT, true);
    Wheel(1);
    Key(wl::VK_SHIFT, false);
    // Five positions are 1 / 4 = 0.25 apart. Shift makes the step ten times finer, so the second
    // notch adds 0.025.
    EXPECT_NEAR(param.GetValue(), 0.275, 1e-12);
}

TEST_F(LinearSliderTest, DestroyedDuringAWheelGestureEndsIt)
{
    Build(true, 108);
    Click(20 + 54, 55);
    log.Take();
    Wheel(1);
    // With the wheel's end delay left as it is, the gesture is still open after the notch.
    // Removing the slider has to close it, or the parameter would stay captured.
    EXPECT_EQ(log.Take(), "begin");
    root->RemoveAllChildren();
    EXPECT_EQ(log.Take(), "end");
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets::Testing
