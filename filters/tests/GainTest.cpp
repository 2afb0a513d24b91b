/*
 * Runs short blocks through the gain filter and checks the ways it produces samples: a bit-exact
 * copy at unity, a constant factor at other gains, and frame processing when the context carries
 * variations. The processing tests set the filter up first, then let Snapshots hand over the
 * defaults, and only then call Process. Output buffers prefilled with 7.0 reveal samples that were
 * not written.
 */
#include "filters/CGain.h"

#include "dsp/CFilterPropertiesVariations.h"
#include "dsp/tests/StreamBuffers.h"

#include "math/IFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace
{
using namespace Orvik::Audio::DSP;
using Orvik::Audio::DSP::Filters::CGain;
using Orvik::Audio::DSP::Filters::CGainSettings;
using Orvik::Audio::DSP::Testing::CStreamBuffers;

CGainSettings GainChannels(int channels)
{
    CGainSettings settings;
    settings.channels = channels;
    return settings;
}

void Prepare(CGain& gain, int inputs = -1, int outputs = -1)
{
    ProcessingSetup setup;
    // This is an upper limit for the blocks that follow, the longest of which has 100 samples.
    setup.maxBlockSize = 128;
    setup.inputChannels = inputs;
    setup.outputChannels = outputs;
    gain.Setup(48000.0, setup);
}

// Variations holding the filter's defaults as applied values.
struct Snapshots
{
    // The gain has to be set up before this runs, since values handed over earlier do not change
    // its linear gain.
    explicit Snapshots(CGain& gain)
    {
        variations.Init(gain, 1);
        gain.SetInputProperties(*variations.GetCurrent());
        variations.Commit(true);
    }

    // Sets the gain at once, as values applied outside a block.
    void Apply(CGain& gain, double decibels)
    {
        Write(decibels);
        gain.SetInputProperties(*variations.GetNext());
        variations.Commit(true);
    }

    // Prepares a block of n samples ramping to the value.
    const CFilterPropertiesVariations* Ramp(double decibels, int n)
    {
        Write(decibels);
        variations.GetCurrentProperties().ClearDirty();
        variations.ComputeRamps(n, nullptr, nullptr);
        // The pointer refers to a member, so this object must outlive the block. Committing after
        // the block is left to the caller.
        return &variations;
    }

    void Write(double decibels)
    {
        // Parameter 0 is the gain in decibels. Its value and its dirty flag are set together,
        // which marks it as changed for this snapshot.
        variations.GetNextProperties().GetParamsValues().SetAt(0, decibels);
        variations.GetNextProperties().GetDirtyFlags(kFilterParams).GetAt(0)->SetDirty();
    }

    CFilterPropertiesVariations variations;
};

ProcessContext GainBlock(CStreamBuffers& inputs, CStreamBuffers& outputs, int n)
{
    // The context only points at the caller's buffers. Its variations stay unset here, which makes
    // the filter run at its present constant gain unless the caller adds them.
    ProcessContext context;
    context.inputs = &inputs.Streams();
    context.outputs = &outputs.Streams();
    context.samples = n;
    return context;
}

TEST(Gain, RampOfMinus20DecibelsOver100SamplesEndsExactly)
{
    CGain gain(GainChannels(2));
    Prepare(gain);
    Snapshots snapshots(gain);
    CStreamBuffers inputs(2, 100, 1.0f);
    CStreamBuffers outputs(2, 100);
    ProcessContext context = GainBlock(inputs, outputs, 100);
    context.variations = snapshots.Ramp(-20.0, 100);
    gain.Process(context);
    EXPECT_EQ(outputs.Samples(0)[0], 1.0f);
    for (int s = 0; s < 100; ++s)
    {
        // The ramp falls by 20 / 100 = 0.2 dB per sample, which is a factor of 10^-0.01. Sample 50
        // is about 0.316 and sample 99 about 0.102, so the final 0.1 is reached only after the
        // block.
        const float expected = static_cast<float>(std::pow(10.0, -0.01 * s));
        ASSERT_NEAR(outputs.Samples(0)[s], expected, expected * 2e-5f) << s;
        ASSERT_EQ(outputs.Samples(1)[s], outputs.Samples(0)[s]) << s;
    }
    // The end value must be exact although the samples inside the ramp may deviate slightly,
    // otherwise small errors would carry over into the next blocks.
    EXPECT_EQ(gain.GetLinearGain(), static_cast<float>(std::pow(10.0, -20.0 * 0.05)));
    snapshots.variations.Commit(true);

    // Without variations the next block runs at the end value.
    CStreamBuffers after(2, 10);
    gain.Process(GainBlock(inputs, after, 10));
    EXPECT_EQ(after.Samples(0)[9], static_cast<float>(std::pow(10.0, -1.0)));
}

TEST(Gain, UnityGainCopiesBitIdenticallyAndRepeatsTheLastInput)
{
    CGain gain(GainChannels(2));
    Prepare(gain, 1, 2);
    Snapshots snapshots(gain);
    const float denormal = std::numeric_limits<float>::denorm_min();
    CStreamBuffers inputs({{0.25f, -0.0f, denormal, -3.5f}});
    CStreamBuffers outputs(2, 4, 7.0f);
    gain.Process(GainBlock(inputs, outputs, 4));
    for (int c = 0; c < 2; ++c)
    {
        // The bytes are compared because == would accept +0.0 in place of -0.0. Both outputs are
        // checked against the single input, which is repeated for the second one.
        EXPECT_EQ(std::memcmp(outputs.Samples(c).data(), inputs.Samples(0).data(), 4 * sizeof(float)), 0)
            << c;
    }
}

TEST(Gain, OtherGainsSilenceExtraOutputsAndFlushSubnormalsAndNegativeZero)
{
    CGain gain(GainChannels(2));
    Prepare(gain, 1, 2);
    Snapshots snapshots(gain);
    // Leaving unity changes what happens to the surplus output: it is silenced instead of
    // repeating the last input.
    snapshots.Apply(gain, -6.0);
    // Multiplied by about 0.5012, the smallest normal float becomes subnormal, so both signs of it
    // must come out as +0.0.
    const float smallest = std::numeric_limits<float>::min();
    CStreamBuffers inputs({{1.0f, -0.0f, smallest, -smallest, 2.0f}});
    CStreamBuffers outputs(2, 5, 7.0f);
    gain.Process(GainBlock(inputs, outputs, 5));
    const std::vector<float>& out = outputs.Samples(0);
    EXPECT_EQ(out[0], static_cast<float>(std::pow(10.0, -0.3)));
    for (int s = 1; s < 4; ++s)
    {
        EXPECT_EQ(out[s], 0.0f) << s;
        // The sign needs its own check, since -0.0 also equals 0.0f.
        EXPECT_FALSE(std::signbit(out[s])) << s;
    }
    EXPECT_EQ(outputs.Samples(1), std::vector<float>(5, 0.0f));
}

TEST(Gain, BlockWithUnchangedVariationsRunsTheFrameEngine)
{
    CGain gain(GainChannels(1));
    Prepare(gain);
    Snapshots snapshots(gain);
    CStreamBuffers inputs({{-0.0f, 0.5f}});
    CStreamBuffers outputs(1, 2);
    ProcessContext context = GainBlock(inputs, outputs, 2);
    // The ramp goes from 0 dB to 0 dB. The presence of variations, not a change of the gain,
    // decides that the copy is not used.
    context.variations = snapshots.Ramp(0.0, 2);
    ASSERT_EQ(snapshots.variations.GetVariations(kFilterParams).GetAt(0)->GetAt(0), 0.0);
    gain.Process(context);
    // The copy would keep -0.0; the frame operation stores +0.0.
    EXPECT_FALSE(std::signbit(outputs.Samples(0)[0]));
    EXPECT_EQ(outputs.Samples(0)[1], 0.5f);
    EXPECT_EQ(gain.GetLinearGain(), 1.0f);
}

TEST(Gain, TooFewOutputStreamsWriteNothing)
{
    CGain gain(GainChannels(2));
    Prepare(gain);
    Snapshots snapshots(gain);
    snapshots.Apply(gain, -6.0);
    CStreamBuffers inputs(2, 8, 1.0f);
    // One stream is offered for two channels. Even the output that exists must keep its 7.0.
    CStreamBuffers outputs(1, 8, 7.0f);
    gain.Process(GainBlock(inputs, outputs, 8));
    EXPECT_EQ(outputs.Samples(0), std::vector<float>(8, 7.0f));
}

TEST(Gain, ValuesBeforeSetupDoNotChangeTheGain)
{
    CGain gain(GainChannels(1));
    CFilterProperties properties;
    properties.InitFromDefaults(gain);
    properties.GetParamsValues().SetAt(0, -20.0);
    gain.SetInputProperties(properties);
    EXPECT_EQ(gain.GetLinearGain(), 1.0f);
    Prepare(gain);
    // The same properties take effect now that the filter is set up: -20 dB is 10^(-20 / 20) =
    // 0.1.
    gain.SetInputProperties(properties);
    EXPECT_EQ(gain.GetLinearGain(), static_cast<float>(0.1));
}

TEST(Gain, ResponseCurvesFollowTheLinearGain)
{
    CGain gain(GainChannels(2));
    Prepare(gain);
    ASSERT_EQ(gain.GetOutputCurvesInfo().GetCount(), 2);
    EXPECT_STREQ(gain.GetOutputCurvesInfo().GetAt(0)->GetName(), "Frequency Response (Gain)");
    EXPECT_STREQ(gain.GetOutputCurvesInfo().GetAt(0)->GetYInfo().GetUnit(), "") << "a linear gain has no dB unit";
    EXPECT_STREQ(gain.GetOutputCurvesInfo().GetAt(1)->GetName(), "Frequency Response (Phase)");
    EXPECT_EQ(gain.GetOutputCurvesValues().GetAt(0).Evaluate(1000.0), 1.0);

    Snapshots snapshots(gain);
    snapshots.Apply(gain, -6.0);
    gain.UpdateOutputData();
    const Orvik::Core::IDirty& flag = *gain.GetOutputCurvesDirty().GetAt(0);
    EXPECT_TRUE(flag.IsDirty());
    for (double frequency : {20.0, 1000.0, 22000.0})
    {
        EXPECT_NEAR(gain.GetOutputCurvesValues().GetAt(0).Evaluate(frequency), 0.5012, 1e-4);
        EXPECT_EQ(gain.GetOutputCurvesValues().GetAt(1).Evaluate(frequency), 0.0);
    }
    // The flag is lowered by hand so that the second update can show that an unchanged gain does
    // not raise it again. The phase is 0 at any gain, so its flag stays down throughout.
    const_cast<Orvik::Core::IDirty&>(flag).ClearDirty();
    gain.UpdateOutputData();
    EXPECT_FALSE(flag.IsDirty());
    EXPECT_FALSE(gain.GetOutputCurvesDirty().GetAt(1)->IsDirty());

    std::unique_ptr<IFilter> clone(gain.Clone());
    // The clone was never set up or given values itself, so the 0.5012 must have been carried over
    // from the original.
    EXPECT_NEAR(clone->GetOutputCurvesValues().GetAt(0).Evaluate(1.0), 0.5012, 1e-4);
    EXPECT_STREQ(clone->GetProductInfo().GetName(), "Gain");
    EXPECT_STREQ(clone->GetInputParamsInfo().GetAt(0)->GetName(), "Gain");
    EXPECT_EQ(clone->GetProcessInfo().GetIOConfigurations().GetCount(), 2);
}
} // namespace
