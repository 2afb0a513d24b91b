/*
 * Checks the widgets that have no pictures: slider, knob, parameter button, toggle switch, action
 * button and menu button. Each test adds the widgets it needs at (100, 100), sends input through
 * the host and reads the parameter or the run count. The parameter and the capture log belong to
 * the fixture, which removes the widgets before the host is taken down.
 */
#include "skin/widgets/CGUIInvisibleActionButton.h"
#include "skin/widgets/CGUIInvisibleParamButton.h"
#include "skin/widgets/CGUIInvisibleParamDropDownList.h"
#include "skin/widgets/CGUIInvisibleParamKnob.h"
#include "skin/widgets/CGUIInvisibleParamLinearSlider.h"
#include "skin/widgets/CGUIInvisibleParamToggleSwitch.h"

#include "skin/widgets/tests/EventRecorder.h"
#include "skin/widgets/tests/TestParams.h"
#include "skin/widgets/tests/WidgetHostFixture.h"

#include "datamodel/objects/CAction.h"
#include "datamodel/objects/ParamValueType.h"

#include <gtest/gtest.h>

namespace Orvik::DataModel::GUIWidgets::Testing
{
namespace
{
using Controls::Testing::CCounter;
using Controls::Testing::CEventRecorder;
using Controls::Testing::CTestParam;
using Objects::kParamTypeReal;

// Invisible widgets at (100, 100) in the host, over nothing but the root.
class InvisibleWidgetsTest : public WidgetHostTest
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
        root->RemoveAllChildren();
        WidgetHostTest::TearDown();
    }
    void Click(int x, int y)
    {
        MoveTo(x, y);
        Button(0, true);
        Button(0, false);
    }

    CTestParam param{kParamTypeReal, 0, 1, 0.5};
    // Its place after param makes it the first to be destroyed, so the events are still there when
    // it goes.
    CEventRecorder log;
};

// A click sets the value from its place along the length, with the top as 1.0 when vertical: 25 of
// 100 pixels down gives 0.75. The drag then adds 10 / 100.
TEST_F(InvisibleWidgetsTest, SliderClicksJumpAlongItsLengthAndDragsFollowThePointer)
{
    auto& slider = Add(new CGUIInvisibleParamLinearSlider(&param, nullptr), 100, 100, 20, 100);
    slider.GetControl().SetPositionsCount(-1);
    EXPECT_EQ(slider.GetMouseControl().GetPixelRange(), 100);
    Click(110, 125);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.75);
    EXPECT_EQ(log.Take(), "begin end");
    Drag({{110, 125}, {110, 115}});
    EXPECT_NEAR(param.GetValue(), 0.85, 1e-12);

    // Horizontal runs from the left, and the pixel range is now the width, so x 150 of 200 gives
    // 0.75.
    slider.SetHorizontal(true);
    slider.SetSize({200, 20});
    EXPECT_EQ(slider.GetMouseControl().GetPixelRange(), 200);
    const struct
    {
        int x;
        double position;
    } rows[] = {{1, 1.0 / 200}, {199, 199.0 / 200}, {150, 0.75}};
    for (const auto& row : rows)
    {
        Click(100 + row.x, 110);
        EXPECT_DOUBLE_EQ(param.GetValue(), row.position) << row.x;
    }
    // A range given by the skin holds until the next resize.
    slider.SetPixelRange(50);
    slider.SetSize({100, 20});
    EXPECT_EQ(slider.GetMouseControl().GetPixelRange(), 100);
}

// The 60 pixels from y 200 to 140 cover the whole range. If the range followed the height of 150,
// they would give just 0.4.
TEST_F(InvisibleWidgetsTest, KnobDragsSixtyPixelsPerRangeWhateverItsSize)
{
    auto& knob = Add(new CGUIInvisibleParamKnob(&param, nullptr), 100, 100, 200, 150);
    knob.GetControl().SetPositionsCount(-1);
    param.SetValue(0.0);
    Drag({{150, 200}, {150, 170}, {150, 140}});
    EXPECT_DOUBLE_EQ(param.GetValue(), 1.0);
    param.SetValue(0.9);
    Key(wl::VK_MENU, true);
    Click(150, 200);
    Key(wl::VK_MENU, false);
    EXPECT_EQ(param.GetValue(), 0.5);
}

// The clicks land close to two opposite corners; (139, 129) is the last pixel of the 40 x 30
// rectangle. Three positions make each step 0.5.
TEST_F(InvisibleWidgetsTest, ButtonAdvancesAndSwitchHoldsOverTheWholeRectangle)
{
    auto& button = Add(new CGUIInvisibleParamButton(&param), 100, 100, 40, 30);
    button.GetControl().SetPositionsCount(3);
    param.SetValue(0.0);
    Click(101, 101);
    EXPECT_EQ(param.GetValue(), 0.5);
    Click(139, 129);
    EXPECT_EQ(param.GetValue(), 1.0);
    EXPECT_EQ(log.Take(), "begin end begin end");
    // Clears the place, so that the switch alone receives the next press.
    root->RemoveAllChildren();

    Add(new CGUIInvisibleParamToggleSwitch(&param), 100, 100, 40, 30);
    param.SetValue(0.0);
    MoveTo(120, 115);
    // The switch stays at 1.0 as long as the button is down and falls back at the release, all
    // within one capture.
    Button(0, true);
    EXPECT_EQ(param.GetValue(), 1.0);
    Button(0, false);
    EXPECT_EQ(param.GetValue(), 0.0);
    EXPECT_EQ(log.Take(), "begin end");
}

TEST_F(InvisibleWidgetsTest, ActionButtonRunsOnceAndFollowsTheActionsEnabledState)
{
    CCounter runs;
    Objects::CAction action{&runs, false};
    auto& button = Add(new CGUIInvisibleActionButton(&action, nullptr), 100, 100, 40, 30);
    MoveTo(120, 115);
    Button(0, true);
    // Leaving and coming back before the release still makes one run.
    MoveTo(300, 250);
    MoveTo(125, 120);
    Button(0, false);
    EXPECT_EQ(runs.count, 1);
    // The action now runs at the press, and the release must not run it again. The pointer is
    // still over the button from the last move.
    button.GetUserControl().SetExecuteOnMouseDown(true);
    Button(0, true);
    EXPECT_EQ(runs.count, 2);
    Button(0, false);
    EXPECT_EQ(runs.count, 2);
    action.SetEnabled(false);
    EXPECT_FALSE(button.IsEnabled());
    action.SetEnabled(true);
    EXPECT_TRUE(button.IsEnabled());
    // The action and the counter are locals that end before TearDown, so the button that points to
    // the action has to go first.
    root->RemoveAllChildren();
}

// Five positions make a notch 0.25, and the pointer over the widget is enough, with no click
// before it.
TEST_F(InvisibleWidgetsTest, MenuButtonStepsWithTheWheel)
{
    auto& menu = Add(new CGUIInvisibleParamDropDownList(&param, nullptr), 100, 100, 40, 30);
    menu.GetControl().SetPositionsCount(5);
    param.SetValue(0.0);
    MoveTo(120, 115);
    Wheel(1);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.25);
    // One position: nothing to step to.
    menu.GetControl().SetPositionsCount(1);
    Wheel(1);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.25);
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets::Testing
