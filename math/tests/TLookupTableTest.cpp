/*
 * Checks lookup tables that sample a function at even steps between a minimum and a maximum and
 * then read it by nearest sample, line or constrained spline. The typed tests put the three kinds,
 * in float and double, through the same checks of accuracy, clamping, degenerate ranges and
 * copying; the later ones pin exact results of one kind on small data. Evaluate turns an input
 * into a sample position with a scale derived from count, minimum and maximum, so a table filled
 * by hand needs all three set first. Guard entries beyond the samples let the interpolators read
 * neighbours at the ends.
 */
#include "math/TLookupTable.h"
#include "math/TConstrainedSplineInterpolator.h"
#include "math/TLinearInterpolator.h"
#include "math/TNearestInterpolator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace
{
using Orvik::Core::TConstrainedSplineInterpolator;
using Orvik::Core::TLinearInterpolator;
using Orvik::Core::TLookupTable;
using Orvik::Core::TNearestInterpolator;

template <class T> using CNearest = TLookupTable<T, TNearestInterpolator<T, T>>;
template <class T> using CLinear = TLookupTable<T, TLinearInterpolator<T, T>>;
template <class T> using CSpline = TLookupTable<T, TConstrainedSplineInterpolator<T, T>>;

template <class T> T Cosine(T x)
{
    return std::cos(x);
}

template <class T> T Ramp(T x)
{
    return T(2) * x + T(1);
}

// Each table type with the largest error it may make on cos over [0, pi]
// sampled at 65 points: half a step times the largest slope for the nearest
// sample, an eighth of a squared step times the largest curvature for the
// line, and less than that for the spline (whose end slopes are 0, as those
// of cos are); plus the rounding of T.
template <class LT> struct CTableCase;
template <class T> struct CTableCase<CNearest<T>>
{
    // The step is pi / 64, about 0.0491, so this bound is about 0.0245. The bound for the line and
    // the spline comes to only about 0.0003, which a table that fell back to nearest reads would
    // break.
    static constexpr double kCosineError = std::numbers::pi / 64 / 2 + 1e-5;
};
template <class T> struct CTableCase<CLinear<T>>
{
    static constexpr double kCosineError = (std::numbers::pi / 64) * (std::numbers::pi / 64) / 8 + 1e-5;
};
template <class T> struct CTableCase<CSpline<T>>
{
    static constexpr double kCosineError = (std::numbers::pi / 64) * (std::numbers::pi / 64) / 8 + 1e-5;
};

template <class LT> class LookupTableEveryType : public ::testing::Test
{
};
using TableTypes = ::testing::Types<CNearest<float>, CLinear<float>, CSpline<float>, CNearest<double>,
                                    CLinear<double>, CSpline<double>>;
TYPED_TEST_SUITE(LookupTableEveryType, TableTypes);

TYPED_TEST(LookupTableEveryType, FollowsAnAnalyticFunction)
{
    using T = typename TypeParam::ValueType;
    const TypeParam table(65, &Cosine<T>, T(0), static_cast<T>(std::numbers::pi));
    // The fixed seed repeats the same positions on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> position(0.0, std::numbers::pi);
    for (int i = 0; i < 1000; ++i)
    {
        // Narrowing to T comes before both the read and the reference, so rounding the position
        // does not count as an error of the table.
        const T x = static_cast<T>(position(random));
        EXPECT_NEAR(table.Evaluate(x), std::cos(x), CTableCase<TypeParam>::kCosineError) << x;
    }
    // On a sample there is nothing to interpolate, so the three kinds share one much tighter
    // bound, which leaves room for rounding only.
    for (int k = 0; k < 65; ++k)
    {
        const T x = static_cast<T>(k * std::numbers::pi / 64);
        EXPECT_NEAR(table.Evaluate(x), std::cos(x), 1e-6) << "sample " << k;
    }
}

TYPED_TEST(LookupTableEveryType, ClampsInputsOutsideTheRange)
{
    using T = typename TypeParam::ValueType;
    const TypeParam table(5, &Ramp<T>, T(0), T(1));
    const T first = Ramp<T>(0);
    const T last = Ramp<T>(1);
    // NaN compares false with everything, so the clamp has to send it to the first sample
    // deliberately instead of letting it become an index.
    EXPECT_EQ(table.Evaluate(std::numeric_limits<T>::quiet_NaN()), first);
    EXPECT_EQ(table.Evaluate(-std::numeric_limits<T>::infinity()), first);
    EXPECT_EQ(table.Evaluate(std::numeric_limits<T>::infinity()), last);
    EXPECT_EQ(table.Evaluate(T(-3)), first);
    EXPECT_EQ(table.Evaluate(T(7)), last);
    // The maximum itself lands on position 4, the last of five samples. An interpolator that also
    // reads the next entry depends on a guard here.
    EXPECT_EQ(table.Evaluate(T(1)), last);
}

TYPED_TEST(LookupTableEveryType, DegenerateTablesReadTheirFirstSample)
{
    using T = typename TypeParam::ValueType;
    // Equal ends leave a range of zero, which cannot be divided by; the table then reads Ramp(2) =
    // 5 for any of the inputs below. A single sample, a null function and a default-constructed
    // table must likewise give a constant, the last two zero.
    const TypeParam flat(4, &Ramp<T>, T(2), T(2));
    const TypeParam single(1, &Ramp<T>, T(0), T(1));
    const TypeParam zeros(6, nullptr, T(-1), T(1));
    const TypeParam empty;
    for (const T x : {T(-5), T(0), T(0.3), T(1), T(2), T(9)})
    {
        EXPECT_EQ(flat.Evaluate(x), Ramp<T>(2)) << x;
        EXPECT_EQ(single.Evaluate(x), Ramp<T>(0)) << x;
        EXPECT_EQ(zeros.Evaluate(x), T(0)) << x;
        EXPECT_EQ(empty.Evaluate(x), T(0)) << x;
    }
    EXPECT_EQ(single.GetScale(), T(0));
}

TYPED_TEST(LookupTableEveryType, KeepsGuardsWhenSamplesAreWrittenOneByOne)
{
    using T = typename TypeParam::ValueType;
    TypeParam table;
    table.SetCount(4);
    table.SetMin(T(0));
    table.SetMax(T(3));
    for (int k = 0; k < 4; ++k)
    {
        table.SetValue(k, T(10 + k));
    }
    // Indices 4 and -1 lie just outside the four samples, where some tables keep guards. Such
    // writes must be ignored: the count stays 4 and the samples read back unchanged.
    table.SetValue(4, T(99));
    table.SetValue(-1, T(99));
    EXPECT_EQ(table.GetCount(), 4);
    EXPECT_EQ(table.Evaluate(T(0)), T(10));
    EXPECT_EQ(table.Evaluate(T(3)), T(13));
    EXPECT_EQ(table.Evaluate(T(1)), T(11));
}

TYPED_TEST(LookupTableEveryType, CopiesDeeply)
{
    using T = typename TypeParam::ValueType;
    TypeParam source(3, &Ramp<T>, T(0), T(1));
    const TypeParam copy(source);
    // Both the sample storage and the range of the source change after the copy. A shared buffer
    // would show 50 at 0, and a shared range would move the last sample away from 1.
    source.SetValue(0, T(50));
    source.SetMax(T(4));
    EXPECT_EQ(copy.Evaluate(T(0)), Ramp<T>(0));
    EXPECT_EQ(copy.Evaluate(T(1)), Ramp<T>(1));
    EXPECT_EQ(copy.GetMax(), T(1));
}

TEST(NearestLookupTable, ReadsTheUpperSampleHalfWay)
{
    const double samples[] = {0, 1, 2, 3, 4};
    CNearest<double> table;
    table.SetValues(samples, 5);
    table.SetMin(0);
    table.SetMax(4);
    // Five samples over 0 to 4 give a scale of 1, so the input is the position itself. The tie at
    // 2.5 goes up to sample 3, while 2.49 goes down to 2.
    EXPECT_EQ(table.Evaluate(2.5), 3.0);
    EXPECT_EQ(table.Evaluate(2.49), 2.0);
}

TEST(LinearLookupTable, ReadsTheLastSampleAtMaxAndMeansHalfWay)
{
    const float samples[] = {1, 3, 2, 8, 5};
    CLinear<float> table;
    table.SetValues(samples, 5);
    table.SetMin(0);
    table.SetMax(1);
    EXPECT_EQ(table.Evaluate(1.0f), 5.0f);
    // The scale is 4, so 0.125 becomes position 0.5, the mean of 1 and 3, and 0.625 becomes 2.5,
    // the mean of 2 and 8. These values are exact in float, hence the comparison without a
    // tolerance.
    EXPECT_EQ(table.Evaluate(0.125f), 2.0f);
    EXPECT_EQ(table.Evaluate(0.625f), 5.0f);
}

TEST(SplineLookupTable, IsTheSmoothStepBetweenFlatNeighbours)
{
    const double samples[] = {0, 0, 1, 1};
    CSpline<double> table;
    table.SetValues(samples, 4);
    table.SetMin(0);
    table.SetMax(3);
    for (int i = 0; i <= 20; ++i)
    {
        const double t = i / 20.0;
        // Samples 1 and 2 each have a flat segment on their outer side, which forces slope 0 at
        // both. The cubic between them is then 3t^2 - 2t^3, for example 0.5 at t = 0.5.
        EXPECT_NEAR(table.Evaluate(1 + t), 3 * t * t - 2 * t * t * t, 1e-15) << t;
    }
}

TEST(SplineLookupTable, HasZeroSlopeAtALocalExtremum)
{
    const float samples[] = {0, 1, 0};
    CSpline<float> table;
    table.SetValues(samples, 3);
    table.SetMin(0);
    table.SetMax(2);
    for (int i = 0; i <= 200; ++i)
    {
        EXPECT_LE(table.Evaluate(i / 100.0f), 1.0f);
    }
    // A straight line would read 0.99 here and miss the tolerance; with slope 0 at the peak the
    // spline is already at about 0.9997.
    EXPECT_NEAR(table.Evaluate(0.99f), 1.0f, 1e-3f);
    EXPECT_NEAR(table.Evaluate(1.01f), 1.0f, 1e-3f);
}

TEST(SplineLookupTable, DoesNotOvershootMonotoneData)
{
    std::mt19937 random(11);
    std::exponential_distribution<double> rise(1.0);
    std::bernoulli_distribution flat(0.2);
    std::vector<double> samples(200);
    double value = 0;
    for (double& sample : samples)
    {
        // Exponential steps are not negative, so the samples never fall, and about one step in
        // five is zero to include plateaus.
        value += flat(random) ? 0.0 : rise(random);
        sample = value;
    }
    CSpline<double> table;
    table.SetValues(samples.data(), 200);
    table.SetMin(0);
    table.SetMax(199);
    double previous = samples[0];
    for (int i = 0; i <= 199 * 16; ++i)
    {
        const double x = i / 16.0;
        // At x = 199 the segment index would be 199 and samples[k + 1] would run past the end, so
        // the last segment also serves its upper end.
        const int k = std::min(static_cast<int>(x), 198);
        const double y = table.Evaluate(x);
        EXPECT_GE(y, previous - 1e-12) << x;
        EXPECT_GE(y, samples[k] - 1e-12) << x;
        EXPECT_LE(y, samples[k + 1] + 1e-12) << x;
        previous = y;
    }
}

TEST(SplineLookupTable, RepeatsTheEndSamplesInItsGuards)
{
    const double samples[] = {4, 5, 6};
    CSpline<double> table;
    table.SetValues(samples, 3);
    // GetSamples points at the first sample, with one guard before it. Six entries are therefore
    // one guard, three samples and two guards.
    const double* entries = table.GetSamples() - 1;
    EXPECT_EQ(std::vector<double>(entries, entries + 6), (std::vector<double>{4, 4, 5, 6, 6, 6}));
}

// Recorded is a plain function with no state of its own, so its arguments are logged here; the
// test clears the log before building each table.
std::vector<double> g_calls;

double Recorded(double x)
{
    g_calls.push_back(x);
    return x;
}

TEST(LookupTableFill, CallsTheFunctionInEntryOrder)
{
    g_calls.clear();
    const CSpline<double> spline(3, &Recorded, 0, 1);
    // The guards are filled by calling the function again at the clamped ends: one before and two
    // after for the spline, one after for the line, none for the nearest sample.
    EXPECT_EQ(g_calls, (std::vector<double>{0, 0, 0.5, 1, 1, 1}));
    g_calls.clear();
    const CLinear<double> linear(3, &Recorded, 0, 1);
    EXPECT_EQ(g_calls, (std::vector<double>{0, 0.5, 1, 1}));
    g_calls.clear();
    const CNearest<double> nearest(3, &Recorded, 0, 1);
    EXPECT_EQ(g_calls, (std::vector<double>{0, 0.5, 1}));
}

TEST(LookupTableCount, ChangesAtOnceAndRecomputesTheScale)
{
    CLinear<double> table(5, nullptr, 0, 2);
    // The scale is (count - 1) / (max - min): 4 / 2 = 2, then 8 / 2 = 4 with nine samples, then 8
    // / 1 = 8 once the minimum is 1. Each setter must refresh it.
    EXPECT_EQ(table.GetScale(), 2.0);
    table.SetCount(9);
    EXPECT_EQ(table.GetCount(), 9);
    EXPECT_EQ(table.GetScale(), 4.0);
    table.SetMin(1);
    EXPECT_EQ(table.GetScale(), 8.0);
}
} // namespace
