#include "skin/widgets/CGUICurveViewer.h"
#include "skin/widgets/tests/CRecordingSurface.h"

#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/ParamValueType.h"
#include "math/CConstantFunction.h"
#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Orvik::DataModel::GUIWidgets::Testing
{
namespace
{
using Objects::CParamInfo;
using Objects::kParamTypeReal;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr int kAntialiasNone = 1;

// An identity curve over [0, 1] on both axes unless told otherwise, in a
// graph of the given size.
class CurveGraphTest : public ::testing::Test
{
protected:
    void Build(int width, int height, double yDefault = 0.0)
    {
        curve.GetWritableInfo().SetXInfo(CParamInfo(kParamTypeReal, 0, 1));
        curve.GetWritableInfo().SetYInfo(CParamInfo(kParamTypeReal, 0, 1, yDefault));
        graph.GetCurveViewer().Connect(&curve);
        graph.GetCurveGraphics().SetSize({width, height});
    }

    CRecordingSurface& Draw(int width, int height)
    {
        surfaces.emplace_back(std::make_unique<CRecordingSurface>(width, height));
        graph.GetGraphics().Draw(*surfaces.back());
        return *surfaces.back();
    }

    // The vertices (device pixels) of the stroked line. A long line is
    // stroked in pieces: each piece after the first starts at the vertex the
    // one before ended at, and each piece but the last ends with a short stub
    // towards the next vertex, which is left out here.
    static std::vector<CDevicePoint> LinePoints(const CRecordingSurface& surface)
    {
        std::vector<CDevicePoint> out;
        EXPECT_FALSE(surface.primitives.empty());
        for (std::size_t k = 0; k < surface.primitives.size(); ++k)
        {
            const std::vector<CDevicePoint>& points = surface.primitives[k].points;
            const bool last = k + 1 == surface.primitives.size();
            if (points.size() < 2)
            {
                ADD_FAILURE() << "a piece without a segment";
                continue;
            }
            if (k > 0)
            {
                EXPECT_DOUBLE_EQ(points.front().x, out.back().x) << "piece " << k;
                EXPECT_DOUBLE_EQ(points.front().y, out.back().y) << "piece " << k;
            }
            out.insert(out.end(), points.begin() + (k > 0 ? 1 : 0), points.end() - (last ? 0 : 1));
            if (!last)
            {
                const CDevicePoint& stub = points.back();
                const CDevicePoint& next = surface.primitives[k + 1].points[1];
                const double along = std::hypot(stub.x - out.back().x, stub.y - out.back().y);
                const double cross = (stub.x - out.back().x) * (next.y - out.back().y) -
                                     (stub.y - out.back().y) * (next.x - out.back().x);
                EXPECT_GT(along, 0.0) << "piece " << k;
                EXPECT_LE(along, 0.3 + 1e-9) << "piece " << k;
                EXPECT_NEAR(cross, 0.0, 1e-9) << "the stub runs along the next segment, piece " << k;
            }
        }
        return out;
    }

    // The abscissas (device pixels) of the stroked line's vertices.
    static std::vector<double> Abscissas(const CRecordingSurface& surface, bool vertical = false)
    {
        std::vector<double> out;
        for (const CDevicePoint& point : LinePoints(surface))
        {
            out.push_back((vertical ? point.y : point.x) - 0.5);
        }
        return out;
    }

    Objects::CCaptureCurve curve;
    CGUICurveViewer graph;
    std::vector<std::unique_ptr<CRecordingSurface>> surfaces;
};

std::vector<double> Range(double first, double step, int count)
{
    std::vector<double> out;
    for (int i = 0; i < count; ++i)
    {
        out.push_back(first + i * step);
    }
    return out;
}

struct SamplingRow
{
    const char* name;
    int width;
    int positions;
    float rate;
    std::vector<double> abscissas;
};

class CurveGraphSampling : public CurveGraphTest, public ::testing::WithParamInterface<SamplingRow>
{
};

TEST_P(CurveGraphSampling, SamplesAlongTheAbscissa)
{
    const SamplingRow& row = GetParam();
    Build(row.width, 40);
    graph.GetCurveViewer().GetXConfig().SetPositionsCount(row.positions);
    graph.GetCurveGraphics().SetSampleRate(row.rate);
    EXPECT_EQ(Abscissas(Draw(row.width, 40)), row.abscissas);
}

std::vector<double> HalfRate()
{
    std::vector<double> out = Range(0, 2, 100);
    out.push_back(199);
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CurveGraphSampling,
    ::testing::Values(SamplingRow{"OnePerPixel", 200, -1, 1.0f, Range(0, 1, 200)},
                      // 100 samples two pixels apart, then the end of the abscissa.
                      SamplingRow{"HalfRate", 200, -1, 0.5f, HalfRate()},
                      SamplingRow{"FiveDiscretePositions", 101, 5, 3.0f, {0, 25, 50, 75, 100}},
                      // More than 16 positions per pixel: every 3rd of 97 on 3 pixels.
                      SamplingRow{"ThinnedPositions", 3, 97, 1.0f, Range(0, 1.0 / 16, 33)}),
    [](const ::testing::TestParamInfo<SamplingRow>& info) { return std::string(info.param.name); });

struct NonFiniteRow
{
    const char* name;
    double value;
    // The plotted position: 2 above the top, -1 below the bottom.
    double position;
};

class CurveGraphNonFinite : public CurveGraphTest, public ::testing::WithParamInterface<NonFiniteRow>
{
};

TEST_P(CurveGraphNonFinite, LandsOutsideTheDrawer)
{
    Build(20, 11);
    curve.SetValue(Math::CConstantFunction(GetParam().value));
    const CRecordingSurface& surface = Draw(20, 11);
    for (const CDevicePoint& point : LinePoints(surface))
    {
        EXPECT_DOUBLE_EQ(point.y, 11 - GetParam().position * 10 - 0.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CurveGraphNonFinite,
                         ::testing::Values(NonFiniteRow{"PlusInfinity", kInfinity, 2.0},
                                           NonFiniteRow{"MinusInfinity", -kInfinity, -1.0},
                                           NonFiniteRow{"NaN", std::numeric_limits<double>::quiet_NaN(),
                                                        -1.0}),
                         [](const ::testing::TestParamInfo<NonFiniteRow>& info)
                         { return std::string(info.param.name); });

TEST_F(CurveGraphTest, BarsStartAtTheDefaultValueAndSkipSamplesOnIt)
{
    Build(10, 21, 0.25);
    graph.GetCurveGraphics().SetGraphStyle(CCurveGraphics::kBars);
    curve.SetValue(Math::CConstantFunction(0.25));
    EXPECT_TRUE(Draw(10, 21).primitives.empty());
    curve.SetValue(Math::CConstantFunction(1.0));
    const CRecordingSurface& bars = Draw(10, 21);
    ASSERT_EQ(bars.primitives.size(), 10u);
    for (std::size_t i = 0; i < bars.primitives.size(); ++i)
    {
        const std::vector<CDevicePoint>& points = bars.primitives[i].points;
        ASSERT_EQ(points.size(), 2u);
        EXPECT_DOUBLE_EQ(points[0].x, i + 0.5);
        EXPECT_DOUBLE_EQ(points[0].y, 21 - 0.25 * 20 - 0.5) << "the baseline";
        EXPECT_DOUBLE_EQ(points[1].y, 0.5) << "the top row";
    }
}

TEST_F(CurveGraphTest, AVerticalGraphRunsDownwardsWithValuesToTheRight)
{
    Build(31, 50);
    graph.GetCurveViewer().SetVertical(true);
    const CRecordingSurface& surface = Draw(31, 50);
    EXPECT_EQ(Abscissas(surface, true), Range(0, 1, 50));
    const std::vector<CDevicePoint> points = LinePoints(surface);
    EXPECT_DOUBLE_EQ(points.back().x, 30.5) << "the identity reaches the right edge";
    EXPECT_DOUBLE_EQ(points.front().x, 0.5);
}

TEST_F(CurveGraphTest, FilledAreaClosesOnTheBaseline)
{
    Build(5, 5, 0.5);
    graph.GetCurveGraphics().SetGraphStyle(CCurveGraphics::kFilled);
    const CRecordingSurface& surface = Draw(5, 5);
    ASSERT_EQ(surface.primitives.size(), 1u);
    EXPECT_EQ(surface.primitives[0].kind, 'F');
    const std::vector<CDevicePoint>& points = surface.primitives[0].points;
    ASSERT_EQ(points.size(), 7u) << "baseline, five samples, baseline";
    EXPECT_DOUBLE_EQ(points.front().y, 2.5);
    EXPECT_DOUBLE_EQ(points.back().x, 4.5);
    EXPECT_DOUBLE_EQ(points.back().y, 2.5);
    graph.GetCurveGraphics().SetGraphStyle(7);
    EXPECT_TRUE(Draw(5, 5).primitives.empty());
}

TEST_F(CurveGraphTest, AntiAliasingOffIsNoneWhateverTheMode)
{
    Build(10, 10);
    graph.GetCurveGraphics().SetAntiAliasMode(4);
    EXPECT_EQ(Draw(10, 10).primitives.at(0).antialias, kAntialiasNone);
    graph.GetCurveGraphics().SetAntiAlias(true);
    EXPECT_EQ(Draw(10, 10).primitives.at(0).antialias, 4);
}

TEST_F(CurveGraphTest, AClipNarrowerThanTheGraphSamplesOneStepAroundIt)
{
    Build(200, 20);
    auto surface = std::make_unique<CRecordingSurface>(200, 20);
    surface->Clip(50, 0, 10, 20);
    graph.GetGraphics().Draw(*surface);
    EXPECT_EQ(Abscissas(*surface), Range(49, 1, 12));
}

TEST_F(CurveGraphTest, WithoutACurveAFlatLineLiesAtTheDefault)
{
    graph.GetCurveGraphics().SetSize({10, 11});
    CRecordingSurface surface(10, 11);
    graph.GetGraphics().Draw(surface);
    ASSERT_EQ(surface.primitives.size(), 1u);
    for (const CDevicePoint& point : surface.primitives[0].points)
    {
        EXPECT_DOUBLE_EQ(point.y, 10.5);
    }
}

TEST_F(CurveGraphTest, HitTestFollowsTheLineOrTheArea)
{
    Build(11, 11, 0.5);
    const CCurveGraphics& graphics = graph.GetCurveGraphics();
    // The identity at x = 4 is row 6.
    EXPECT_TRUE(graphics.IsOpaque({4, 6}));
    EXPECT_TRUE(graphics.IsOpaque({4, 4}));
    EXPECT_FALSE(graphics.IsOpaque({4, 8}));
    graph.GetCurveGraphics().SetGraphStyle(CCurveGraphics::kFilled);
    // Below the baseline (row 5) and above the curve at x = 2 (row 8).
    EXPECT_TRUE(graphics.IsOpaque({2, 7}));
    EXPECT_FALSE(graphics.IsOpaque({2, 9}));
    EXPECT_FALSE(graphics.IsOpaque({2, 3}));
}

// Whatever counts and rates a skin publishes, a curve graph draws at most 16
// samples per pixel and allocates next to nothing.
TEST_F(CurveGraphTest, HugeCountsDrawAtMostSixteenSamplesPerPixel)
{
    constexpr int kWidth = 250;
    Build(kWidth, 100, 0.5);
    struct Setting
    {
        int positions;
        float rate;
    };
    for (const Setting setting : {Setting{kLargestCount, 1.0f}, Setting{-1, 1e30f},
                                  Setting{-1, std::numeric_limits<float>::infinity()}})
    {
        for (const int style : {CCurveGraphics::kLine, CCurveGraphics::kBars, CCurveGraphics::kFilled})
        {
            graph.GetCurveViewer().GetXConfig().SetPositionsCount(setting.positions);
            graph.GetCurveGraphics().SetSampleRate(setting.rate);
            graph.GetCurveGraphics().SetGraphStyle(style);
            CRecordingSurface counted(kWidth, 100, true);
            const std::size_t allocations =
                TestSupport::CAllocationCounter::CountDuring([&] { graph.GetGraphics().Draw(counted); });
            EXPECT_LE(counted.pathPoints, 2 * (16 * kWidth + 3)) << style;
            EXPECT_GT(counted.pathPoints, 0) << style;
            EXPECT_LE(allocations, 16u) << style;
        }
    }
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets::Testing
