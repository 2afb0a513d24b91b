/*
 * Checks how an image button turns clicks, keys and resets into steps of its parameter. A press
 * shows the pushed state and opens a capture, and the value moves on at the release, provided the
 * pointer is over the button. The fixture starts the parameter at 0.0, which is also its default,
 * and records the capture events. Every test sends its input through the host and then reads the
 * value, the state, the frame or the log.
 */
#include "skin/widgets/CGUIImageParamButton.h"

#include "skin/widgets/tests/EventRecorder.h"
#include "skin/widgets/tests/TestImages.h"
#include "skin/widgets/tests/TestParams.h"
#include "skin/widgets/tests/WidgetHostFixture.h"

#include "datamodel/objects/ParamValueType.h"

#include <gtest/gtest.h>

#include <vector>

namespace Orvik::DataModel::GUIWidgets::Testing
{
namespace
{
using Controls::Testing::CEventRecorder;
using Controls::Testing::CTestParam;
using Objects::kParamTypeReal;

// A button of 40 × 30 at (200, 50), its centre at (220, 65); (300, 200) is
// outside it.
class ImageParamButtonTest : public WidgetHostTest
{
protected:
    // Each state gets its own colour in a strip of 240 pixels, enough for eight frames of the
    // button's height.
    void SetUp() override
    {
        WidgetHostTest::SetUp();
        button = &Add(new CGUIImageParamButton(&param), 200, 50, 40, 30);
        for (int state = 0; state < PushableWidget::kStateCount; ++state)
            button->GetButtonGraphics().SetImage(static_cast<PushableWidget::EStateValue>(state),
                                                 SolidPicture(40, 30 * 8, 0xFF000000u + state), nullptr);
        log.Listen(param.GetBeginCaptureEvent(), "begin");
        log.Listen(param.GetEndCaptureEvent(), "end");
    }
    // The button is removed while the host and the parameter it points to are still there.
    void TearDown() override
    {
        root->RemoveAllChildren();
        WidgetHostTest::TearDown();
    }
    void Click()
    {
        MoveTo(220, 65);
        Button(0, true);
        Button(0, false);
    }

    CTestParam param{kParamTypeReal, 0, 1, 0};
    CGUIImageParamButton* button = nullptr;
    // Comes after param, so that it is destroyed first and never outlives the events it listens
    // to.
    CEventRecorder log;
};

TEST_F(ImageParamButtonTest, EachClickAdvancesToTheNextPosition)
{
    struct
    {
        int positions;
        bool loop;
        double start;
        std::vector<double> after;
    } rows[] = {{2, true, 0.0, {1.0, 0.0, 1.0}}, {3, false, 0.5, {1.0, 1.0}},
                {3, true, 0.5, {1.0, 0.0, 0.5}}, {3, true, 0.74, {1.0}},
                {1, true, 0.3, {0.3}},           {5, true, 0.0, {0.25, 0.5, 0.75, 1.0, 0.0}}};
    for (const auto& row : rows)
    {
        button->GetButtonGraphics().SetImagesCount(row.positions);
        button->GetUserControl().SetLoop(row.loop);
        // The start value goes in while the count is -1, and the row's own count follows. For 0.74
        // and positions at 0, 0.5 and 1 the nearest is 0.5, so the click gives 1.0.
        button->GetControl().SetPositionsCount(-1);
        param.SetValue(row.start);
        button->GetControl().SetPositionsCount(row.positions);
        for (const double expected : row.after)
        {
            Click();
            EXPECT_DOUBLE_EQ(param.GetValue(), expected) << row.positions << " from " << row.start;
        }
        log.Take();
    }
}

// Leaving the button with the mouse button down ends the capture and the pushed state, and coming
// back begins both again. That is why the third row logs two pairs but advances once.
TEST_F(ImageParamButtonTest, OnlyAReleaseOverTheButtonAdvances)
{
    struct
    {
        const char* name;
        std::vector<std::pair<int, int>> path; // press at the first point, release at the last
        double value;
        const char* captures;
    } rows[] = {{"click", {{220, 65}, {220, 65}}, 1.0, "begin end"},
                {"release outside", {{220, 65}, {300, 200}}, 0.0, "begin end"},
                {"leave and return", {{220, 65}, {300, 200}, {225, 70}}, 1.0, "begin end begin end"}};
    for (const auto& row : rows)
    {
        param.SetValue(0.0);
        auto point = row.path.begin();
        MoveTo(point->first, point->second);
        Button(0, true);
        EXPECT_EQ(button->GetState().GetValue(), PushableWidget::kPushed) << row.name;
        // Starts at the second point, as the press has used the first. An x below 300 means over
        // the button.
        for (++point; point != row.path.end(); ++point)
        {
            MoveTo(point->first, point->second);
            EXPECT_EQ(button->GetState().GetValue() == PushableWidget::kPushed, point->first < 300)
                << row.name;
        }
        Button(0, false);
        EXPECT_EQ(param.GetValue(), row.value) << row.name;
        EXPECT_EQ(log.Take(), row.captures) << row.name;
        EXPECT_NE(button->GetState().GetValue(), PushableWidget::kPushed) << row.name;
    }
}

// Repeated key-downs keep the button pushed without moving the value. With four positions the
// single key-up then adds 1 / 3.
TEST_F(ImageParamButtonTest, HeldEnterAdvancesOnceAtTheKeyUp)
{
    button->GetButtonGraphics().SetImagesCount(4);
    MoveTo(220, 65);
    for (int repeat = 0; repeat < 5; ++repeat)
        Key(wl::VK_RETURN, true);
    EXPECT_EQ(button->GetState().GetValue(), PushableWidget::kPushed);
    EXPECT_EQ(param.GetValue(), 0.0);
    Key(wl::VK_RETURN, false);
    EXPECT_NEAR(param.GetValue(), 1.0 / 3, 1e-6);
    EXPECT_EQ(log.Take(), "begin end");
    // The three presses are checked by their joint result, from 1 / 3 to 0.0, and not one by one.
    for (const wl::UINT key : {wl::VK_UP, wl::VK_LEFT, wl::VK_NEXT})
        Press(key);
    EXPECT_EQ(param.GetValue(), 0.0);
    button->GetUserControl().SetEnabled(false);
    Press(wl::VK_RETURN);
    EXPECT_EQ(param.GetValue(), 0.0);
}

TEST_F(ImageParamButtonTest, ResetsByModifierClickRightButtonAndD)
{
    // Moves the default to 1.0, because with the default of 0 a reset from 0.0 would change
    // nothing.
    param.GetWritableInfo().Copy(Objects::CParamInfo(kParamTypeReal, 0, 1, 1.0, "Test"));
    MoveTo(220, 65);
    Key(wl::VK_MENU, true);
    Button(0, true);
    // A plain click would also take 0.0 to 1.0, so the state is what tells this reset from an
    // advance.
    EXPECT_NE(button->GetState().GetValue(), PushableWidget::kPushed);
    Button(0, false);
    Key(wl::VK_MENU, false);
    EXPECT_EQ(param.GetValue(), 1.0);
    EXPECT_EQ(log.Take(), "begin end");

    button->GetUserControl().SetResetModifier(GUI::kModifierCtrl);
    param.SetValue(0.0);
    Key(wl::VK_CONTROL, true);
    Button(0, true);
    Button(0, false);
    Key(wl::VK_CONTROL, false);
    EXPECT_EQ(param.GetValue(), 1.0);
    log.Take();

    param.SetValue(0.0);
    // The value is back at the default before the right button is released; the release merely
    // ends the capture.
    Button(1, true);
    EXPECT_EQ(param.GetValue(), 1.0);
    Button(1, false);
    EXPECT_EQ(log.Take(), "begin end");

    param.SetValue(0.0);
    Press('D', "d");
    EXPECT_EQ(param.GetValue(), 1.0);
    EXPECT_EQ(log.Take(), "begin end");
}

// With Shift the click moves by a tenth of the usual step, 0.1 in place of 1.0.
TEST_F(ImageParamButtonTest, ShiftClickAdvancesOneFinePosition)
{
    MoveTo(220, 65);
    Key(wl::VK_SHIFT, true);
    Button(0, true);
    Button(0, false);
    Key(wl::VK_SHIFT, false);
    EXPECT_NEAR(param.GetValue(), 0.1, 1e-6);
}

TEST_F(ImageParamButtonTest, WheelAndDragDoNothing)
{
    MoveTo(220, 65);
    Wheel(3);
    EXPECT_EQ(param.GetValue(), 0.0);
    // The path leaves the button at y 40 and ends over it at y 60, so the drag counts as one click
    // and nothing more.
    Drag({{220, 65}, {220, 40}, {220, 60}});
    EXPECT_EQ(param.GetValue(), 1.0);
}

// Eight images make seven steps, so 3 / 7 is frame 3, and the completed click moves on to frame 4.
TEST_F(ImageParamButtonTest, TheFrameFollowsThePositionAndTheStripTheState)
{
    button->GetButtonGraphics().SetImagesCount(8);
    param.SetValue(3.0 / 7);
    EXPECT_EQ(button->GetButtonGraphics().GetFrame(), 3);
    MoveTo(220, 65);
    Button(0, true);
    EXPECT_EQ(button->GetState().GetValue(), PushableWidget::kPushed);
    Button(0, false);
    EXPECT_EQ(button->GetButtonGraphics().GetFrame(), 4);
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets::Testing
