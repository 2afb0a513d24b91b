/*
 * Checks the generator draw by draw against std::mt19937 given the same seed. The seeding tests
 * compare raw 32-bit draws, and the range tests repeat the scaling formula on the reference draws
 * and require exactly equal results. Both generators must advance in step, one reference draw for
 * each value taken.
 */
#include "foundation/core/CMersenneTwister.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <random>

namespace
{
using Orvik::Core::CMersenneTwister;

// More than two regenerations of the 624-word state.
constexpr int kDraws = 1500;

TEST(MersenneTwisterSeeding, TimeSeedIsTakenModuloTwoToThe32MinusOne)
{
    struct Case
    {
        std::int64_t seconds;
        std::uint32_t seed;
    };
    // The last three cases wrap: 4294967295 gives 0 and 4294967296 gives 1. As 2^32 leaves a
    // remainder of 1, 2^40 leaves 256, and adding 5 gives 261.
    const Case cases[] = {
        {0, 0u},          {1700000000, 1700000000u}, {4294967294, 4294967294u},
        {4294967295, 0u}, {4294967296, 1u},          {(std::int64_t{1} << 40) + 5, 261u},
    };
    for (const auto& c : cases)
    {
        CMersenneTwister generator(CMersenneTwister::Unseeded{});
        generator.SeedFromTime(c.seconds);
        std::mt19937 reference(c.seed);
        for (int i = 0; i < kDraws; ++i)
        {
            ASSERT_EQ(generator.NextUInt32(), reference()) << "time " << c.seconds << ", draw " << i;
        }
    }
}

TEST(MersenneTwisterSeeding, UnseededGeneratorDrawsTheReferenceSequence)
{
    CMersenneTwister generator(CMersenneTwister::Unseeded{});
    // 5489 is the default seed of std::mt19937.
    std::mt19937 reference(5489u);
    for (int i = 0; i < 9999; ++i)
    {
        ASSERT_EQ(generator.NextUInt32(), reference()) << "draw " << i;
    }
    // The 10000th draw of the reference seed is a published check value.
    EXPECT_EQ(generator.NextUInt32(), 4123659995u);
}

TEST(MersenneTwisterSeeding, GeneratorsMadeWithinOneSecondAgree)
{
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        // Equal clock readings on both sides mean that both generators were built within that
        // second, so the seed is known. If the second changed in between, the attempt is repeated.
        const std::time_t before = std::time(nullptr);
        CMersenneTwister first;
        CMersenneTwister second;
        const std::time_t after = std::time(nullptr);
        if (before != after)
        {
            continue;
        }
        // The remainder is taken in 64 bits before narrowing, as in the time seeding above.
        std::mt19937 reference(static_cast<std::uint32_t>(static_cast<std::int64_t>(before) % 4294967295));
        for (int i = 0; i < kDraws; ++i)
        {
            const std::uint32_t expected = reference();
            ASSERT_EQ(first.NextUInt32(), expected);
            ASSERT_EQ(second.NextUInt32(), expected);
        }
        return;
    }
    FAIL() << "the clock moved during every attempt";
}

TEST(MersenneTwisterRanges, RandomDoubleScalesByOneOverTwoToThe32MinusOne)
{
    CMersenneTwister generator(CMersenneTwister::Unseeded{});
    generator.SeedFromTime(1234567);
    std::mt19937 reference(1234567u);
    for (int i = 0; i < kDraws; ++i)
    {
        const double a = i % 2 == 0 ? 0.0 : -24.0;
        const double b = i % 2 == 0 ? 1.0 : 24.0;
        // The order of operations matters because the comparison is exact: regrouping the factors
        // could change the last bit.
        const double expected = static_cast<double>(reference()) * (1.0 / 4294967295.0) * (b - a) + a;
        const double value = generator.RandomDouble(a, b);
        ASSERT_EQ(value, expected);
        ASSERT_GE(value, a);
        ASSERT_LE(value, b);
    }
    // The largest draw gives the upper bound itself.
    EXPECT_EQ(4294967295.0 * (1.0 / 4294967295.0), 1.0);
}

TEST(MersenneTwisterRanges, RandomFloatScalesByTwoToTheMinus32InSinglePrecision)
{
    CMersenneTwister generator(CMersenneTwister::Unseeded{});
    generator.SeedFromTime(98765);
    std::mt19937 reference(98765u);
    for (int i = 0; i < kDraws; ++i)
    {
        const float a = i % 2 == 0 ? 0.0f : -3.0f;
        const float b = i % 2 == 0 ? 1.0f : 5.0f;
        const float expected = static_cast<float>(reference()) * (1.0f / 4294967296.0f) * (b - a) + a;
        const float value = generator.RandomFloat(a, b);
        ASSERT_EQ(value, expected);
        ASSERT_GE(value, a);
        // The upper bound can be reached: a draw of 4294967295 rounds to 4294967296 as a float, so
        // the factor becomes exactly 1.
        ASSERT_LE(value, b);
    }
}
} // namespace
