/*
 * Checks how a CParamViewerConfig turns parameter values into widget positions from 0 to 1 and
 * back, and when it raises its events. A test gives the config a CParamInfo, sets the count,
 * direction, zoom, offset or scale, and compares the results with figures worked out by hand. The
 * config keeps following its description after construction, so a change made to the CParamInfo
 * shows up in later answers. That is also why the description is declared before the config: it is
 * then destroyed after it, except where a test ends the link itself with Disconnect().
 */
#include "skin/widgets/controls/CParamViewerConfig.h"

#include "skin/widgets/tests/EventRecorder.h"

#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/ParamValueType.h"
#include "foundation/core/TCommand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace Orvik::DataModel::Controls::Testing
{
namespace
{
using Objects::CParamInfo;
using Objects::kParamTypeBoolean;
using Objects::kParamTypeInteger;
using Objects::kParamTypeReal;
using Objects::kParamTypeTrigger;

constexpr int kIntMax = std::numeric_limits<int>::max();
// A type value with no entry among the boolean, integer, real and trigger constants. The
// conversion rows use it for a parameter that has whole values but no positions count of its own.
constexpr int kOtherType = 7;

struct PositionsCountRow
{
    int type;
    double min;
    double max;
    int requested;
    int stored;
};

class PositionsCountTest : public testing::TestWithParam<PositionsCountRow>
{
};

TEST_P(PositionsCountTest, RequestIsLimitedByTheParameterType)
{
    const PositionsCountRow& row = GetParam();
    CParamInfo info(row.type, row.min, row.max);
    CParamViewerConfig config(&info);
    config.SetPositionsCount(row.requested);
    EXPECT_EQ(config.GetPositionsCount(), row.stored);
}

// An integer parameter has max - min + 1 values, so 0..10 limits a request of 128 to 11, keeps 5,
// and answers the negative -7 with the natural 11. A real parameter has no such limit: 128 stays,
// 0 is raised to 1, and a negative request is stored as -1, which means continuous.
INSTANTIATE_TEST_SUITE_P(Types, PositionsCountTest,
                         testing::Values(PositionsCountRow{kParamTypeInteger, 0, 10, 128, 11},
                                         PositionsCountRow{kParamTypeInteger, 0, 10, 5, 5},
                                         PositionsCountRow{kParamTypeInteger, 0, 10, -7, 11},
                                         PositionsCountRow{kParamTypeBoolean, 0, 1, 128, 2},
                                         PositionsCountRow{kParamTypeTrigger, 1, 2, 128, 2},
                                         PositionsCountRow{kParamTypeReal, 0, 1, 128, 128},
                                         PositionsCountRow{kParamTypeReal, 0, 1, 0, 1},
                                         PositionsCountRow{kParamTypeReal, 0, 1, -5, -1},
                                         // A range too wide for 32 bits saturates instead of wrapping.
                                         PositionsCountRow{kParamTypeInteger, -1e12, 1e12, kIntMax,
                                                           kIntMax}));

// With no description there is no type to limit the count, but 0 still becomes 1 and negatives
// still become -1. There is no range to map either, so conversions answer 0.0.
TEST(ParamViewerConfigTest, WithoutDescriptionRequestsAreStoredAsGiven)
{
    CParamViewerConfig config;
    EXPECT_EQ(config.GetPositionsCount(), -1);
    config.SetPositionsCount(0);
    EXPECT_EQ(config.GetPositionsCount(), 1);
    config.SetPositionsCount(-3);
    EXPECT_EQ(config.GetPositionsCount(), -1);
    EXPECT_EQ(config.PositionToValue(0.7), 0.0);
    EXPECT_EQ(config.GetDefaultPosition(true), 0.0);
    EXPECT_EQ(config.GetMaxPosition(true), 0.0);
}

TEST(ParamViewerConfigTest, RangeChangeOfAnIntegerParameterRestoresItsNaturalCount)
{
    CParamInfo info(kParamTypeInteger, 0, 10);
    CParamViewerConfig config(&info);
    config.SetPositionsCount(3);
    CCounter changed;
    config.GetChangedEvent().AddListener(&changed);
    // The config hears of the new range through its description. The natural count of 0..20 is 21,
    // and it replaces the 3 set earlier instead of being capped by it.
    info.SetMax(20);
    EXPECT_EQ(config.GetPositionsCount(), 21);
    // At least one notification: the test leaves open whether the new range and the new count are
    // announced together or apart.
    EXPECT_GE(changed.count, 1);
    EXPECT_DOUBLE_EQ(config.ValueToPosition(10, true), 0.5);
    // The counter is declared after the config and dies before it, so it is taken off the event
    // first.
    config.GetChangedEvent().RemoveAllOf(&changed);
}

struct ConversionRow
{
    // Becomes part of the test's name through the generator below, so it must be unique and made
    // of letters, digits and underscores.
    const char* name;
    int type;
    double min;
    double max;
    int count;
    bool reversed;
    double position;
    double value;
};

class PositionToValueTest : public testing::TestWithParam<ConversionRow>
{
};

TEST_P(PositionToValueTest, QuantisesByCountAndType)
{
    const ConversionRow& row = GetParam();
    CParamInfo info(row.type, row.min, row.max);
    CParamViewerConfig config(&info);
    // The count goes through the limit for the type first, so -1 means continuous for a real
    // parameter but 11 positions for an integer one over -5..5.
    config.SetPositionsCount(row.count);
    config.SetReverse(row.reversed);
    EXPECT_DOUBLE_EQ(config.PositionToValue(row.position), row.value);
}

// Positions snap to the nearest step: with three positions 0.3 goes to 0.5, which is 5 in 0..10.
// The integer row gives -5 + 2.6 = -2.4, hence -2. The halves are exact: -5 + 7.5 = 2.5 rounds to
// 3 and -5 + 2.5 = -2.5 to -3. Reversal mirrors the position first, so 0.25 reads as 0.75, or 7.5.
INSTANTIATE_TEST_SUITE_P(
    Rows, PositionToValueTest,
    testing::Values(ConversionRow{"OnePositionIsTheMinimum", kParamTypeReal, 2, 8, 1, false, 0.9, 2},
                    ConversionRow{"OnePositionReversedIsTheMaximum", kParamTypeReal, 2, 8, 1, true, 0.1, 8},
                    ConversionRow{"BooleanBelowHalf", kParamTypeBoolean, 0, 1, 2, false, 0.49, 0},
                    ConversionRow{"BooleanFromHalf", kParamTypeBoolean, 0, 1, 2, false, 0.5, 1},
                    // The midpoint of 1..2 is 1.5: a low position stays at the minimum.
                    ConversionRow{"BooleanOneToTwoLow", kParamTypeBoolean, 1, 2, -1, false, 0.2, 1},
                    ConversionRow{"BooleanOneToTwoHigh", kParamTypeBoolean, 1, 2, -1, false, 0.8, 2},
                    ConversionRow{"TriggerOneToTwoLow", kParamTypeTrigger, 1, 2, -1, false, 0.2, 1},
                    ConversionRow{"IntegerSteps", kParamTypeInteger, -5, 5, -1, false, 0.26, -2},
                    // Types without a natural count stay continuous and round halves away from zero.
                    ConversionRow{"OtherTypeHalfUp", kOtherType, -5, 5, -1, false, 0.75, 3},
                    ConversionRow{"OtherTypeHalfDown", kOtherType, -5, 5, -1, false, 0.25, -3},
                    ConversionRow{"RealContinuous", kParamTypeReal, 0, 10, -1, false, 0.33, 3.3},
                    ConversionRow{"RealThreePositions", kParamTypeReal, 0, 10, 3, false, 0.3, 5},
                    ConversionRow{"RealReversed", kParamTypeReal, 0, 10, -1, true, 0.25, 7.5}),
    [](const testing::TestParamInfo<ConversionRow>& info) { return info.param.name; });

// Zoom 2 shows half of the range, and the offset shares out the hidden half: the window starts at
// offset * (1 - 1/2). Offset 0.5 therefore shows 0.25..0.75, 0 shows 0..0.5 and 1 shows 0.5..1.
TEST(ParamViewerConfigTest, ZoomWindowFollowsTheOffset)
{
    CParamInfo info(kParamTypeReal, 0, 1);
    CParamViewerConfig config(&info);
    config.SetZoom(2);
    const struct
    {
        double offset, atZero, atOne;
    } rows[] = {{0.5, 0.25, 0.75}, {0.0, 0.0, 0.5}, {1.0, 0.5, 1.0}};
    for (const auto& row : rows)
    {
        config.SetOffset(row.offset);
        EXPECT_DOUBLE_EQ(config.PositionToValue(0), row.atZero) << row.offset;
        EXPECT_DOUBLE_EQ(config.PositionToValue(1), row.atOne) << row.offset;
        EXPECT_DOUBLE_EQ(config.ValueToPosition(row.atZero, false), 0.0);
        EXPECT_DOUBLE_EQ(config.ValueToPosition(row.atOne, false), 1.0);
    }
    config.SetOffset(0.5);
    // Values outside the window get positions outside 0..1 unless clipping is asked for: (0 -
    // 0.25) / 0.5 = -0.5 and (1 - 0.25) / 0.5 = 1.5.
    EXPECT_DOUBLE_EQ(config.ValueToPosition(0.0, false), -0.5);
    EXPECT_DOUBLE_EQ(config.ValueToPosition(1.0, false), 1.5);
    EXPECT_EQ(config.ValueToPosition(0.0, true), 0.0);
    EXPECT_EQ(config.ValueToPosition(1.0, true), 1.0);
}

TEST(ParamViewerConfigTest, ClippedPositionOfANonNumberIsTheStart)
{
    CParamInfo info(kParamTypeReal, 0, 1);
    CParamViewerConfig config(&info);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Comparisons with a NaN are false, so an ordinary clamp would hand it through. The clipped
    // result must be a usable position all the same, while the unclipped one passes the NaN on.
    EXPECT_EQ(config.ValueToPosition(nan, true), 0.0);
    EXPECT_TRUE(std::isnan(config.ValueToPosition(nan, false)));
    config.SetZoom(2);
    // The NaN can also come in through the window instead of the value; the clipped position is 0
    // again.
    config.SetOffset(nan);
    EXPECT_EQ(config.ValueToPosition(0.5, true), 0.0);
}

TEST(ParamViewerConfigTest, ZoomBelowOneIsStoredAsOneButNotifies)
{
    CParamViewerConfig config;
    CCounter zoomChanged;
    config.GetZoomChangedEvent().AddListener(&zoomChanged);
    config.SetZoom(0.5);
    EXPECT_EQ(config.GetZoom(), 1.0);
    EXPECT_EQ(zoomChanged.count, 1);
    // Equal to the zoom already stored, so this call is silent. The earlier 0.5 did notify, and a
    // listener has to read GetZoom() to learn that 1.0 was kept.
    config.SetZoom(1.0);
    EXPECT_EQ(zoomChanged.count, 1);
    config.GetZoomChangedEvent().RemoveAllOf(&zoomChanged);
}

// A logarithmic scale over a range that holds 0, changes sign or is empty
// has no meaning. It maps linearly rather than sending every value to
// position 0 and every position to the value 0: every value keeps a position
// of its own and every position a finite value.
TEST(ParamViewerConfigTest, ALogScaleOverARangeItCannotMapIsLinear)
{
    // The expected positions are plain proportions: 60 / 100 = 0.6, (20 + 40) / 80 = 0.75, and for
    // the descending range (100 - 40) / 100 = 0.6. The empty range 5..5 puts its one value at 0.
    const struct
    {
        double min, max, value, position;
    } rows[] = {{0, 100, 60, 0.6}, {-40, 40, 20, 0.75}, {100, 0, 40, 0.6}, {5, 5, 5, 0.0}};
    for (const auto& row : rows)
    {
        CParamInfo info(kParamTypeReal, row.min, row.max);
        CParamViewerConfig config(&info);
        config.SetUseParameterCurve(false);
        config.SetLogScale(true);
        EXPECT_NEAR(config.ValueToPosition(row.value, false), row.position, 1e-12)
            << row.min << " " << row.max;
        // An empty range has no inverse to compare with, so a position in the middle must give the
        // single value instead of the result of a division by zero.
        if (row.min != row.max)
            EXPECT_NEAR(config.PositionToValue(row.position), row.value, 1e-9) << row.min << " " << row.max;
        else
            EXPECT_EQ(config.PositionToValue(0.5), row.min);
    }
}

// The logarithm is taken of the magnitudes: from -1000 to -10 they fall from 3 decades to 1, and
// -100 with its 2 lies halfway.
TEST(ParamViewerConfigTest, ALogScaleOverNegativeValuesMapsDecades)
{
    CParamInfo info(kParamTypeReal, -1000, -10);
    CParamViewerConfig config(&info);
    config.SetLogScale(true);
    EXPECT_NEAR(config.ValueToPosition(-100, false), 0.5, 1e-12);
    EXPECT_NEAR(config.PositionToValue(0.5), -100, 1e-9);
}

TEST(ParamViewerConfigTest, LogScaleMapsDecades)
{
    CParamInfo info(kParamTypeReal, 10, 1000);
    CParamViewerConfig config(&info);
    config.SetLogScale(true);
    // In decades 10, 100 and 1000 are 1, 2 and 3, so 100 is at 0.5; a linear scale would put it
    // near 0.09. The tolerance allows for rounding in the logarithms.
    EXPECT_NEAR(config.ValueToPosition(100, false), 0.5, 1e-12);
    EXPECT_NEAR(config.PositionToValue(0.5), 100, 1e-9);
}

TEST(ParamViewerConfigTest, PositionsZoomMultipliesTheCountAndSaturates)
{
    CParamInfo info(kParamTypeReal, 0, 1);
    CParamViewerConfig config(&info);
    config.SetPositionsCount(11);
    config.EnablePositionsZoom(true);
    // The zoomed count is (11 - 1) * factor + 1. Base 1 uses the whole part of the zoom, so 3.7
    // gives 31. Base 2 at zoom 9 gives a factor of 8 and 81 positions, or 41 when the maximum
    // holds it at 4; a maximum of -1 sets no cap. The last two rows exceed an int and stop at
    // kIntMax.
    const struct
    {
        double zoom;
        int base, maximum, zoomed;
    } rows[] = {{1, 1, -1, 11}, {3.7, 1, -1, 31},      {9, 2, -1, 81},
                {9, 2, 4, 41},  {1e9, 1, -1, kIntMax}, {1e300, 10, -1, kIntMax}};
    for (const auto& row : rows)
    {
        config.SetZoom(row.zoom);
        config.SetPositionsZoomBaseFactor(row.base);
        config.SetMaxPositionsZoom(row.maximum);
        EXPECT_EQ(config.GetZoomedPositionsCount(), row.zoomed) << row.zoom;
    }
    config.SetZoom(1e9);
    config.SetMaxPositionsZoom(-1);
    config.SetPositionsZoomBaseFactor(1);
    // The visible count must not be derived from the saturated one: 10 * 1e9 steps seen through a
    // window of 1 / 1e9 are 10 steps, or 11 positions, whereas kIntMax would leave about 3.
    EXPECT_NEAR(config.GetVisiblePositionsCount(), 11.0, 1e-6);
    const double p = config.ValueToPosition(0.5, true);
    EXPECT_GE(p, 0.0);
    EXPECT_LE(p, 1.0);
}

// The running total of changed is the thread to follow: 1 for the reversal, 2 for the offset, 3
// for the description and 4 for attaching it again. Repeated calls, and calls that set what a new
// config already has, add nothing.
TEST(ParamViewerConfigTest, NotificationsFollowEffectiveChangesOnly)
{
    CParamInfo info(kParamTypeReal, 0, 1);
    CParamViewerConfig config;
    CCounter changed, reverse, offset, described;
    config.GetChangedEvent().AddListener(&changed);
    config.GetReverseChangedEvent().AddListener(&reverse);
    config.GetOffsetChangedEvent().AddListener(&offset);
    config.GetParamInfoChangedEvent().AddListener(&described);
    config.SetReverse(true);
    config.SetReverse(true);
    config.SetOffset(0.2);
    config.SetOffset(0.2);
    config.SetLogScale(false);
    config.SetUseParameterCurve(true);
    config.EnablePositionsZoom(false);
    EXPECT_EQ(changed.count, 2);
    EXPECT_EQ(reverse.count, 1);
    EXPECT_EQ(offset.count, 1);
    config.SetParamInfo(&info);
    EXPECT_EQ(changed.count, 3);
    EXPECT_EQ(described.count, 1);
    // Dropping the description notifies nothing.
    config.SetParamInfo(nullptr);
    config.SetParamInfo(nullptr);
    EXPECT_EQ(described.count, 1);
    EXPECT_EQ(changed.count, 3);
    // The dropped description is no longer listened to, so its new range does not reach the
    // config.
    info.SetMax(2);
    EXPECT_EQ(changed.count, 3);
    config.SetParamInfo(&info);
    // Clears the description silently; the fourth notification comes from the SetParamInfo() call
    // before it.
    config.Disconnect();
    EXPECT_EQ(config.GetParamInfo(), nullptr);
    EXPECT_EQ(changed.count, 4);
}

TEST(ParamViewerConfigTest, ReversedBoundsStayAtTheEndsOfTheTravel)
{
    CParamInfo info(kParamTypeReal, 0, 10, 2.5);
    CParamViewerConfig config(&info);
    config.SetReverse(true);
    // These are the ends of the travel, not the positions of the minimum and maximum values, so
    // reversal leaves them at 0 and 1. The default does move: 2.5 in 0..10 is 0.25, mirrored to
    // 0.75.
    EXPECT_DOUBLE_EQ(config.GetMinPosition(true), 0.0);
    EXPECT_DOUBLE_EQ(config.GetMaxPosition(true), 1.0);
    EXPECT_DOUBLE_EQ(config.PositionToValue(0.0), 10.0);
    EXPECT_DOUBLE_EQ(config.GetDefaultPosition(true), 0.75);
}

TEST(ParamViewerConfigTest, DescriptionOutlivedByConfigIsDroppedOnDisconnect)
{
    auto info = std::make_unique<CParamInfo>(kParamTypeReal, 0, 1);
    CParamViewerConfig config(info.get());
    // Must come while the description is still alive, as the config holds a bare pointer to it.
    // Afterwards the config can still be used and answers as one without a description.
    config.Disconnect();
    info.reset();
    config.SetZoom(2);
    EXPECT_EQ(config.PositionToValue(0.5), 0.0);
}
} // namespace
} // namespace Orvik::DataModel::Controls::Testing
