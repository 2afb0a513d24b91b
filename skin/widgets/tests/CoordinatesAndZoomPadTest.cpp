/*
 * Moves the pointer over two kinds of pad and checks the parameters connected to them. The
 * coordinates pad writes x and y while the pointer merely hovers, and the zoom selector turns a
 * dragged rectangle into zoom and offset values or resets them. The parameters live in the fixture
 * and the pads in the root, so the pads are removed first at the end of a test. Expected values
 * come from pixel places, with y growing upwards while pixels count downwards.
 */
#include "skin/widgets/CGUIParamMouseCoordinates.h"
#include "skin/widgets/CGUIXYZoomSelector.h"

#include "skin/widgets/tests/EventRecorder.h"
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

class CoordinatesAndZoomPadTest : public WidgetHostTest
{
protected:
    void TearDown() override
    {
        root->RemoveAllChildren();
        WidgetHostTest::TearDown();
    }

    CTestParam x{kParamTypeReal, 0, 1, 0.3};
    CTestParam y{kParamTypeReal, 0, 1, 0.3};
    CTestParam xZoom{kParamTypeReal, 1, 100, 1};
    CTestParam yZoom{kParamTypeReal, 1, 100, 1};
    CTestParam xOffset{kParamTypeReal, 0, 1, 0};
    CTestParam yOffset{kParamTypeReal, 0, 1, 0};
    CEventRecorder log;
};

// A 101 x 51 pad at (100, 100).
TEST_F(CoordinatesAndZoomPadTest, HoveringSetsXAndYFromThePointerPlace)
{
    auto& pad = Add(new CGUIParamMouseCoordinates(), 100, 100, 101, 51);
    pad.GetXControl().Connect(&x);
    pad.GetYControl().Connect(&y);
    for (Controls::CParamControl* control : {&pad.GetXControl(), &pad.GetYControl()})
        control->SetPositionsCount(-1);
    log.Listen(x.GetBeginCaptureEvent(), "begin");
    struct
    {
        int px, py;
        // A pad 101 pixels wide has 100 steps, so pixel 10 is 10 / 100 = 0.1. Vertically there are
        // 50 steps from the top: pixel 1 gives 1 − 1 / 50 = 0.98.
        double x, y;
    } rows[] = {{50, 25, 0.5, 0.5}, {100, 50, 1.0, 0.0}, {10, 1, 0.1, 0.98}};
    for (const auto& row : rows)
    {
        MoveTo(100 + row.px, 100 + row.py);
        EXPECT_DOUBLE_EQ(x.GetValue(), row.x) << row.px;
        EXPECT_DOUBLE_EQ(y.GetValue(), row.y) << row.py;
    }
    // Outside, even with a button held, nothing changes.
    MoveTo(150, 125);
    Button(0, true);
    MoveTo(260, 125);
    Button(0, false);
    EXPECT_DOUBLE_EQ(x.GetValue(), 0.5);
    // Listening began before the first move, so the empty log shows that hovering never began a
    // capture of x.
    EXPECT_EQ(log.Take(), "");
}

class ZoomSelectorTest : public CoordinatesAndZoomPadTest
{
protected:
    CGUIXYZoomSelector& Build(int width, int height)
    {
        // At the origin, so pointer coordinates are pad pixels as they stand. Only the x zoom is
        // logged, its captures as a pair of brackets.
        auto& pad = Add(new CGUIXYZoomSelector(), 0, 0, width, height);
        pad.GetXControl().Connect(&x);
        pad.GetYControl().Connect(&y);
        pad.GetXZoomControl().Connect(&xZoom);
        pad.GetYZoomControl().Connect(&yZoom);
        pad.GetXOffsetControl().Connect(&xOffset);
        pad.GetYOffsetControl().Connect(&yOffset);
        log.Listen(xZoom.GetBeginCaptureEvent(), "[");
        log.Listen(xZoom.GetEndCaptureEvent(), "]");
        return pad;
    }
};

TEST_F(ZoomSelectorTest, ASelectionZoomsAndCentresTheDisplayOnIt)
{
    auto& pad = Build(400, 200);
    Drag({{1, 1}, {100, 50}, {200, 100}});
    // Both end pixels count: from 1 to 200 is 200 pixels, and 400 / 200 = 2. The height gives 200
    // / 100 = 2 in the same way.
    EXPECT_DOUBLE_EQ(xZoom.GetValue(), 2.0);
    EXPECT_DOUBLE_EQ(yZoom.GetValue(), 2.0);
    // The centre of the selection is (1 + 200 + 1) / 2 = 101 pixels, or 101 / 399 of the width.
    // Times the zoom and less one half, this puts it in the middle of the display, at an offset of
    // about 0.006.
    EXPECT_NEAR(xOffset.GetValue(), 2.0 * (202.0 * 0.5 / 399) - 0.5, 1e-12);
    EXPECT_NEAR(yOffset.GetValue(), 2.0 * (1.0 - 102.0 * 0.5 / 199) - 0.5, 1e-12);
    EXPECT_EQ(log.Take(), "[ ]");
    // The release also empties the selection shown on the pad.
    EXPECT_EQ(pad.GetSelectorGraphics().GetSelection().width, 0);
    // From right to left the same selection.
    xZoom.SetValue(1);
    yZoom.SetValue(1);
    Drag({{200, 100}, {1, 1}});
    EXPECT_DOUBLE_EQ(xZoom.GetValue(), 2.0);
}

TEST_F(ZoomSelectorTest, TheEndIsClampedToTheZoomedContent)
{
    auto& pad = Build(401, 200);
    // Position 1 now lies at 2 × 400 − 0.5 × 400 = 600. Pixels 301 to 600 make 300, and the new
    // zoom multiplies the control's present 2: 2 × 401 / 300, about 2.67.
    pad.GetXControl().SetZoom(2);
    pad.GetXControl().SetOffset(0.5);
    // The content ends at x = 600 beyond the pad; a release further away,
    // the pointer captured, counts as 600: a selection 300 wide.
    Drag({{301, 50}, {700, 50}, {900, 150}});
    EXPECT_NEAR(xZoom.GetValue(), 2.0 * 401 / 300, 1e-9);
}

TEST_F(ZoomSelectorTest, ResetByModifierClickOrOnRightRelease)
{
    Build(400, 200);
    xZoom.SetValue(4);
    yOffset.SetValue(0.7);
    MoveTo(100, 100);
    // VK_MENU is the Alt key. A left click while it is held resets zoom and offset to 1 and 0, all
    // within one capture of the x zoom.
    Key(wl::VK_MENU, true);
    Button(0, true);
    Button(0, false);
    Key(wl::VK_MENU, false);
    EXPECT_EQ(xZoom.GetValue(), 1.0);
    EXPECT_EQ(yOffset.GetValue(), 0.0);
    EXPECT_EQ(log.Take(), "[ ]");
    xZoom.SetValue(4);
    Button(1, true);
    // The right press alone leaves the zoom at 4; the reset waits for the release.
    EXPECT_EQ(xZoom.GetValue(), 4.0);
    Button(1, false);
    EXPECT_EQ(xZoom.GetValue(), 1.0);
    EXPECT_EQ(log.Take(), "[ ]");
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets::Testing
