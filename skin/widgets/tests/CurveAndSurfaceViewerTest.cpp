/*
 * Checks how the curve and surface viewers turn input positions of 0 to 1 into an output position,
 * and which events they pass on. An input position becomes a value on its own axis, the curve or
 * surface is evaluated there, and the result becomes a position on the output axis, with zoom
 * applied. Connecting hands the axes their descriptions and disconnecting takes them away again.
 * The event tests join the names in the order of arrival, so they fix the order as well as the
 * number of events.
 */
#include "skin/widgets/controls/CCurveViewer.h"
#include "skin/widgets/controls/CSurfaceViewer.h"

#include "skin/widgets/tests/EventRecorder.h"

#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureSurface.h"
#include "datamodel/objects/CParamInfo.h"
#include "math/CConstantBinaryFunction.h"
#include "math/CConstantFunction.h"

#include <gtest/gtest.h>

namespace Orvik::DataModel::Controls::Testing
{
namespace
{
using Objects::CCaptureCurve;
using Objects::CCaptureSurface;
using Objects::CParamInfo;
using Objects::kParamTypeReal;

class CurveViewerTest : public testing::Test
{
protected:
    CurveViewerTest()
    {
        curve.GetWritableInfo().SetXInfo(CParamInfo(kParamTypeReal, 0, 10));
        // The default of 15 would lie at 0.75 of the y axis, which tells it apart from the 0.0
        // answered without a curve.
        curve.GetWritableInfo().SetYInfo(CParamInfo(kParamTypeReal, 0, 20, 15));
    }

    // The identity curve.
    CCaptureCurve curve;
};

TEST_F(CurveViewerTest, PositionAtMapsThroughBothAxes)
{
    CCurveViewer viewer(&curve);
    // Position 0.5 is x = 5, the identity gives y = 5, and 5 / 20 = 0.25.
    EXPECT_DOUBLE_EQ(viewer.GetPositionAt(0.5, true), 0.25);
    EXPECT_DOUBLE_EQ(viewer.GetPositionAt(1.0, true), 0.5);
    viewer.GetYConfig().SetZoom(4);
    // At zoom 4 the position 0.5 becomes 2.0. The second argument decides whether the result is
    // limited to 1.0 or may leave the display.
    EXPECT_DOUBLE_EQ(viewer.GetPositionAt(1.0, false), 2.0);
    EXPECT_DOUBLE_EQ(viewer.GetPositionAt(1.0, true), 1.0);
}

TEST_F(CurveViewerTest, WithoutCurveTheDefaultOfTheYAxisIsAnswered)
{
    CCurveViewer viewer;
    EXPECT_EQ(viewer.GetPositionAt(0.3, true), 0.0);
    viewer.Connect(&curve);
    viewer.Disconnect();
    EXPECT_EQ(viewer.GetXConfig().GetParamInfo(), nullptr);
    EXPECT_EQ(viewer.GetCurve(), nullptr);
    viewer.GetYConfig().SetZoom(1);
    // After disconnecting, the y axis has lost its description and with it the default, so the
    // answer is 0.0 again, even after a zoom is set.
    EXPECT_EQ(viewer.GetPositionAt(0.3, true), 0.0);
}

TEST_F(CurveViewerTest, EventsInOrder)
{
    CCurveViewer viewer;
    CEventRecorder log;
    log.Listen(viewer.GetChangedEvent(), "changed");
    log.Listen(viewer.GetMappingChangedEvent(), "mapping");
    log.Listen(viewer.GetZoomChangedEvent(), "zoom");
    log.Listen(viewer.GetBeginCaptureEvent(), "begin");
    log.Listen(viewer.GetEndCaptureEvent(), "end");

    // The value it already has, so no event may follow.
    viewer.SetVertical(false);
    EXPECT_EQ(log.Take(), "");
    viewer.SetVertical(true);
    EXPECT_EQ(log.Take(), "mapping changed");
    viewer.GetYConfig().SetZoom(2);
    EXPECT_EQ(log.Take(), "zoom mapping changed");
    viewer.Connect(&curve);
    // Each axis takes its description (a settings change), then the connect.
    EXPECT_EQ(log.Take(), "mapping changed mapping changed changed");
    curve.SetValue(Math::CConstantFunction(3));
    // A new curve leaves the axes alone, so no mapping event comes with it.
    EXPECT_EQ(log.Take(), "changed");
    EXPECT_FALSE(viewer.IsCaptured());
    curve.BeginCapture();
    EXPECT_TRUE(viewer.IsCaptured());
    curve.EndCapture();
    EXPECT_EQ(log.Take(), "begin end");
    viewer.Disconnect();
    curve.SetValue(Math::CConstantFunction(4));
    curve.BeginCapture();
    // The curve itself is captured at this point; a viewer no longer connected must not report
    // that.
    EXPECT_FALSE(viewer.IsCaptured());
    EXPECT_EQ(log.Take(), "");
    curve.EndCapture();
}

TEST_F(CurveViewerTest, CurveDescriptionChangeReachesTheAxes)
{
    CCurveViewer viewer(&curve);
    curve.GetWritableInfo().SetYInfo(CParamInfo(kParamTypeReal, 0, 40));
    // The full input still gives 10, but the y range is now 40: 10 / 40 = 0.25 where it was 0.5
    // before.
    EXPECT_DOUBLE_EQ(viewer.GetPositionAt(1.0, true), 0.25);
}

TEST_F(CurveViewerTest, DestroyedViewerLeavesTheCurve)
{
    {
        CCurveViewer viewer(&curve);
    }
    // The viewer is gone by now. Each call makes the curve tell its listeners, so one left behind
    // would be called after its end; the test has no other check than getting through.
    curve.SetValue(Math::CConstantFunction(1));
    curve.BeginCapture();
    curve.EndCapture();
    curve.GetWritableInfo().SetXInfo(CParamInfo(kParamTypeReal, 0, 5));
}

TEST(SurfaceViewerTest, PositionAtMapsThroughThreeAxes)
{
    CCaptureSurface surface(new Math::CConstantBinaryFunction(5));
    surface.GetWritableInfo().SetXInfo(CParamInfo(kParamTypeReal, 0, 1));
    surface.GetWritableInfo().SetYInfo(CParamInfo(kParamTypeReal, 0, 1));
    surface.GetWritableInfo().SetZInfo(CParamInfo(kParamTypeReal, 0, 10));
    CSurfaceViewer viewer;
    EXPECT_EQ(viewer.GetPositionAt(0.5, 0.5, true), 0.0);
    CEventRecorder log;
    log.Listen(viewer.GetChangedEvent(), "changed");
    log.Listen(viewer.GetZoomChangedEvent(), "zoom");
    viewer.Connect(&surface);
    // The surface is 5 everywhere, so the inputs 0.2 and 0.9 play no part: 5 / 10 = 0.5 on the z
    // axis.
    EXPECT_DOUBLE_EQ(viewer.GetPositionAt(0.2, 0.9, true), 0.5);
    // Drops the events of connecting, so that the next check sees only those of the zoom.
    log.Take();
    viewer.GetZConfig().SetZoom(2);
    EXPECT_EQ(log.Take(), "zoom changed");
    surface.SetValue(Math::CConstantBinaryFunction(7));
    EXPECT_EQ(log.Take(), "changed");
    EXPECT_FALSE(viewer.IsCaptured());
    surface.BeginCapture();
    EXPECT_TRUE(viewer.IsCaptured());
    surface.EndCapture();
    viewer.Disconnect();
    EXPECT_EQ(viewer.GetZConfig().GetParamInfo(), nullptr);
    EXPECT_EQ(viewer.GetPositionAt(0.5, 0.5, true), 0.0);
}
} // namespace
} // namespace Orvik::DataModel::Controls::Testing
