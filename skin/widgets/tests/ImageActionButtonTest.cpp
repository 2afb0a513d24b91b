/*
 * Sends pointer and key input to an image button bound to an action, and checks when the action
 * runs and which state the button shows. A counter is the action's command, so its count is the
 * number of runs. By default a run needs a press on the button and a release over it; a setting
 * moves it to the press. The tests also cover the right button, the Enter key and the link between
 * the action's enabled state and the button's.
 */
#include "skin/widgets/CGUIImageActionButton.h"

#include "skin/widgets/tests/EventRecorder.h"
#include "skin/widgets/tests/TestImages.h"
#include "skin/widgets/tests/WidgetHostFixture.h"

#include "datamodel/objects/CAction.h"

#include <gtest/gtest.h>

#include <string>

namespace Orvik::DataModel::GUIWidgets::Testing
{
namespace
{
using Controls::Testing::CCounter;

// A button of 40 × 30 at (200, 50), its centre at (220, 65); (300, 200) is
// outside it.
class ImageActionButtonTest : public WidgetHostTest
{
protected:
    // Gives each state a picture of its own colour, made by adding the state's number to opaque
    // black.
    void SetUp() override
    {
        WidgetHostTest::SetUp();
        button = &Add(new CGUIImageActionButton(&action, nullptr), 200, 50, 40, 30);
        for (int state = 0; state < PushableWidget::kStateCount; ++state)
            button->GetImages().SetImage(static_cast<PushableWidget::EStateValue>(state),
                                         SolidPicture(40, 30, 0xFF000000u + state), nullptr);
    }
    // Removes the button while the action it is bound to still exists; the members are destroyed
    // after this.
    void TearDown() override
    {
        root->RemoveAllChildren();
        WidgetHostTest::TearDown();
    }

    // Declared before action, which holds its address, so that it is built first and destroyed
    // last.
    CCounter runs;
    Objects::CAction action{&runs, false};
    CGUIImageActionButton* button = nullptr;
};

// One press, drag and release, with the number of runs it must cause.
struct PointerRow
{
    const char* name;
    std::vector<std::pair<int, int>> path; // press at the first point, release at the last
    int runs;
};

TEST_F(ImageActionButtonTest, ReleaseOverTheButtonRunsTheAction)
{
    const PointerRow rows[] = {{"click", {{220, 65}, {220, 65}}, 1},
                               {"leave and release outside", {{220, 65}, {300, 200}}, 0},
                               {"leave, return, release", {{220, 65}, {300, 200}, {225, 70}}, 1}};
    for (const PointerRow& row : rows)
    {
        runs.count = 0;
        // The first point is where the press happens, so the loop below starts at the second.
        auto point = row.path.begin();
        MoveTo(point->first, point->second);
        Button(0, true);
        EXPECT_EQ(button->GetState().GetValue(), PushableWidget::kPushed) << row.name;
        for (++point; point != row.path.end(); ++point)
        {
            MoveTo(point->first, point->second);
            // The button spans x from 200 to 240. Looking at x alone is enough, as the one outside
            // point in the rows is at x = 300.
            const bool inside = point->first < 240;
            EXPECT_EQ(button->GetState().GetValue() == PushableWidget::kPushed, inside) << row.name;
        }
        Button(0, false);
        EXPECT_EQ(runs.count, row.runs) << row.name;
        // Either hovered or normal will do, since some rows end over the button and one outside
        // it.
        EXPECT_NE(button->GetState().GetValue(), PushableWidget::kPushed) << row.name;
        EXPECT_FALSE(button->GetAction().IsCaptured()) << row.name;
        EXPECT_FALSE(action.IsExecuting());
    }
}

TEST_F(ImageActionButtonTest, PressBracketsTheControlsGesturesNotTheAction)
{
    // A local, so it is destroyed before TearDown and can still remove its listeners from the
    // button's events.
    Controls::Testing::CEventRecorder log;
    log.Listen(button->GetAction().GetBeginCaptureEvent(), "begin");
    log.Listen(button->GetAction().GetEndCaptureEvent(), "end");
    log.Listen(button->GetRightAction().GetBeginCaptureEvent(), "right-begin");
    log.Listen(action.GetExecutingChangedEvent(), "executing");
    MoveTo(220, 65);
    Button(0, true);
    // Pressing the left button begins a gesture on the right action's control as well.
    EXPECT_EQ(log.Take(), "begin right-begin");
    Button(0, false);
    // The gesture ends before the action runs. "executing" comes twice, as the flag goes on and
    // then off again. The end of the right control's gesture is not listened to, so it does not
    // appear.
    EXPECT_EQ(log.Take(), "end executing executing");
}

TEST_F(ImageActionButtonTest, RightClickWithoutRightActionRunsNothing)
{
    MoveTo(220, 65);
    Button(1, true);
    EXPECT_EQ(button->GetState().GetValue(), PushableWidget::kPushed);
    Button(1, false);
    EXPECT_EQ(runs.count, 0);
    // The right button pushes the button like the left, and the release leaves it hovered because
    // the pointer has not moved.
    EXPECT_EQ(button->GetState().GetValue(), PushableWidget::kHovered);
}

TEST_F(ImageActionButtonTest, ExecuteOnMouseDownRunsAtThePress)
{
    button->GetUserControl().SetExecuteOnMouseDown(true);
    MoveTo(220, 65);
    Button(0, true);
    EXPECT_EQ(runs.count, 1);
    Button(0, false);
    // Still one: the release must not run the action a second time.
    EXPECT_EQ(runs.count, 1);
}

TEST_F(ImageActionButtonTest, DoubleClickRunsTwice)
{
    // Both presses of a double click must count, whether the run comes at the press or at the
    // release. The clock moves on before each round, which sets the second double click apart from
    // the first.
    for (bool onDown : {false, true})
    {
        runs.count = 0;
        button->GetUserControl().SetExecuteOnMouseDown(onDown);
        MoveTo(220, 65);
        wl::headless::AdvanceClock(1000);
        wl::headless::DoubleClick(0);
        wl::headless::Pump();
        EXPECT_EQ(runs.count, 2) << onDown;
    }
}

TEST_F(ImageActionButtonTest, EnterPressesAndReleasesWhereverThePointerIs)
{
    // This click gives the button the keyboard focus. It also runs the action once, hence the
    // reset of the count.
    MoveTo(220, 65);
    Button(0, true);
    Button(0, false);
    runs.count = 0;
    // Away from the button, to show that Enter ignores the pointer, unlike a mouse release.
    MoveTo(300, 200);
    Key(wl::VK_RETURN, true);
    EXPECT_EQ(button->GetState().GetValue(), PushableWidget::kPushed);
    Key(wl::VK_RETURN, false);
    EXPECT_EQ(runs.count, 1);
    button->GetUserControl().SetEnabled(false);
    Press(wl::VK_RETURN);
    // The count stays at one, as a disabled control ignores Enter.
    EXPECT_EQ(runs.count, 1);
}

TEST_F(ImageActionButtonTest, TheWidgetFollowsTheActionsEnabledState)
{
    MoveTo(220, 65);
    action.SetEnabled(false);
    EXPECT_FALSE(button->IsEnabled());
    EXPECT_EQ(button->GetImages().GetShownState(), PushableWidget::kDisabled);
    action.SetEnabled(true);
    // Hovered and not normal, because the pointer stayed over the button while it was disabled.
    EXPECT_EQ(button->GetImages().GetShownState(), PushableWidget::kHovered);
    button->GetAction().Connect(nullptr);
    EXPECT_TRUE(button->IsEnabled()) << "disconnecting notifies nothing";
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets::Testing
