#include "skin/widgets/CGUICurveOverTimeColorMap.h"

#include "skin/widgets/tests/CClockTimerProvider.h"
#include "skin/widgets/tests/PixelCanvas.h"

#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/ParamValueType.h"
#include "gui/tests/GuiTestFixture.h"
#include "math/CConstantFunction.h"
#include "system/IPreciseClock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Orvik::DataModel::GUIWidgets::Testing
{
namespace
{
using Objects::CParamInfo;
using Objects::kParamTypeReal;

// A clock counting milliseconds that the test moves.
class CTestClock : public System::IPreciseClock
{
public:
    std::int64_t GetTicks() const override { return now; }
    std::int64_t GetFrequency() const override { return 1000; }
    std::int64_t now = 0;
};

// A 250 x 20 map over a constant curve, ticked every 50 ms of the test clock.
class CurveOverTimeColorMapTest : public GUI::Testing::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        curve.GetWritableInfo().SetXInfo(info);
        curve.GetWritableInfo().SetYInfo(info);
        Set(0.0);
        map = std::make_unique<CGUICurveOverTimeColorMap>(&timers, &clock);
        map->GetViewer().Connect(&curve);
        map->SetSize({250, 20});
    }
    void TearDown() override
    {
        map.reset();
        GuiTest::TearDown();
    }
    void Set(double value) { curve.SetValue(Math::CConstantFunction(value)); }
    // Runs the ticks of the time; the columns they wrote.
    long long Run(int milliseconds)
    {
        long long columns = 0;
        for (int t = 0; t < milliseconds; t += 50)
        {
            clock.now += 50;
            timers.Advance(50);
            columns += Drawer().GetLastTickColumns();
        }
        return columns;
    }
    CGUICurveOverTimeColorMapDrawer& Drawer() { return map->GetDrawer(); }

    CParamInfo info{kParamTypeReal, 0, 1, 0};
    Objects::CCaptureCurve curve;
    CTestClock clock;
    CClockTimerProvider timers;
    std::unique_ptr<CGUICurveOverTimeColorMap> map;
};

TEST_F(CurveOverTimeColorMapTest, TwoHundredFiftyColumnsCrossInFiveSeconds)
{
    // The first tick sizes the map and starts its clock.
    Run(50);
    const long long columns = Run(5000);
    EXPECT_NEAR(static_cast<double>(columns), 250.0, 1.0);
    EXPECT_EQ(timers.starts, 1);
}

TEST_F(CurveOverTimeColorMapTest, ALateTickInterpolatesTheSkippedColumns)
{
    Drawer().SetDuration(1000);
    map->SetSize({100, 20});
    Run(50);
    const int before = Drawer().GetWritePosition();
    Set(1.0);
    clock.now += 120;
    Drawer().OnTimer();
    EXPECT_EQ(Drawer().GetLastTickColumns(), 12);
    EXPECT_EQ(Drawer().GetWritePosition(), before + 12);
    // The skipped columns climb from the old value to the new.
    const auto* const words = static_cast<const std::uint32_t*>(Drawer().GetImage().GetBits());
    const int width = Drawer().GetImage().GetSize().width;
    const std::uint32_t middle = words[10 * width + before + 6] & 0xFF;
    EXPECT_GT(middle, 0x20u);
    EXPECT_LT(middle, 0xE0u);
}

TEST_F(CurveOverTimeColorMapTest, AnHourStallFillsAtMostOneImageWidth)
{
    Run(500);
    // An hour and five columns: a whole number of image widths writes nothing.
    clock.now += 3600L * 1000 + 100;
    Drawer().OnTimer();
    EXPECT_GT(Drawer().GetLastTickColumns(), 0);
    EXPECT_LE(Drawer().GetLastTickColumns(), 250);
    // And the map goes on from there.
    EXPECT_NEAR(static_cast<double>(Run(1000)), 50.0, 1.0);
}

TEST_F(CurveOverTimeColorMapTest, AResizeKeepsTheNewestColumnAtTheTrailingEdge)
{
    Run(1000);
    Set(1.0);
    Run(100);
    const int write = Drawer().GetWritePosition();
    map->SetSize({125, 20});
    CPixelCanvas canvas(125, 20);
    Drawer().Draw(canvas.Surface());
    EXPECT_EQ(Drawer().GetWritePosition(), write * 125 / 250);
    EXPECT_GE(canvas.At(124, 10) & 0xFF, 0xF0u) << "the newest, white column at the right edge";
    EXPECT_EQ(canvas.At(60, 10) & 0xFFFFFF, 0u);
    // Both slots of every sample hold the interpolated value.
    map->SetSize({125, 7});
    Drawer().Draw(canvas.Surface());
    ASSERT_EQ(Drawer().GetSampleCount(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Drawer().GetSample(i)[0], Drawer().GetSample(i)[1]) << i;
}

TEST_F(CurveOverTimeColorMapTest, PausingFreezesAndResumingClears)
{
    Run(500);
    Drawer().SetPaused(true);
    const int write = Drawer().GetWritePosition();
    EXPECT_EQ(Run(500), 0);
    EXPECT_EQ(Drawer().GetWritePosition(), write);
    Drawer().SetPaused(false);
    EXPECT_EQ(Drawer().GetWritePosition(), -1);
}

TEST_F(CurveOverTimeColorMapTest, HugeSampleCountsAreBounded)
{
    map->GetViewer().GetXConfig().SetPositionsCount(2147483647);
    Run(100);
    EXPECT_LE(Drawer().GetSampleCount(), 2048);
    EXPECT_LE(Drawer().GetImage().GetSize().height, 2048);
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets::Testing
