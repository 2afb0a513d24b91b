/*
 * Checks the two widgets that move several parameters at once, a joystick with a thumb picture and
 * an invisible pad. Horizontal movement writes x, vertical movement writes y with larger values
 * towards the top, and the wheel writes z. The joystick is dragged by its thumb inside the
 * margins, while the pad jumps to the pressed point and measures over its full size.
 */
#include "skin/widgets/CGUIImageParamJoystick.h"
#include "skin/widgets/CGUIInvisibleParamPad.h"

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

class JoystickAndPadTest : public WidgetHostTest
{
protected:
    // The widgets go first, while the host and the three parameters they point to are still alive.
    void TearDown() override
    {
        root->RemoveAllChildren();
        WidgetHostTest::TearDown();
    }
    // A count of -1 switches the steps off, so that values such as 50 / 101 can be reached.
    void NoSteps(std::initializer_list<Controls::CParamControl*> controls)
    {
        for (Controls::CParamControl* control : controls)
            control->SetPositionsCount(-1);
    }

    CTestParam x{kParamTypeReal, 0, 1, 0.5};
    CTestParam y{kParamTypeReal, 0, 1, 0.5};
    CTestParam z{kParamTypeReal, 0, 1, 0.5};
    CEventRecorder log;
};

// A 200 x 100 joystick at (50, 50) with margins 10 and 20 and a thumb of
// 20 x 10.
TEST_F(JoystickAndPadTest, JoystickThumbTravelsInsideTheMarginsAndFollowsTheDrag)
{
    // The thumb's centre travels 200 - 2 * 10 = 180 pixels across and 100 - 2 * 20 = 60 down. At
    // 0.0 it is at x 10 and y 80, at 1.0 at x 190 and y 20.
    auto& stick = Add(new CGUIImageParamJoystick(&x, &y, &z, nullptr), 50, 50, 200, 100);
    NoSteps({&stick.GetXControl(), &stick.GetYControl(), &stick.GetZControl()});
    CImageJoystickGraphics& graphics = stick.GetJoystickGraphics();
    // The same thumb size in every state keeps the expected numbers valid while the state changes.
    for (int state = 0; state < PushableWidget::kStateCount; ++state)
        graphics.SetImage(state, SolidPicture(20, 10, 0xFF2020E0u), nullptr);
    graphics.SetHMargin(10);
    graphics.SetVMargin(20);
    struct
    {
        double x, y;
        Core::C2DPoint centre;
    } rows[] = {{0.0, 0.0, {10, 80}}, {1.0, 1.0, {190, 20}}, {0.5, 0.5, {100, 50}}};
    // The last row leaves both values at 0.5 and the thumb at (100, 50), where the drag below
    // takes hold of it.
    for (const auto& row : rows)
    {
        x.SetValue(row.x);
        y.SetValue(row.y);
        // The returned point is the thumb's top left corner, so half of 20 x 10 is added to get
        // the centre.
        const Core::C2DPoint thumb = graphics.GetThumbPosition();
        EXPECT_EQ(Core::C2DPoint(thumb.x + 10, thumb.y + 5), row.centre) << row.x;
    }
    EXPECT_EQ(stick.GetMouseControl().GetXPixelRange(), 180);
    EXPECT_EQ(stick.GetMouseControl().GetYPixelRange(), 60);

    // A drag from the thumb moves it pixel for pixel; beside the thumb
    // nothing is hit.
    Drag({{50 + 100, 50 + 50}, {50 + 145, 50 + 35}});
    EXPECT_DOUBLE_EQ(x.GetValue(), 0.75);
    EXPECT_DOUBLE_EQ(y.GetValue(), 0.75);
    // The thumb is now centred at (145, 35), far from the press at (20, 90).
    Drag({{50 + 20, 50 + 90}, {50 + 60, 50 + 90}});
    EXPECT_DOUBLE_EQ(x.GetValue(), 0.75);

    // No size: no range, nothing moves.
    stick.SetSize({0, 0});
    EXPECT_EQ(stick.GetMouseControl().GetXPixelRange(), -20);
    // The range is the size less both margins, so it was 0 - 20 = -20 above and becomes 0 without
    // them.
    graphics.SetHMargin(0);
    graphics.SetVMargin(0);
    EXPECT_EQ(stick.GetMouseControl().GetXPixelRange(), 0);
    EXPECT_EQ(stick.GetMouseControl().GetYPixelRange(), 0);
}

// No button is pressed here, so the pictures for the normal, hovered and focused states are
// enough.
TEST_F(JoystickAndPadTest, JoystickWheelStepsZAndASinglePositionNone)
{
    auto& stick = Add(new CGUIImageParamJoystick(&x, &y, &z, nullptr), 50, 50, 200, 100);
    stick.GetJoystickGraphics().SetImage(PushableWidget::kNormal, SolidPicture(20, 10, 0xFF2020E0u), nullptr);
    stick.GetJoystickGraphics().SetImage(PushableWidget::kHovered, SolidPicture(20, 10, 0xFF2020E0u),
                                         nullptr);
    stick.GetJoystickGraphics().SetImage(PushableWidget::kFocused, SolidPicture(20, 10, 0xFF2020E0u),
                                         nullptr);
    stick.GetMouseControl().SetWheelEndDelay(0);
    stick.GetZControl().SetPositionsCount(5);
    z.SetValue(0.0);
    // With x and y at 0.5 the thumb lies in the middle of the joystick, which is this point in the
    // host.
    MoveTo(150, 100);
    Wheel(1);
    EXPECT_DOUBLE_EQ(z.GetValue(), 0.25);
    stick.GetZControl().SetPositionsCount(1);
    Wheel(1);
    EXPECT_DOUBLE_EQ(z.GetValue(), 0.25);
}

// A 101 x 51 pad at (100, 100).
TEST_F(JoystickAndPadTest, PadClicksJumpToThePointAndDragsFollow)
{
    // A point gives x = px / 101 and y = 1 - py / 51, so (50, 25) means 50 / 101 and 26 / 51.
    auto& pad = Add(new CGUIInvisibleParamPad(&x, &y, &z, nullptr), 100, 100, 101, 51);
    NoSteps({&pad.GetXControl(), &pad.GetYControl(), &pad.GetZControl()});
    // Both events of x alone are recorded; a click must open and close its capture once.
    log.Listen(x.GetBeginCaptureEvent(), "x[");
    log.Listen(x.GetEndCaptureEvent(), "x]");
    struct
    {
        int px, py;
        double x, y;
    } rows[] = {
        {1, 1, 1.0 / 101, 1.0 - 1.0 / 51}, {100, 50, 100.0 / 101, 1.0 / 51}, {50, 25, 50.0 / 101, 26.0 / 51}};
    for (const auto& row : rows)
    {
        MoveTo(100 + row.px, 100 + row.py);
        Button(0, true);
        Button(0, false);
        EXPECT_NEAR(x.GetValue(), row.x, 1e-12) << row.px;
        EXPECT_NEAR(y.GetValue(), row.y, 1e-12) << row.py;
        EXPECT_EQ(log.Take(), "x[ x]");
    }
    // The value under the pointer follows it.
    Drag({{100 + 20, 100 + 40}, {100 + 70, 100 + 10}});
    EXPECT_NEAR(x.GetValue(), 70.0 / 101, 1e-12);
    EXPECT_NEAR(y.GetValue(), 41.0 / 51, 1e-12);
    // A reset click does not jump.
    Key(wl::VK_MENU, true);
    MoveTo(100 + 90, 100 + 5);
    Button(0, true);
    Button(0, false);
    Key(wl::VK_MENU, false);
    // A jump to the pressed point would have given 90 / 101 for x instead of the default.
    EXPECT_EQ(x.GetValue(), 0.5);
    EXPECT_EQ(y.GetValue(), 0.5);
    // The ranges follow the size.
    pad.SetSize({400, 200});
    EXPECT_EQ(pad.GetMouseControl().GetXPixelRange(), 400);
    EXPECT_EQ(pad.GetMouseControl().GetYPixelRange(), 200);
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets::Testing
