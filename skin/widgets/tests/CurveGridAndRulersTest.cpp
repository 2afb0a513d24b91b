#include "skin/widgets/CGUICurveGridViewer.h"
#include "skin/widgets/CGUIGrid.h"
#include "skin/widgets/CGUIRuler.h"
#include "skin/widgets/CGUIXCurveRuler.h"
#include "skin/widgets/CGUIYCurveRuler.h"

#include "skin/widgets/GridAxisLines.h"
#include "skin/widgets/tests/CRecordingSurface.h"

#include "datamodel/core/TIConstValue.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/ParamValueType.h"
#include "foundation/core/CEventProvider.h"
#include "graphics/CTextDrawer.h"
#include "math/CConstantFunction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Orvik::DataModel::GUIWidgets::Testing
{
namespace
{
using Objects::CParamInfo;
using Objects::kParamTypeReal;

// What a drawer strokes and writes, in device pixels.
std::vector<std::string> Record(Graphics::I2DGraphics& graphics, int width, int height)
{
    graphics.SetSize({width, height});
    CRecordingSurface surface(width, height);
    graphics.Draw(surface);
    std::vector<std::string> out;
    for (const CPrimitive& primitive : surface.primitives)
    {
        std::string line(1, primitive.kind);
        for (const CDevicePoint& point : primitive.points)
            line += " " + std::to_string(point.x) + "," + std::to_string(point.y);
        out.push_back(line + " " + primitive.text);
    }
    return out;
}

// A curve from x in [10, 20] to y in [0, 100].
class CurveGridAndRulersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        curve.GetWritableInfo().SetXInfo(xInfo);
        curve.GetWritableInfo().SetYInfo(yInfo);
        curve.SetValue(Math::CConstantFunction(50));
    }

    CParamInfo xInfo{kParamTypeReal, 10, 20, 10};
    CParamInfo yInfo{kParamTypeReal, 0, 100, 0};
    Objects::CCaptureCurve curve;
};

TEST_F(CurveGridAndRulersTest, TheGridDrawsTheCurvesAxesAsAPlainGridOnThemWould)
{
    CGUICurveGridViewer grid;
    grid.GetViewer().Connect(&curve);
    grid.GetViewer().GetXConfig().SetPositionsCount(3);
    grid.GetViewer().GetYConfig().SetPositionsCount(5);
    CGUIGrid plain(&xInfo, &yInfo);
    plain.GetXConfig().SetPositionsCount(3);
    plain.GetYConfig().SetPositionsCount(5);
    const std::vector<std::string> drawn = Record(grid.GetGridGraphics(), 200, 100);
    EXPECT_FALSE(drawn.empty());
    EXPECT_EQ(drawn, Record(plain.GetGridGraphics(), 200, 100));
    EXPECT_FALSE(grid.IsMouseSensitive());
}

TEST_F(CurveGridAndRulersTest, EachRulerReadsItsOwnAxis)
{
    CGUIXCurveRuler xRuler;
    CGUIYCurveRuler yRuler;
    for (Controls::CCurveViewer* viewer : {&xRuler.GetViewer(), &yRuler.GetViewer()})
    {
        viewer->Connect(&curve);
        viewer->GetXConfig().SetPositionsCount(3);
        viewer->GetYConfig().SetPositionsCount(5);
    }
    CGUIRuler xPlain(&xInfo);
    xPlain.GetConfig().SetPositionsCount(3);
    CGUIRuler yPlain(&yInfo);
    yPlain.GetConfig().SetPositionsCount(5);
    yPlain.GetRulerGraphics().SetOrientation(CGUIRulerGraphics::kVertical);
    const std::vector<std::string> horizontal = Record(xRuler.GetRulerGraphics(), 200, 20);
    const std::vector<std::string> vertical = Record(yRuler.GetRulerGraphics(), 40, 200);
    EXPECT_FALSE(horizontal.empty());
    EXPECT_FALSE(vertical.empty());
    EXPECT_EQ(horizontal, Record(xPlain.GetRulerGraphics(), 200, 20));
    EXPECT_EQ(vertical, Record(yPlain.GetRulerGraphics(), 40, 200));
}
// An axis of a curve as a skin may describe it, however degenerate.
struct AxisRangeRow
{
    const char* name;
    double min;
    double max;
    double defaultValue;
    bool logScale;
    int positions;
};

class DegenerateAxisTest : public ::testing::TestWithParam<AxisRangeRow>
{
protected:
    void SetUp() override
    {
        const AxisRangeRow& row = GetParam();
        CParamInfo axis(kParamTypeReal, row.min, row.max, 0.0);
        axis.SetDefaultValue(row.defaultValue);
        curve.GetWritableInfo().SetXInfo(axis);
        curve.GetWritableInfo().SetYInfo(axis);
        curve.SetValue(Math::CConstantFunction(0));
    }

    void Configure(Controls::CCurveViewer& viewer)
    {
        viewer.Connect(&curve);
        for (Controls::IParamViewerConfig* config : {&viewer.GetXConfig(), &viewer.GetYConfig()})
        {
            config->SetLogScale(GetParam().logScale);
            if (GetParam().positions != -1)
                config->SetPositionsCount(GetParam().positions);
        }
    }

    Objects::CCaptureCurve curve;
};

// The pixel index of each line of one style along one axis, sorted.
std::vector<int> LinesAlong(const CRecordingSurface& surface, bool columns, double width)
{
    std::vector<int> at;
    for (const CPrimitive& primitive : surface.primitives)
    {
        const bool column = primitive.points[0].x == primitive.points[1].x;
        if (column == columns && primitive.lineWidth == width)
            at.push_back(static_cast<int>(column ? primitive.points[0].x : primitive.points[0].y));
    }
    std::sort(at.begin(), at.end());
    return at;
}

// The labels written, as [start, end) along the strip, in pixels.
struct CLabelBox
{
    double start;
    double end;
    std::string text;
};

class CLabelText : public Core::TIConstValue<const char*>
{
public:
    explicit CLabelText(const std::string& text) : m_text(text) {}
    const char* GetValue() const override { return m_text.c_str(); }
    Core::IEventProvider& GetValueChangedEvent() override { return m_changed; }

private:
    std::string m_text;
    Core::CEventProvider m_changed;
};

std::vector<CLabelBox> Labels(CGUIRulerGraphics& ruler, int width, int height, bool vertical)
{
    ruler.SetSize({width, height});
    CRecordingSurface surface(width, height);
    ruler.Draw(surface);
    std::vector<CLabelBox> boxes;
    for (const CPrimitive& primitive : surface.primitives)
    {
        if (primitive.kind != 'T')
            continue;
        CLabelText text(primitive.text);
        Graphics::CTextDrawer measure(text, true);
        measure.SetFont(ruler.GetFont());
        const double extent = vertical ? measure.GetSize().height : measure.GetSize().width;
        const double start = vertical ? primitive.points[0].y : primitive.points[0].x;
        boxes.push_back({start, start + extent, primitive.text});
    }
    std::sort(boxes.begin(), boxes.end(),
              [](const CLabelBox& a, const CLabelBox& b) { return a.start < b.start; });
    return boxes;
}

// The grid of a 300 by 110 graph draws lines with background between them,
// not a fill, and its two scales write labels that do not touch, with
// finite values, whatever the range of the curve's axes.
TEST_P(DegenerateAxisTest, GridLinesStayApartAndScaleLabelsDoNotTouch)
{
    CGUICurveGridViewer grid;
    Configure(grid.GetViewer());
    grid.GetGridGraphics().SetSize({300, 110});
    grid.GetGridGraphics().SetLineWidth(1.0);
    grid.GetGridGraphics().SetOriginLineWidth(2.0);
    CRecordingSurface surface(300, 110);
    grid.GetGraphics().Draw(surface);
    for (const auto& [columns, length] : {std::pair{true, 300}, std::pair{false, 110}})
    {
        const std::vector<int> lines = LinesAlong(surface, columns, 1.0);
        EXPECT_LE(lines.size(), static_cast<std::size_t>(length / (kMinGridLineSpacing - 1))) << columns;
        EXPECT_EQ(std::adjacent_find(lines.begin(), lines.end(),
                                     [](int a, int b) { return b - a < kMinGridLineSpacing - 1; }),
                  lines.end())
            << columns;
        EXPECT_EQ(LinesAlong(surface, columns, 2.0).size(), 1u) << "one origin line, " << columns;
    }

    CGUIXCurveRuler xScale;
    CGUIYCurveRuler yScale;
    Configure(xScale.GetViewer());
    Configure(yScale.GetViewer());
    for (const auto& [ruler, width, height, vertical] :
         {std::tuple{&xScale.GetRulerGraphics(), 300, 14, false},
          std::tuple{&yScale.GetRulerGraphics(), 28, 110, true}})
    {
        const std::vector<CLabelBox> labels = Labels(*ruler, width, height, vertical);
        ASSERT_FALSE(labels.empty()) << vertical;
        for (std::size_t i = 0; i < labels.size(); ++i)
        {
            EXPECT_EQ(labels[i].text.find("nan"), std::string::npos) << labels[i].text;
            EXPECT_EQ(labels[i].text.find("inf"), std::string::npos) << labels[i].text;
            if (i > 0)
                EXPECT_LE(labels[i - 1].end, labels[i].start)
                    << labels[i - 1].text << " touches " << labels[i].text << ", " << vertical;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DegenerateAxisTest,
                         ::testing::Values(AxisRangeRow{"Continuous", 20, 22000, 20, false, -1},
                                           AxisRangeRow{"ContinuousLog", 20, 22000, 20, true, -1},
                                           AxisRangeRow{"EmptyRange", 0, 0, 0, false, -1},
                                           AxisRangeRow{"EmptyRangeLog", 1, 1, 1, true, 11},
                                           AxisRangeRow{"LogOverZero", 0, 1, 0, true, -1},
                                           AxisRangeRow{"LogAcrossZero", -40, 40, 0, true, 9},
                                           AxisRangeRow{"Reversed", 1, -1, 0, false, 5},
                                           AxisRangeRow{"DefaultFarOutside", 0, 1, 1e12, false, 5},
                                           AxisRangeRow{"DefaultNotANumber", 0, 1,
                                                        std::numeric_limits<double>::quiet_NaN(), false, 5},
                                           AxisRangeRow{"PositionsFinerThanPixels", 0, 1, 0, false, 1000},
                                           AxisRangeRow{"LargestCount", -1, 1, 0, false, kLargestCount}),
                         [](const ::testing::TestParamInfo<AxisRangeRow>& info)
                         { return std::string(info.param.name); });
} // namespace
} // namespace Orvik::DataModel::GUIWidgets::Testing
