#include "skin/widgets/CGUIGrid.h"
#include "skin/widgets/GridAxisLines.h"
#include "skin/widgets/tests/CRecordingSurface.h"

#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/ParamValueType.h"
#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace Orvik::DataModel::GUIWidgets::Testing
{
namespace
{

// The widths tell the styles apart in a recording.
constexpr double kMainWidth = 1.0;
constexpr double kSubdivisionWidth = 2.0;
constexpr double kOriginWidth = 3.0;

struct GridLines
{
    std::vector<int> main;
    std::vector<int> subdivisions;
    std::vector<int> origin;
    // 'X' for a column, 'Y' for a row, in drawing order.
    std::string axes;
};

GridLines Lines(const CRecordingSurface& surface)
{
    GridLines lines;
    for (const CPrimitive& primitive : surface.primitives)
    {
        const bool column = primitive.points[0].x == primitive.points[1].x;
        const int at = static_cast<int>(column ? primitive.points[0].x - 0.5 : primitive.points[0].y - 0.5);
        lines.axes += column ? 'X' : 'Y';
        if (primitive.lineWidth == kMainWidth)
        {
            lines.main.push_back(at);
        }
        else if (primitive.lineWidth == kSubdivisionWidth)
        {
            lines.subdivisions.push_back(at);
        }
        else
        {
            lines.origin.push_back(at);
        }
    }
    return lines;
}

class GridTest : public ::testing::Test
{
protected:
    GridTest() : x(Objects::kParamTypeReal, 0.0, 1.0), y(Objects::kParamTypeReal, 0.0, 1.0) {}

    void SetUpGrid(CGUIGrid& grid, int width, int height)
    {
        grid.GetGridGraphics().SetSize({width, height});
        grid.GetGridGraphics().SetLineWidth(kMainWidth);
        grid.GetGridGraphics().SetSubdivLineWidth(kSubdivisionWidth);
        grid.GetGridGraphics().SetOriginLineWidth(kOriginWidth);
    }

    Objects::CParamInfo x;
    Objects::CParamInfo y;
};

// One axis's lines as (kind, index) in drawing order: 'o' origin, 'm'
// main, 's' subdivision.
struct AxisRow
{
    const char* name;
    double count;
    int length;
    double origin;
    int subdivisions;
    std::string expected;
};

std::string Walk(const AxisRow& row)
{
    const CGridAxisLines lines(row.count, row.length, row.origin, row.subdivisions);
    std::string out;
    const auto line = [&](EGridLine kind, int index) {
        out += (kind == kGridMain ? "m" : kind == kGridOrigin ? "o" : "s") + std::to_string(index) + " ";
    };
    lines.DrawSteps(line);
    lines.DrawOrigin(line);
    return out;
}

class GridAxisLinesTest : public ::testing::TestWithParam<AxisRow>
{
};

TEST_P(GridAxisLinesTest, WalksFromTheOriginBothWays)
{
    EXPECT_EQ(Walk(GetParam()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GridAxisLinesTest,
    ::testing::Values(AxisRow{"FivePositions", 5, 101, 0.0, 0, "m25 m50 m75 m100 o0 "},
                      // Each main line less int(0.25 / 2 * 100 + 0.5) = 13; the first line
                      // past the end, 125, gives 112, outside.
                      AxisRow{"OneSubdivision", 5, 101, 0.0, 1, "s12 m25 s37 m50 s62 m75 s87 m100 o0 "},
                      // Past the end, line 109 gives 97 and 90 (103 is outside); before the
                      // start, line -14 gives 5 (-8 and -2 are outside).
                      AxisRow{"OffsetOrigin", 5, 100, 0.1, 3,
                              "s29 s23 s16 m35 s53 s47 s40 m59 s78 s72 s65 m84 s97 s90 s5 o10 "},
                      // Ten positions on nine pixels, 8/9 of a pixel apart: every fifth
                      // one, 4.4 pixels apart.
                      AxisRow{"ThinnedToSpacing", 10, 9, 0.0, 0, "m4 o0 "},
                      // Subdivisions are thinned to the same spacing: of a thousand between
                      // lines eight pixels apart, one is left.
                      AxisRow{"ThinnedSubdivisions", 3, 17, 0.0, 1000, "s4 m8 s12 m16 o0 "},
                      AxisRow{"OnePixel", 5, 1, 0.0, 3, "o0 "},
                      AxisRow{"OneLinePerPixelOrLess", 1, 50, 0.5, 3, "o25 "},
                      // An origin far outside walks nothing outside the axis; on four
                      // pixels, one line fits.
                      AxisRow{"FarOrigin", 1e9, 4, -1e6, 0, "m0 o-1 "},
                      AxisRow{"NaNOrigin", 5, 4, std::numeric_limits<double>::quiet_NaN(), 0, "o0 "}),
    [](const ::testing::TestParamInfo<AxisRow>& info) { return std::string(info.param.name); });

TEST_F(GridTest, RowsGrowUpwardsAfterTheYOriginAndBeforeTheXOrigin)
{
    CGUIGrid grid(&x, &y);
    SetUpGrid(grid, 11, 11);
    grid.GetXConfig().SetPositionsCount(2);
    grid.GetYConfig().SetPositionsCount(3);
    CRecordingSurface surface(11, 11);
    grid.GetGraphics().Draw(surface);
    const GridLines lines = Lines(surface);
    EXPECT_EQ(lines.axes, "XYYYX") << "X lines, Y origin, Y lines, X origin";
    EXPECT_EQ(lines.main, (std::vector<int>{10, 5, 0}));
    EXPECT_EQ(lines.origin, (std::vector<int>{10, 0}));
}

TEST_F(GridTest, HiddenAxesDrawNothingOfTheirs)
{
    CGUIGrid grid(&x, &y);
    SetUpGrid(grid, 11, 11);
    grid.GetXConfig().SetPositionsCount(3);
    grid.GetYConfig().SetPositionsCount(3);
    grid.GetGridGraphics().SetShowX(false);
    CRecordingSurface surface(11, 11);
    grid.GetGraphics().Draw(surface);
    EXPECT_EQ(Lines(surface).axes, "YYY");
    grid.GetGridGraphics().SetShowY(false);
    CRecordingSurface empty(11, 11);
    grid.GetGraphics().Draw(empty);
    EXPECT_TRUE(empty.primitives.empty());
}

// A continuous axis is divided into whole divisions about 30 pixels long.
TEST_F(GridTest, AContinuousAxisIsDividedEveryThirtyPixelsOrSo)
{
    CGUIGrid grid(&x, &y);
    SetUpGrid(grid, 121, 50);
    CRecordingSurface surface(121, 50);
    grid.GetGraphics().Draw(surface);
    const GridLines lines = Lines(surface);
    EXPECT_EQ(lines.main, (std::vector<int>{30, 60, 90, 120, 24, 0}));
    EXPECT_EQ(lines.origin, (std::vector<int>{49, 0}));
}

// Whatever counts a skin publishes, lines of one style stay apart along each
// axis, and the grid allocates next to nothing.
TEST_F(GridTest, HugeCountsDrawAtMostOneLineOfEachStylePerPixel)
{
    x.SetDefaultValue(0.37);
    y.SetDefaultValue(0.61);
    CGUIGrid grid(&x, &y);
    constexpr int kWidth = 300;
    constexpr int kHeight = 200;
    SetUpGrid(grid, kWidth, kHeight);
    for (Controls::CParamViewerConfig* axis : {&grid.GetXConfig(), &grid.GetYConfig()})
    {
        axis->SetPositionsCount(kLargestCount);
        axis->EnablePositionsZoom(true);
        axis->SetMaxPositionsZoom(kLargestCount);
        axis->SetZoom(1e9);
    }
    grid.GetGridGraphics().SetXSubdivCount(kLargestCount);
    grid.GetGridGraphics().SetYSubdivCount(kLargestCount);
    const long long bound = 2LL * (kWidth + 1) + 2LL * (kHeight + 1);

    // At the larger zoom, on continuous axes, the origin lies beyond where
    // whole steps can be told apart: that must not stall the walk either.
    for (const auto [positions, zoom] : {std::pair{kLargestCount, 1e9}, std::pair{-1, 1e300}})
    {
        for (Controls::CParamViewerConfig* axis : {&grid.GetXConfig(), &grid.GetYConfig()})
        {
            axis->SetPositionsCount(positions);
            axis->SetZoom(zoom);
        }
        CRecordingSurface counted(kWidth, kHeight, true);
        const std::size_t allocations =
            TestSupport::CAllocationCounter::CountDuring([&] { grid.GetGraphics().Draw(counted); });
        EXPECT_LE(counted.strokes, bound) << zoom;
        EXPECT_GE(counted.strokes, 2) << zoom;
        EXPECT_LE(allocations, 16u) << zoom;
    }

    for (Controls::CParamViewerConfig* axis : {&grid.GetXConfig(), &grid.GetYConfig()})
    {
        axis->SetPositionsCount(kLargestCount);
        axis->SetZoom(1.0);
    }
    CRecordingSurface surface(kWidth, kHeight);
    grid.GetGraphics().Draw(surface);
    EXPECT_LE(static_cast<long long>(surface.primitives.size()), bound);
    std::vector<int> columns;
    for (const CPrimitive& primitive : surface.primitives)
    {
        if (primitive.points[0].x == primitive.points[1].x && primitive.lineWidth == kMainWidth)
        {
            columns.push_back(static_cast<int>(primitive.points[0].x));
        }
    }
    std::sort(columns.begin(), columns.end());
    EXPECT_EQ(std::adjacent_find(columns.begin(), columns.end(),
                                 [](int a, int b)
                                 { return b - a < static_cast<int>(kMinGridLineSpacing) - 1; }),
              columns.end())
        << "no two columns closer than the spacing allows";
    EXPECT_GE(columns.size(), static_cast<std::size_t>(kWidth / 5)) << "every fourth or fifth column";
}

TEST_F(GridTest, ExtraPixelsFollowZoomAndSize)
{
    CGUIGrid grid(&x, &y);
    CGridGraphics& graphics = grid.GetGridGraphics();
    int notified = 0;
    struct CCount : Core::ICommand
    {
        int* count;
        explicit CCount(int* count) : count(count) {}
        void Execute() override { ++*count; }
    } counter(&notified);
    graphics.GetExtraPixelsChangedEvent().Connect(&counter);
    graphics.SetSize({100, 50});
    grid.GetXConfig().SetZoom(3.0);
    grid.GetYConfig().SetZoom(2.0);
    EXPECT_EQ(notified, 3);
    EXPECT_DOUBLE_EQ(graphics.GetXExtraPixels(), 200.0);
    EXPECT_DOUBLE_EQ(graphics.GetYExtraPixels(), 50.0);
    graphics.GetExtraPixelsChangedEvent().RemoveAllOf(&counter);
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets::Testing
