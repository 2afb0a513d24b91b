/*
 * Checks how a pair of curves is drawn as a graph, one curve giving the horizontal position and
 * the other the vertical. The fixture connects two curves to the viewer and fixes the plot size;
 * each drawing test sets a style and often a number of positions, draws onto a recording surface
 * and inspects the resulting points. Further tests cover values that are not numbers, very large
 * counts and zoom.
 */
#include "skin/widgets/CXYCurvesViewer.h"
#include "skin/widgets/tests/CRecordingSurface.h"

#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/ParamValueType.h"
#include "math/CConstantFunction.h"
#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <limits>

namespace Orvik::DataModel::GUIWidgets::Testing
{
namespace
{
using Objects::CParamInfo;
using Objects::kParamTypeReal;

// The last pixels lie at 100 and 50, so the axes span round numbers.
constexpr int kPlotWidth = 101;
constexpr int kPlotHeight = 51;

// Two identity curves over [0, 1] on both axes.
class XYCurvesTest : public ::testing::Test
{
protected:
    XYCurvesTest()
    {
        for (Objects::CCaptureCurve* curve : {&x, &y})
        {
            curve->GetWritableInfo().SetXInfo(CParamInfo(kParamTypeReal, 0, 1));
            curve->GetWritableInfo().SetYInfo(CParamInfo(kParamTypeReal, 0, 1));
        }
        graph.GetXCurveViewer().Connect(&x);
        graph.GetYCurveViewer().Connect(&y);
        graphics().SetSize({kPlotWidth, kPlotHeight});
    }

    CXYCurvesGraphics& graphics() { return graph.GetXYCurvesGraphics(); }

    Objects::CCaptureCurve x;
    Objects::CCaptureCurve y;
    CXYCurvesViewer graph;
};

TEST_F(XYCurvesTest, IdenticalCurvesDrawTheDiagonalUpwards)
{
    // Five positions give four separate segments. Device y grows downwards, so the value 0 lies at
    // y 50 and the line runs from (0, 50) to (100, 0).
    graphics().SetGraphStyle(CXYCurvesGraphics::kCurve);
    graphics().SetPositionsCount(5);
    CRecordingSurface surface(kPlotWidth, kPlotHeight);
    graph.GetGraphics().Draw(surface);
    ASSERT_EQ(surface.primitives.size(), 4u) << "each segment stroked on its own";
    EXPECT_DOUBLE_EQ(surface.primitives.front().points[0].x, 0.0);
    EXPECT_DOUBLE_EQ(surface.primitives.front().points[0].y, kPlotHeight - 1.0);
    EXPECT_DOUBLE_EQ(surface.primitives.back().points[1].x, kPlotWidth - 1.0);
    EXPECT_DOUBLE_EQ(surface.primitives.back().points[1].y, 0.0);
    for (const CPrimitive& segment : surface.primitives)
    {
        for (const CDevicePoint& point : segment.points)
        {
            // Both axes are scaled to 0 to 1 and y is turned over, so on the diagonal x 25 belongs
            // to y 37.5: 0.25 on both sides.
            EXPECT_NEAR(point.x / (kPlotWidth - 1.0), 1.0 - point.y / (kPlotHeight - 1.0), 1e-6);
        }
    }
}

TEST_F(XYCurvesTest, TwoPointsMakeOneSegmentFromStartToEnd)
{
    graphics().SetGraphStyle(CXYCurvesGraphics::kCurve);
    graphics().SetPositionsCount(2);
    CRecordingSurface surface(kPlotWidth, kPlotHeight);
    graph.GetGraphics().Draw(surface);
    ASSERT_EQ(surface.primitives.size(), 1u);
    EXPECT_DOUBLE_EQ(surface.primitives[0].points[1].x, kPlotWidth - 1.0);
    // A single position has no second end for a segment, so nothing is drawn.
    graphics().SetPositionsCount(1);
    CRecordingSurface none(kPlotWidth, kPlotHeight);
    graph.GetGraphics().Draw(none);
    EXPECT_TRUE(none.primitives.empty());
}

TEST_F(XYCurvesTest, DotsAreSquaresOfTheLineWidthCentredOnThePoints)
{
    // Style 7 must give the same dots as kDots.
    for (const int style : {int(CXYCurvesGraphics::kDots), 7})
    {
        graphics().SetGraphStyle(style);
        graphics().SetLineWidth(3.0);
        graphics().SetPositionsCount(10);
        CRecordingSurface surface(kPlotWidth, kPlotHeight);
        graph.GetGraphics().Draw(surface);
        ASSERT_EQ(surface.primitives.size(), 1u) << style;
        const CPrimitive& dots = surface.primitives[0];
        EXPECT_EQ(dots.kind, 'F');
        ASSERT_EQ(dots.points.size(), 2u * 10) << "two corners of each square";
        // A width of 3 reaches 1.5 to each side. The first point is (0, 50), so its square runs
        // from (-1.5, 48.5) to (1.5, 51.5) and is not cut at the plot's edge.
        EXPECT_DOUBLE_EQ(dots.points[0].x, -1.5);
        EXPECT_DOUBLE_EQ(dots.points[0].y, kPlotHeight - 1.0 - 1.5);
        EXPECT_DOUBLE_EQ(dots.points[1].x, 1.5);
        EXPECT_DOUBLE_EQ(dots.points[1].y, kPlotHeight - 1.0 + 1.5);
    }
}

TEST_F(XYCurvesTest, PointsThatAreNotNumbersAreLeftOut)
{
    // The vertical curve alone is made not a number, which must be enough to drop each point.
    y.SetValue(Math::CConstantFunction(std::numeric_limits<double>::quiet_NaN()));
    graphics().SetGraphStyle(CXYCurvesGraphics::kCurve);
    CRecordingSurface surface(kPlotWidth, kPlotHeight);
    graph.GetGraphics().Draw(surface);
    EXPECT_TRUE(surface.primitives.empty());
    // An error in a cairo context is sticky and would stop later drawing, so the bad points must
    // not reach it.
    EXPECT_EQ(cairo_status(surface.GetCairo()), CAIRO_STATUS_SUCCESS);
}

// Whatever count a skin publishes, at most 65,536 points are drawn and next
// to nothing is allocated.
TEST_F(XYCurvesTest, AHugeCountDrawsAtMostTheBoundedPoints)
{
    graphics().SetPositionsCount(kLargestCount);
    for (const int style : {CXYCurvesGraphics::kCurve, CXYCurvesGraphics::kDots})
    {
        graphics().SetGraphStyle(style);
        CRecordingSurface counted(kPlotWidth, kPlotHeight, true);
        // The surface is built before counting starts, so the count covers the drawing alone.
        const std::size_t allocations =
            TestSupport::CAllocationCounter::CountDuring([&] { graph.GetGraphics().Draw(counted); });
        // With 65,536 points the curve's 65,535 segments have two ends each, 131,070 in all, and
        // the dots have two corners each, 131,072. The two limits admit both styles and show that
        // the bound is actually reached.
        EXPECT_LE(counted.pathPoints, 2LL * CXYCurvesGraphics::kMaxPoints) << style;
        EXPECT_GE(counted.pathPoints, 2LL * (CXYCurvesGraphics::kMaxPoints - 1)) << style;
        EXPECT_LE(allocations, 16u) << style;
    }
}

TEST_F(XYCurvesTest, ExtraPixelsFollowTheValueAxesZoom)
{
    // The extra size is the plot size times the zoom less one: 101 × (2 - 1) = 101 across and 51 ×
    // (3 - 1) = 102 down. The horizontal extent follows the value axis of the x curve, not its
    // input axis.
    graph.GetXCurveViewer().GetYConfig().SetZoom(2.0);
    graph.GetYCurveViewer().GetYConfig().SetZoom(3.0);
    EXPECT_DOUBLE_EQ(graphics().GetXExtraPixels(), kPlotWidth);
    EXPECT_DOUBLE_EQ(graphics().GetYExtraPixels(), 2.0 * kPlotHeight);
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets::Testing
