/*
 * Checks the gain laws of the spread, pan and level filters by running short blocks and comparing
 * the samples with values worked out by hand. Settled values go through RunStereo, which sets the
 * filter up, applies one value to parameter 0 and processes a single block. Ramps and calls made
 * before setup are driven step by step in their own tests. There the snapshot object is made after
 * setup, and Commit follows the block that used the ramp.
 */
#include "filters/CLevel.h"
#include "filters/CSimplePan.h"
#include "filters/CStereoSpread.h"
#include "filters/tests/SlotFilterHarness.h"

#include "dsp/SlopeLimits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

namespace
{
using namespace Orvik::Audio::DSP;
using namespace Orvik::Audio::DSP::Testing;
using Orvik::Audio::DSP::Filters::CLevel;
using Orvik::Audio::DSP::Filters::CSimplePan;
using Orvik::Audio::DSP::Filters::CStereoSpread;

// Runs one block of a stereo pair through the filter at the parameter value.
std::pair<std::vector<float>, std::vector<float>> RunStereo(IFilter& filter, double value,
                                                            std::vector<float> left, std::vector<float> right)
{
    // Setup has to come first, because CSimplePan ignores values that arrive before it.
    SetUpFilter(filter, 48000.0);
    CParamSnapshots snapshots(filter);
    snapshots.Apply({{0, value}});
    // The length is read before the vectors are moved from.
    const int n = static_cast<int>(left.size());
    CStreamBuffers inputs({std::move(left), std::move(right)});
    // The filler 9 makes any sample the filter fails to write stand out.
    CStreamBuffers outputs(2, n, 9.0f);
    filter.Process(BlockContext(inputs, outputs, n));
    return {outputs.Samples(0), outputs.Samples(1)};
}

TEST(SlotShapers, NeutralSettingsCopyBitExactly)
{
    const std::function<IFilter*()> makers[] = {
        [] { return new CStereoSpread(); }, [] { return new CSimplePan(); }, [] { return new CLevel(2); }};
    // Negative zero and denormals show whether samples are really copied: adding a positive zero
    // or flushing denormals would change their bits.
    const float denormal = std::numeric_limits<float>::denorm_min();
    for (const auto& make : makers)
    {
        std::unique_ptr<IFilter> filter(make());
        const double neutral = filter->GetInputParamsInfo().GetAt(0)->GetDefaultValue();
        const auto [left, right] =
            RunStereo(*filter, neutral, {0.25f, -0.0f, denormal, -3.5f}, {1e-30f, 0.75f, -denormal, 2.0f});
        // Compares the bytes of four floats, since == would accept 0.0 for -0.0.
        EXPECT_EQ(std::memcmp(left.data(), std::vector<float>{0.25f, -0.0f, denormal, -3.5f}.data(), 16), 0)
            << filter->GetProductInfo().GetName();
        EXPECT_EQ(std::memcmp(right.data(), std::vector<float>{1e-30f, 0.75f, -denormal, 2.0f}.data(), 16), 0)
            << filter->GetProductInfo().GetName();
    }
}

TEST(SimplePan, PanLawKeepsTheLouderSideAtUnity)
{
    // The side panned towards stays at 1 and the other gets (100 - |pan|) / (100 + |pan|): 50 /
    // 150 = 1/3 at 50, and 0.8 / 1.2 at 20.
    const struct
    {
        double pan;
        double left;
        double right;
    } cases[] = {{100.0, 0.0, 1.0},
                 {-100.0, 1.0, 0.0},
                 {-50.0, 1.0, 1.0 / 3.0},
                 {50.0, 1.0 / 3.0, 1.0},
                 {20.0, 0.8 / 1.2, 1.0}};
    for (const auto& c : cases)
    {
        CSimplePan pan;
        const auto [left, right] = RunStereo(pan, c.pan, {1.0f, 0.5f}, {1.0f, 0.5f});
        EXPECT_NEAR(left[0], c.left, 1e-6) << c.pan;
        EXPECT_NEAR(right[0], c.right, 1e-6) << c.pan;
        EXPECT_NEAR(left[1], 0.5 * c.left, 1e-6) << c.pan;
        // At full right the left gain is only nearly zero, and it must not fall below zero and
        // flip the sign.
        EXPECT_FALSE(std::signbit(left[0])) << c.pan;
    }
}

TEST(SimplePan, OneOutputPassesAndValuesBeforeSetupAreIgnored)
{
    CSimplePan pan;
    CFilterProperties properties;
    properties.InitFromDefaults(pan);
    properties.GetParamsValues().SetAt(0, 100.0);
    pan.SetInputProperties(properties);
    // The value sent before setup has been ignored, so the gain is still that of the centre.
    EXPECT_EQ(pan.GetLeftGain(), 1.0f);

    SetUpFilter(pan, 48000.0, 1, 1);
    pan.SetInputProperties(properties);
    // 100 times the single-precision 0.01 lies just below 1.
    EXPECT_NEAR(pan.GetLeftGain(), 0.0f, 2e-8f);
    CStreamBuffers inputs({{0.25f, -0.5f}});
    CStreamBuffers outputs(1, 2);
    pan.Process(BlockContext(inputs, outputs, 2));
    // With a single channel the samples pass unchanged, although the left gain is now almost 0.
    EXPECT_EQ(outputs.Samples(0), inputs.Samples(0));
}

TEST(StereoSpread, SpreadMatrix)
{
    const double third = 2.0 / 3.0;
    // With k = (100 - spread) / 100, each output is (own + k * other) / (1 + k). At 50, k is 0.5
    // and the left output is (1 + 0.125) * 2/3 = 0.75; at 0 both outputs are the mean, 0.625.
    const struct
    {
        double spread;
        double left;
        double right;
    } cases[] = {{100.0, 1.0, 0.25},
                 {0.0, 0.625, 0.625},
                 {50.0, (1.0 + 0.5 * 0.25) * third, (0.25 + 0.5 * 1.0) * third}};
    for (const auto& c : cases)
    {
        CStereoSpread spread;
        const auto [left, right] = RunStereo(spread, c.spread, {1.0f}, {0.25f});
        EXPECT_NEAR(left[0], c.left, 1e-7) << c.spread;
        EXPECT_NEAR(right[0], c.right, 1e-7) << c.spread;
    }
}

TEST(StereoSpread, RampLandsOnTheTargetAndValuesCountBeforeSetup)
{
    CStereoSpread spread;
    CFilterProperties properties;
    properties.InitFromDefaults(spread);
    properties.GetParamsValues().SetAt(0, 0.0);
    spread.SetInputProperties(properties);
    // The coefficient is the distance from 100 times the single-precision 0.01, so it is not
    // exactly -1. Unlike the pan, this filter takes values before setup.
    EXPECT_EQ(spread.GetSpreadCoefficient(), -100.0 * static_cast<double>(0.01f));

    SetUpFilter(spread, 48000.0);
    CParamSnapshots snapshots(spread);
    CStreamBuffers inputs({std::vector<float>(64, 1.0f), std::vector<float>(64, 0.0f)});
    CStreamBuffers outputs(2, 64);
    ProcessContext context = BlockContext(inputs, outputs, 64);
    context.variations = snapshots.Ramp({{0, 0.0}}, 64);
    spread.Process(context);
    snapshots.Commit();
    EXPECT_EQ(outputs.Samples(0)[0], 1.0f);
    EXPECT_EQ(outputs.Samples(1)[0], 0.0f);
    // The target is 0.5, an equal mix of 1 and 0, but the last sample of the block is still one
    // step short of it.
    EXPECT_GT(outputs.Samples(1)[63], 0.49f);
    EXPECT_EQ(spread.GetSpreadCoefficient(), -100.0 * static_cast<double>(0.01f));
}

TEST(Level, SquaredTaper)
{
    // The gain is (level / 100) squared, so 50 gives 0.25 and 10 gives 0.01.
    const struct
    {
        double level;
        float gain;
    } cases[] = {{50.0, 0.25f}, {0.0, 0.0f}, {10.0, 0.01f}};
    for (const auto& c : cases)
    {
        CLevel level(2);
        const auto [left, right] = RunStereo(level, c.level, {1.0f, -2.0f}, {0.5f, 4.0f});
        EXPECT_FLOAT_EQ(left[0], c.gain) << c.level;
        EXPECT_FLOAT_EQ(right[1], 4.0f * c.gain) << c.level;
        // Multiplying -2 by a gain of 0 would give -0.0; silence must come out as positive zero.
        EXPECT_FALSE(std::signbit(left[1]) && c.gain == 0.0f) << c.level;
    }
}

TEST(Level, RampFromFullToSilenceFollowsTheSquareAndEndsAtZero)
{
    constexpr int n = 128;
    CLevel level(1);
    SetUpFilter(level, 48000.0);
    CParamSnapshots snapshots(level);
    CStreamBuffers inputs(1, n, 1.0f);
    CStreamBuffers outputs(1, n);
    ProcessContext context = BlockContext(inputs, outputs, n);
    context.variations = snapshots.Ramp({{0, 0.0}}, n);
    level.Process(context);
    snapshots.Commit();
    for (int s = 0; s < n; ++s)
    {
        // The level falls linearly and is squared at each sample: 0.25 at s = 64, and still
        // (1/128)² at the last sample.
        const double expected = (1.0 - static_cast<double>(s) / n) * (1.0 - static_cast<double>(s) / n);
        ASSERT_NEAR(outputs.Samples(0)[s], expected, 1e-6) << s;
    }
    // Zero is reached only after the block's last sample, and the next block, which has no ramp,
    // must hold it.
    EXPECT_EQ(level.GetGain(), 0.0);
    CStreamBuffers after(1, 4, 9.0f);
    level.Process(BlockContext(inputs, after, 4));
    EXPECT_EQ(after.Samples(0), std::vector<float>(4, 0.0f));
}

TEST(Level, SlopeIsLimitedTo1250PercentPerSecond)
{
    CLevel level(2);
    CDynamicParamsValues rise;
    CDynamicParamsValues fall;
    FillSlopeLimits(level, 48000.0, rise, fall);
    ASSERT_EQ(rise.GetCount(), 1);
    // Limits are per sample and positive in both directions. At 1250 percent per second the full
    // range takes 0.08 s, or 3840 samples at 48 kHz.
    EXPECT_DOUBLE_EQ(rise.GetAt(0), 1250.0 / 48000.0);
    EXPECT_DOUBLE_EQ(fall.GetAt(0), 1250.0 / 48000.0);

    std::unique_ptr<IFilter> clone(level.Clone());
    EXPECT_STREQ(clone->GetProductInfo().GetName(), "Level");
    EXPECT_EQ(clone->GetProcessInfo().GetIOConfigurations().GetCount(), 2);
}
} // namespace
