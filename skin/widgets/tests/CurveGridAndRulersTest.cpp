#include "skin/widgets/CGUICurveGridViewer.h"
#include "skin/widgets/CGUIGrid.h"
#include "skin/widgets/CGUIRuler.h"
#include "skin/widgets/CGUIXCurveRuler.h"
#include "skin/widgets/CGUIYCurveRuler.h"

#include "skin/widgets/tests/CRecordingSurface.h"

#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/ParamValueType.h"
#include "math/CConstantFunction.h"

#include <gtest/gtest.h>

#include <string>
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
} // namespace
} // namespace Orvik::DataModel::GUIWidgets::Testing
