/*
 * Checks the rounding of values by parameter type and the linear mapping between a value range and
 * positions, where the minimum lies at 0 and the maximum at 1. The mapper tests show the same
 * rounding at work in both directions: before a value becomes a position and after a position
 * becomes a value. Neither direction clamps, and ranges that are empty or NaN have results of
 * their own.
 */
#include "datamodel/objects/CLinearPositionMapper.h"
#include "datamodel/objects/ParamValueType.h"
#include "datamodel/tests/QuietNaN.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using namespace Orvik::DataModel::Objects;

struct RoundCase
{
    int type;
    double min;
    double max;
    double value;
    double expected;
};

TEST(RoundValueByType, QuantisesByValueTypeWithoutClamping)
{
    // Boolean and trigger values take the maximum only when above the middle of the range: for -1
    // to 3 the middle is 1, so 1 gives -1 and 1.01 gives 3. Integer halves go away from zero. The
    // value just below 0.5 would come out as 1 if 0.5 were added before a floor, because that sum
    // rounds to 1.0. Types 7 and -1 leave the value as it is.
    const RoundCase cases[] = {
        {kParamTypeBoolean, 0, 1, 0.5, 0},
        {kParamTypeBoolean, 0, 1, 0.5000001, 1},
        {kParamTypeBoolean, 0, 1, -7, 0},
        {kParamTypeBoolean, 0, 1, 7, 1},
        {kParamTypeBoolean, 0, 1, kNaN, 0},
        {kParamTypeTrigger, -1, 3, 1, -1},
        {kParamTypeTrigger, -1, 3, 1.01, 3},
        {kParamTypeInteger, 0, 10, 2.5, 3},
        {kParamTypeInteger, 0, 10, -2.5, -3},
        {kParamTypeInteger, 0, 10, 1.49, 1},
        {kParamTypeInteger, 0, 10, 0.49999999999999994, 0},
        {kParamTypeInteger, 0, 10, 12.7, 13},
        {kParamTypeInteger, 0, 10, 1e300, 1e300},
        {kParamTypeReal, 0, 10, 12.345, 12.345},
        {7, 0, 10, 2.5, 2.5},
        {-1, 0, 10, 2.5, 2.5},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(RoundValueByType(c.value, c.min, c.max, c.type), c.expected)
            << "type " << c.type << ", value " << c.value;
    }
}

TEST(RoundValueByType, IntegerKeepsZeroSignAndNaN)
{
    const double negativeZero = RoundValueByType(-0.4, 0, 10, kParamTypeInteger);
    EXPECT_EQ(negativeZero, 0.0);
    // The sign needs its own check, since -0.0 and 0.0 compare equal.
    EXPECT_TRUE(std::signbit(negativeZero));
    EXPECT_FALSE(std::signbit(RoundValueByType(0.0, -5, 5, kParamTypeInteger)));
    EXPECT_TRUE(std::isnan(RoundValueByType(kNaN, 0, 10, kParamTypeInteger)));
}

// Serves both directions; each test feeds in one of the last two fields and expects the other.
struct MapperCase
{
    int type;
    double min;
    double max;
    double value;
    double position;
};

TEST(LinearPositionMapper, MapsValuesToPositions)
{
    // The integer 4.6 is rounded to 5 before the division, giving 0.5. An empty range is divided
    // by as if it were 1, so with both limits at 3 the value 4 lies at position 1.
    const MapperCase cases[] = {
        {kParamTypeReal, 0, 10, 5, 0.5},   {kParamTypeReal, 0, 10, 12, 1.2},
        {kParamTypeReal, -24, 24, 0, 0.5}, {kParamTypeInteger, 0, 10, 4.6, 0.5},
        {kParamTypeBoolean, 0, 1, 0.3, 0}, {kParamTypeBoolean, 0, 1, 0.7, 1},
        {kParamTypeReal, 3, 3, 3, 0},      {kParamTypeReal, 3, 3, 4, 1},
    };
    for (const auto& c : cases)
    {
        const CLinearPositionMapper mapper(c.type, c.min, c.max);
        EXPECT_DOUBLE_EQ(mapper.ValueToPosition(c.value), c.position)
            << "type " << c.type << " [" << c.min << ", " << c.max << "] value " << c.value;
    }
}

TEST(LinearPositionMapper, MapsPositionsToValues)
{
    // Integer position 0.44 gives 4.4 and then 4, while 0.46 gives 4.6 and then 5. In an empty
    // range each position tested leads back to the single value 3, so the substitute width of 1
    // does not apply in this direction.
    const MapperCase cases[] = {
        {kParamTypeReal, 0, 10, -5, -0.5},   {kParamTypeReal, -24, 24, -12, 0.25},
        {kParamTypeInteger, 0, 10, 4, 0.44}, {kParamTypeInteger, 0, 10, 5, 0.46},
        {kParamTypeBoolean, 0, 1, 0, 0.5},   {kParamTypeBoolean, 0, 1, 1, 0.51},
        {kParamTypeReal, 3, 3, 3, 0},        {kParamTypeReal, 3, 3, 3, 0.7},
        {kParamTypeReal, 3, 3, 3, 5},
    };
    for (const auto& c : cases)
    {
        const CLinearPositionMapper mapper(c.type, c.min, c.max);
        EXPECT_DOUBLE_EQ(mapper.PositionToValue(c.position), c.value)
            << "type " << c.type << " [" << c.min << ", " << c.max << "] position " << c.position;
    }
}

TEST(LinearPositionMapper, NaNRangeCountsAsOne)
{
    const CLinearPositionMapper mapper(kParamTypeReal, 0, kNaN);
    EXPECT_EQ(mapper.ValueToPosition(0.25), 0.25);
}

TEST(LinearPositionMapper, SettersRecomputeTheRange)
{
    CLinearPositionMapper mapper(kParamTypeReal, 0, 10);
    mapper.SetMax(20);
    EXPECT_DOUBLE_EQ(mapper.ValueToPosition(5), 0.25);
    // Minimum and maximum now meet at 20, so the range must become empty through a setter too: 21
    // lies 1 above the minimum and maps to 1.
    mapper.SetMin(20);
    EXPECT_EQ(mapper.ValueToPosition(21), 1.0);
    EXPECT_EQ(mapper.PositionToValue(0.5), 20.0);
    // The range is 10 to 20 again, so 0.44 gives 14.4, which the integer type rounds to 14.
    mapper.SetMin(10);
    mapper.SetType(kParamTypeInteger);
    EXPECT_DOUBLE_EQ(mapper.PositionToValue(0.44), 14.0);
}

TEST(LinearPositionMapper, CloneKeepsAllSettings)
{
    CLinearPositionMapper mapper(kParamTypeInteger, 0, 5);
    // The maximum differs from the one passed to the constructor, so a clone built from the old
    // limit would show: 0.46 of 5 rounds to 2, but 0.46 of 10 rounds to 5. The later change to 100
    // must not reach the clone.
    mapper.SetMax(10);
    std::unique_ptr<IParamPositionMapper> clone(mapper.Clone());
    mapper.SetMax(100);
    EXPECT_DOUBLE_EQ(clone->PositionToValue(0.46), 5.0);
    EXPECT_DOUBLE_EQ(clone->ValueToPosition(4.6), 0.5);
}
} // namespace
