/*
 * Checks the curve that records a parameter over time and the surface that records a curve over
 * time. Both get a timer provider and a clock; each tick adds the current input to a
 * fixed-capacity history, whose X axis runs in seconds with the present at 0 and the past
 * negative. The tests drive time by hand, so the recorded points and notification counts are
 * exact.
 */
#include "datamodel/derived/CCaptureSurfaceFromCurveOverTime.h"
#include "datamodel/derived/CCurveFromParamOverTime.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/tests/LinkTestHelpers.h"

#include "math/CConstantFunction.h"
#include "math/FunctionsLibrary.h"
#include "math/TFunction.h"

#include <gtest/gtest.h>

namespace
{
using namespace Orvik::DataModel::Objects;
using Orvik::DataModel::Testing::CCountedParam;
using Orvik::DataModel::Testing::NotificationCounter;

// Mixes the manual timers and clock into the fixture, so every test starts with fresh ones and
// time moves when TickAfter is called.
struct OverTimeTest : testing::Test, Orvik::DataModel::Testing::CManualTime
{
};

// Capacity is the number of refreshes in the history rounded up to a power of two: 10000 / 50 =
// 200 gives 256, and 10240 / 10 = 1024 stays as it is. A refresh time of 0 counts as 1 ms, so
// 10000 needs 16384. A negative length leaves one entry. Surfaces stop at 1024, where 600000 / 100
// = 6000 would need 8192.
TEST_F(OverTimeTest, HistorySizes)
{
    struct Case
    {
        bool surface;
        int refreshMs;
        int lengthMs;
        int capacity;
        int refreshTime;
    };
    const Case cases[] = {
        {false, 50, 10000, 256, 50}, {true, 100, 10000, 128, 100}, {false, 50, 5000, 128, 50},
        {true, 100, 5000, 64, 100},  {false, 50, 3000, 64, 50},    {false, 0, 10000, 16384, 1},
        {false, 50, -100, 1, 50},    {true, 0, 2147483647, 1024, 1}, {true, 100, 600000, 1024, 100},
        {true, 10, 10240, 1024, 10},
    };
    for (const Case& c : cases)
    {
        if (c.surface)
        {
            CCaptureSurfaceFromCurveOverTime surface(timers, nullptr, clock);
            surface.SetRefreshTime(c.refreshMs);
            surface.SetHistoryLength(c.lengthMs);
            const auto& history = dynamic_cast<const Orvik::Math::CSweptCurvesFunction&>(surface.GetValue());
            EXPECT_EQ(history.GetCapacity(), c.capacity) << c.lengthMs;
            EXPECT_EQ(surface.GetRefreshTime(), c.refreshTime);
            // The axis takes the length as given, not the rounded capacity: 10000 ms starts at -10
            // s, and a length of -100 even gives 0.1.
            EXPECT_EQ(surface.GetInfo().GetXInfo().GetMin(), -c.lengthMs * 0.001);
        }
        else
        {
            CCurveFromParamOverTime curve(timers, nullptr, clock);
            curve.SetRefreshTime(c.refreshMs);
            curve.SetHistoryLength(c.lengthMs);
            const auto& history = dynamic_cast<const Orvik::Math::CSweptValues&>(curve.GetValue());
            EXPECT_EQ(history.GetCapacity(), c.capacity) << c.refreshMs << " " << c.lengthMs;
            EXPECT_EQ(curve.GetRefreshTime(), c.refreshTime);
            EXPECT_EQ(curve.GetInfo().GetXInfo().GetMin(), -c.lengthMs * 0.001);
            EXPECT_STREQ(curve.GetInfo().GetXInfo().GetUnit(), "s");
        }
    }
    // The recorders of the loop are destroyed by now and must have given back their timers.
    EXPECT_EQ(timers.TimerCount(), 0u) << "every timer stopped";
}

TEST_F(OverTimeTest, DefaultHistorySizesAndTimer)
{
    CCurveFromParamOverTime curve(timers, nullptr, clock);
    CCaptureSurfaceFromCurveOverTime surface(timers, nullptr, clock);
    EXPECT_EQ(dynamic_cast<const Orvik::Math::CSweptValues&>(curve.GetValue()).GetCapacity(), 256);
    EXPECT_EQ(dynamic_cast<const Orvik::Math::CSweptCurvesFunction&>(surface.GetValue()).GetCapacity(), 128);
    EXPECT_EQ(timers.TimerCount(), 2u);
    // The raw 0 goes to the timer, although GetRefreshTime then reports 1.
    curve.SetRefreshTime(0);
    EXPECT_EQ(timers.Log().back(), (Orvik::TestSupport::CManualTimerProvider::CCall{true, 0}))
        << "the timer gets the period as given";
}

TEST_F(OverTimeTest, CurveRecordsAParameter)
{
    // A recorder without a parameter sits on the same timers to show that ticks alone neither
    // notify nor record.
    CCurveFromParamOverTime empty(timers, nullptr, clock);
    NotificationCounter emptyChanged(empty.GetValueChangedEvent());

    CCountedParam param(0, 1, 0.5);
    param->GetWritableInfo().SetDefaultValue(0.25);
    CCurveFromParamOverTime curve(timers, param.get(), clock);
    NotificationCounter changed(curve.GetValueChangedEvent());
    // Twenty ticks of 50 ms record one second, so -0.5 falls inside the recording and -20 well
    // before it.
    for (int i = 0; i < 20; ++i)
    {
        TickAfter(50);
    }
    EXPECT_EQ(changed.count, 20);
    EXPECT_EQ(emptyChanged.count, 0);
    EXPECT_EQ(empty.GetValue().Evaluate(-0.5), 0.0);
    EXPECT_EQ(curve.GetValue().Evaluate(-0.5), 0.5);
    EXPECT_EQ(curve.GetValue().Evaluate(-20), 0.25) << "before the recording: the parameter's default";

    param->GetWritableInfo().SetMax(4);
    EXPECT_EQ(curve.GetInfo().GetYInfo().GetMax(), 4) << "the Y axis follows the parameter";
    // The value before the recording is not frozen at the start: a later change of the parameter's
    // default shows up there too.
    param->GetWritableInfo().SetDefaultValue(0.75);
    EXPECT_EQ(curve.GetValue().Evaluate(-20), 0.75);
}

// The first point is taken at 50 ms with value 0, and the next one 2.05 s later with value 1,
// after 40 paused ticks and one live one. Neither pausing nor resuming adds a point of its own, so
// the middle at -1.025 reads 0.5 by interpolation.
TEST_F(OverTimeTest, PausingLeavesAGapBridgedByOneSegment)
{
    CCountedParam param(0, 1, 0);
    CCurveFromParamOverTime curve(timers, param.get(), clock);
    TickAfter(50);
    curve.SetPaused(true);
    EXPECT_TRUE(curve.IsPaused());
    for (int i = 0; i < 40; ++i)
    {
        TickAfter(50);
    }
    param->SetValue(1);
    curve.SetPaused(false);
    TickAfter(50);
    EXPECT_EQ(dynamic_cast<const Orvik::Math::CSweptValues&>(curve.GetValue()).GetPointsCount(), 2);
    EXPECT_NEAR(curve.GetValue().Evaluate(-1.025), 0.5, 1e-6) << "halfway across the two seconds";
}

// The first argument is the time and the second is the recorded curve's own argument: the square
// gives 9 at 3. After the next tick the constant 2 is found at time 0 and the square has moved
// back to -0.1.
TEST_F(OverTimeTest, SurfaceRecordsACurve)
{
    CCaptureCurve input(new Orvik::Math::TFunction<&Orvik::Math::FunctionsLibrary::Square>(), true);
    CCaptureSurfaceFromCurveOverTime surface(timers, &input, clock);
    TickAfter(100);
    EXPECT_EQ(surface.GetValue().Evaluate(0, 3), 9);
    input.SetValue(Orvik::Math::CConstantFunction(2.0));
    TickAfter(100);
    EXPECT_EQ(surface.GetValue().Evaluate(0, 3), 2);
    EXPECT_NEAR(surface.GetValue().Evaluate(-0.1, 3), 9, 1e-6);

    NotificationCounter changed(surface.GetValueChangedEvent());
    // Disconnecting notifies once and keeps what was recorded; times without data read 0.
    surface.Disconnect();
    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(surface.GetValue().Evaluate(-5, 3), 0) << "no data: the default 0";
    EXPECT_EQ(surface.GetValue().Evaluate(0, 3), 2) << "the recording stays";
    TickAfter(100);
    EXPECT_EQ(changed.count, 1) << "unattached: nothing recorded";
}
} // namespace
