/*
 * Checks the comb filter, which adds to its input a copy delayed by one period of a frequency. The
 * tests set up a filter, bind a CParamSnapshots, apply the frequency (parameter 0) and the mix in
 * percent (parameter 1, negative to subtract the copy), then process blocks and read outputs,
 * delay lines or curves. A new frequency moves the target delay at once, while the current delay
 * glides there during processing, so tests that need exact samples go through Settle. Curves
 * follow the settings when UpdateOutputData is called.
 */
#include "filters/CCombFilter.h"
#include "filters/tests/SlotFilterHarness.h"

#include "datamodel/objects/IParamValueToText.h"
#include "math/IFunction.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>

namespace
{
using namespace Orvik::Audio::DSP;
using namespace Orvik::Audio::DSP::Testing;
using Orvik::Audio::DSP::Filters::CCombFilter;
using Orvik::Audio::DSP::Filters::CCombFilterSettings;

CCombFilterSettings Channels(int channels)
{
    CCombFilterSettings settings;
    settings.channels = channels;
    return settings;
}

// A comb set up at the rate with the values applied and the delay settled.
void Settle(CCombFilter& comb, CParamSnapshots& snapshots, double frequency, double mix)
{
    snapshots.Apply({{0, frequency}, {1, mix}});
    // Puts the current delay on its target. It has to follow Apply, which sets that target;
    // without it the delay would still be gliding during the next blocks.
    comb.Reset();
}

std::vector<float> Ramp(int n)
{
    std::vector<float> samples(static_cast<std::size_t>(n));
    for (int s = 0; s < n; ++s)
    {
        // A sawtooth from -0.3 to 0.66 that repeats every 97 samples, so a copy read a few samples
        // too early or late has other values.
        samples[static_cast<std::size_t>(s)] = 0.01f * static_cast<float>(s % 97) - 0.3f;
    }
    return samples;
}

TEST(CombFilter, FullMixAddsTheSignalOnePeriodLater)
{
    CCombFilter comb(Channels(2));
    SetUpFilter(comb, 48000.0);
    CParamSnapshots snapshots(comb);
    Settle(comb, snapshots, 1000.0, 100.0);
    EXPECT_EQ(comb.GetLines().delayInt, 48);
    EXPECT_EQ(comb.GetLines().delayFrac, 0.0);
    EXPECT_EQ(comb.GetTailSize(), 48);

    const std::vector<float> input = Ramp(300);
    CStreamBuffers inputs({input, input});
    CStreamBuffers outputs(2, 300);
    comb.Process(BlockContext(inputs, outputs, 300));
    for (int s = 0; s < 300; ++s)
    {
        // The lines start silent, so the first 48 outputs are the input alone; from there on
        // output s is input[s] + input[s - 48].
        const float delayed = s >= 48 ? input[s - 48] : 0.0f;
        ASSERT_EQ(outputs.Samples(0)[s], static_cast<float>(double(input[s]) + double(delayed))) << s;
        ASSERT_EQ(outputs.Samples(1)[s], outputs.Samples(0)[s]) << s;
    }
}

TEST(CombFilter, NoMixCopiesBitExactly)
{
    CCombFilter comb(Channels(2));
    SetUpFilter(comb, 48000.0);
    CParamSnapshots snapshots(comb);
    // 1234 Hz needs about 38.9 samples of delay, so a trace of the interpolated copy would change
    // the output bits that memcmp compares.
    Settle(comb, snapshots, 1234.0, 0.0);
    const std::vector<float> input = Ramp(200);
    CStreamBuffers inputs({input, input});
    CStreamBuffers outputs(2, 200);
    comb.Process(BlockContext(inputs, outputs, 200));
    EXPECT_EQ(std::memcmp(outputs.Samples(0).data(), input.data(), 200 * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(outputs.Samples(1).data(), input.data(), 200 * sizeof(float)), 0);
}

TEST(CombFilter, ResponseCurvesFollowTheSettings)
{
    CCombFilter comb(Channels(2));
    SetUpFilter(comb, 48000.0);
    CParamSnapshots snapshots(comb);
    ASSERT_EQ(comb.GetOutputCurvesInfo().GetCount(), 2);
    EXPECT_STREQ(comb.GetOutputCurvesInfo().GetAt(0)->GetName(), "Frequency Response (Gain)");
    EXPECT_STREQ(comb.GetOutputCurvesInfo().GetAt(1)->GetName(), "Frequency Response (Gain dB)");
    EXPECT_STREQ(comb.GetOutputCurvesInfo().GetAt(1)->GetYInfo().GetUnit(), "dB");
    EXPECT_STREQ(comb.GetOutputCurvesInfo().GetAt(0)->GetYInfo().GetUnit(), "");

    Settle(comb, snapshots, 1000.0, 100.0);
    comb.UpdateOutputData();
    EXPECT_TRUE(comb.GetOutputCurvesDirty().GetAt(0)->IsDirty());
    EXPECT_TRUE(comb.GetOutputCurvesDirty().GetAt(1)->IsDirty());
    // Both references stay in use after the later refreshes, which update these same functions in
    // place.
    const Orvik::Math::IFunction& gain = comb.GetOutputCurvesValues().GetAt(0);
    const Orvik::Math::IFunction& decibels = comb.GetOutputCurvesValues().GetAt(1);
    const struct
    {
        double frequency;
        double gain;
    } cases[] = {{1000.0, 2.0}, {2000.0, 2.0}, {3000.0, 2.0},
                 {500.0, 0.0},  {1500.0, 0.0}, {250.0, std::sqrt(2.0)}};
    for (const auto& c : cases)
    {
        EXPECT_NEAR(gain.Evaluate(c.frequency), c.gain, 1e-6) << c.frequency;
    }
    EXPECT_NEAR(decibels.Evaluate(1000.0), 20.0 * std::log10(2.0), 1e-9);
    EXPECT_NEAR(decibels.Evaluate(250.0), 20.0 * std::log10(std::sqrt(2.0)), 1e-9);

    for (int i = 0; i < 2; ++i)
    {
        // The accessor returns const objects, so the cast is needed to clear the flags. The next
        // refresh, with no setting changed, must then leave them clear.
        const_cast<Orvik::Core::IDirty*>(comb.GetOutputCurvesDirty().GetAt(i))->ClearDirty();
    }
    comb.UpdateOutputData();
    EXPECT_FALSE(comb.GetOutputCurvesDirty().GetAt(0)->IsDirty());

    // A full negative mix swaps peaks and notches: the paths cancel exactly at 0 Hz, which is
    // minus infinity in decibels, and add up to 2 at 500 Hz.
    snapshots.Apply({{1, -100.0}});
    comb.UpdateOutputData();
    EXPECT_TRUE(comb.GetOutputCurvesDirty().GetAt(1)->IsDirty());
    EXPECT_EQ(gain.Evaluate(0.0), 0.0);
    EXPECT_EQ(decibels.Evaluate(0.0), -std::numeric_limits<double>::infinity());
    EXPECT_NEAR(gain.Evaluate(500.0), 2.0, 1e-6);

    std::unique_ptr<IFilter> clone(comb.Clone());
    EXPECT_NE(&clone->GetOutputCurvesValues().GetAt(0), &gain);
    // The clone answers with the current settings without a refresh of its own.
    EXPECT_NEAR(clone->GetOutputCurvesValues().GetAt(0).Evaluate(500.0), 2.0, 1e-6);
    EXPECT_NEAR(clone->GetOutputCurvesValues().GetAt(1).Evaluate(500.0), 20.0 * std::log10(2.0), 1e-6);
    EXPECT_STREQ(clone->GetProductInfo().GetName(), "Comb Filter");
}

TEST(CombFilter, RingsHoldTheLongestDelay)
{
    CCombFilter comb(Channels(2));
    SetUpFilter(comb, 44100.0);
    CParamSnapshots snapshots(comb);
    Settle(comb, snapshots, 20.0, 50.0);
    EXPECT_EQ(comb.GetTargetDelay(), 2205.0);
    // The delay is 44100 / 20 = 2205 samples, and 4096 is the next power of two above it.
    EXPECT_EQ(comb.GetLines().GetLineSize(), 4096);
    EXPECT_EQ(comb.GetLines().GetLineCount(), 2);
    EXPECT_EQ(comb.GetTailSize(), 2205);
}

TEST(CombFilter, DelayGlidesToANewFrequency)
{
    CCombFilter comb(Channels(1));
    SetUpFilter(comb, 48000.0);
    CParamSnapshots snapshots(comb);
    Settle(comb, snapshots, 1000.0, 100.0);
    snapshots.Apply({{0, 2000.0}});
    EXPECT_EQ(comb.GetTargetDelay(), 24.0);
    CStreamBuffers inputs(1, 2400, 0.1f);
    CStreamBuffers outputs(1, 2400);
    comb.Process(BlockContext(inputs, outputs, 2400));
    // No Reset follows the change, so the delay glides. The distance to the target shrinks to a
    // tenth over 2400 samples: from 24 to 2.4, and after the second block to 0.24.
    EXPECT_NEAR(comb.GetCurrentDelay(), 24.0 + 2.4, 1e-6);
    EXPECT_NE(comb.GetLines().delayFrac, 0.0);
    comb.Process(BlockContext(inputs, outputs, 2400));
    EXPECT_NEAR(comb.GetCurrentDelay(), 24.0 + 0.24, 1e-6);
    EXPECT_EQ(comb.GetTailSize(), 24);
}

TEST(CombFilter, RampMovesFrequencyAndMixPerSample)
{
    CCombFilter comb(Channels(1));
    SetUpFilter(comb, 48000.0);
    CParamSnapshots snapshots(comb);
    Settle(comb, snapshots, 1000.0, 0.0);
    CStreamBuffers inputs(1, 256, 0.5f);
    CStreamBuffers outputs(1, 256);
    ProcessContext context = BlockContext(inputs, outputs, 256);
    context.variations = snapshots.Ramp({{0, 2000.0}, {1, 100.0}}, 256);
    comb.Process(context);
    snapshots.Commit();
    // The ramp starts at a mix of 0, so the first sample is the input alone. By the last one the
    // mix is almost full and the line has long been filled with 0.5, hence about 1.0.
    EXPECT_EQ(outputs.Samples(0)[0], 0.5f);
    EXPECT_NEAR(outputs.Samples(0)[255], 1.0f, 0.01f);
    EXPECT_EQ(comb.GetTargetDelay(), 24.0);
}

TEST(CombFilter, FrequencyTextsUseSIPrefixes)
{
    CCombFilter comb(Channels(2));
    const auto& converter = comb.GetInputParamsInfo().GetAt(0)->GetValueToText();
    const struct
    {
        double value;
        const char* text;
    } cases[] = {{4000.0, "4.00 k"}, {1234.5, "1.23 k"}, {22000.0, "22.0 k"}};
    for (const auto& c : cases)
    {
        char* text = nullptr;
        converter.ValueToText(c.value, text);
        EXPECT_STREQ(text, c.text) << c.value;
        delete[] text;
    }
    // The scale is logarithmic: the geometric mean of 20 and 22000 Hz, about 663 Hz, sits in the
    // middle.
    EXPECT_DOUBLE_EQ(
        comb.GetInputParamsInfo().GetAt(0)->GetPositionMapper().ValueToPosition(std::sqrt(20.0 * 22000.0)),
        0.5);
}

// The output refresh reads the settings while the audio thread ramps them;
// every curve it publishes is one the filter could have had.
TEST(CombFilter, OutputRefreshRunsBesideProcessing)
{
    CCombFilter comb(Channels(2));
    SetUpFilter(comb, 48000.0);
    CParamSnapshots snapshots(comb);
    Settle(comb, snapshots, 1000.0, 50.0);
    std::atomic<bool> done{false};
    std::thread refresh(
        [&]
        {
            while (!done.load())
            {
                comb.UpdateOutputData();
                const double gain = comb.GetOutputCurvesValues().GetAt(0).Evaluate(440.0);
                // The direct path has gain 1 and the copy at most 1, so the sum stays between 0
                // and 2. A failed ASSERT leaves only this lambda, which ends the thread's loop.
                ASSERT_GE(gain, 0.0);
                ASSERT_LE(gain, 2.0);
            }
        });
    CStreamBuffers inputs(2, 128, 0.25f);
    CStreamBuffers outputs(2, 128);
    for (int block = 0; block < 200; ++block)
    {
        ProcessContext context = BlockContext(inputs, outputs, 128);
        // Frequencies climb from 200 to 2150 Hz in steps of 50 and start over, while the mix
        // changes sign with each block.
        context.variations =
            snapshots.Ramp({{0, 200.0 + 50.0 * (block % 40)}, {1, block % 2 == 0 ? 100.0 : -100.0}}, 128);
        comb.Process(context);
        snapshots.Commit();
    }
    done.store(true);
    // Joined before the main thread refreshes the curves itself, so two refreshes never overlap.
    refresh.join();
    comb.UpdateOutputData();
    // The last block, 199, is odd and ends at a mix of -100, which cancels at 0 Hz.
    EXPECT_EQ(comb.GetOutputCurvesValues().GetAt(0).Evaluate(0.0), 0.0);
}

TEST(CombFilter, ExtraOutputsAreSilent)
{
    CCombFilter wide(Channels(2));
    SetUpFilter(wide, 48000.0, 1, 2);
    CParamSnapshots snapshots(wide);
    Settle(wide, snapshots, 1000.0, 100.0);
    // Set up with one input and two outputs: the lines follow the input count, not the two
    // channels of the settings.
    EXPECT_EQ(wide.GetLines().GetLineCount(), 1);
    CStreamBuffers inputs(1, 100, 0.25f);
    CStreamBuffers outputs(2, 100, 9.0f);
    wide.Process(BlockContext(inputs, outputs, 100));
    // Sample 99 lies past the delay of 48, so it is 0.25 + 0.25.
    EXPECT_EQ(outputs.Samples(0)[99], 0.5f);
    EXPECT_EQ(outputs.Samples(1), std::vector<float>(100, 0.0f));
}
} // namespace
