/*
 * Checks a delay that records each channel in a history line and reads it back at a distance that
 * may fall between two samples. A new value sets only the target; the current delay then glides
 * towards it while blocks are processed, unless Reset moves it there at once. Set-up creates the
 * lines and must come before any value, since earlier values are ignored. The cases also cover the
 * exact copy at zero delay, the tail after the input ends, and clones.
 */
#include "filters/CPreDelayFilter.h"
#include "filters/tests/SlotFilterHarness.h"

#include <gtest/gtest.h>

#include "dsp/FlushDenormal.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

namespace
{
using namespace Orvik::Audio::DSP;
using namespace Orvik::Audio::DSP::Testing;
using Orvik::Audio::DSP::Filters::CPreDelayFilter;
using Orvik::Audio::DSP::Filters::CPreDelaySettings;

// The maximum is in milliseconds. It bounds the delay parameter and sets the length of the lines.
CPreDelaySettings Settings(int channels, double maxDelay = 500.0)
{
    CPreDelaySettings settings;
    settings.channels = channels;
    settings.maxDelay = maxDelay;
    return settings;
}

// An impulse at sample 0 of every channel, n samples long.
std::vector<std::vector<float>> Impulse(int channels, int n)
{
    std::vector<std::vector<float>> channelsData(channels, std::vector<float>(n, 0.0f));
    for (auto& samples : channelsData)
    {
        // Needs n to be at least 1.
        samples[0] = 1.0f;
    }
    return channelsData;
}

TEST(PreDelay, SettledDelaysReadTheHistoryWithInterpolation)
{
    const struct
    {
        double rate;
        double milliseconds;
        int whole;
        // Milliseconds times rate, split into whole samples and the rest: 10.01 ms at 44100 Hz is
        // 441.441 samples, so 441 and 0.441.
        double fraction;
    } cases[] = {{44100.0, 10.0, 441, 0.0},
                 {44100.0, 10.01, 441, 0.441},
                 {48000.0, 0.5, 24, 0.0},
                 {48000.0, 0.01, 0, 0.48}};
    for (const auto& c : cases)
    {
        CPreDelayFilter delay(Settings(2));
        SetUpFilter(delay, c.rate);
        CParamSnapshots snapshots(delay);
        snapshots.Apply({{0, c.milliseconds}});
        // Puts the current delay on its target; without it the block would glide up from 0 and
        // smear the impulse.
        delay.Reset();
        EXPECT_EQ(delay.GetLines().delayInt, c.whole) << c.milliseconds;
        EXPECT_NEAR(delay.GetLines().delayFrac, c.fraction, 1e-9) << c.milliseconds;
        // One sample more than the whole delay even when the fraction is 0, because interpolation
        // also reaches the next older sample.
        EXPECT_EQ(delay.GetTailSize(), c.whole + 1) << c.milliseconds;

        CStreamBuffers inputs(Impulse(2, 600));
        // Filled with 9 so that an output sample left unwritten fails the comparison.
        CStreamBuffers outputs(2, 600, 9.0f);
        delay.Process(BlockContext(inputs, outputs, 600));
        for (int c2 = 0; c2 < 2; ++c2)
        {
            const std::vector<float>& out = outputs.Samples(c2);
            for (int s = 0; s < 600; ++s)
            {
                // The delay holds within the block: the glide starts on its target.
                const double expected =
                    s == c.whole ? 1.0 - c.fraction : (s == c.whole + 1 ? c.fraction : 0.0);
                // The fraction splits the impulse over two samples: for 441.441 samples, 0.559
                // arrives at 441 and 0.441 at 442.
                ASSERT_NEAR(out[s], expected, 1e-6) << c.milliseconds << " " << s;
            }
        }
    }
}

TEST(PreDelay, NoDelayCopiesBitExactly)
{
    CPreDelayFilter delay(Settings(2));
    SetUpFilter(delay, 48000.0);
    // Sends the default values, which leave the delay at 0 ms, so nothing has to be applied here.
    CParamSnapshots snapshots(delay);
    const std::vector<float> left{0.25f, -3.5f, 1e-30f, 7.0f};
    const std::vector<float> right{1.0f, 0.125f, -2.0f, 1e20f};
    CStreamBuffers inputs({left, right});
    CStreamBuffers outputs(2, 4);
    delay.Process(BlockContext(inputs, outputs, 4));
    EXPECT_EQ(std::memcmp(outputs.Samples(0).data(), left.data(), sizeof(float) * 4), 0);
    EXPECT_EQ(std::memcmp(outputs.Samples(1).data(), right.data(), sizeof(float) * 4), 0);
}

// At 0 ms a block gives, to the bit, what the frame operation gives one frame
// at a time, and leaves the lines as it does: with subnormals and negative
// zeros, with values that are not finite, written in place or apart, and
// when the delay then glides into the recorded history.
TEST(PreDelay, UndelayedBlocksEqualTheFramesToTheBit)
{
    struct Block
    {
        const char* what;
        int n;
        bool inPlace;
        float special;
        double milliseconds;
    };
    const float infinity = std::numeric_limits<float>::infinity();
    // Both filters keep their lines from block to block, so the order counts. The 519 samples of
    // plain noise after the NaN are more than the 120 samples that 2.5 ms reach back, so the
    // gliding blocks read finite history.
    const Block blocks[] = {
        {"plain noise", 256, false, 0.5f, 0.0},
        {"subnormals", 256, false, 1e-40f, 0.0},
        {"negative zeros, in place", 203, true, -0.0f, 0.0},
        {"an infinity", 64, false, infinity, 0.0},
        {"a NaN, in place", 100, true, std::numeric_limits<float>::quiet_NaN(), 0.0},
        {"plain noise after them", 7, false, 0.5f, 0.0},
        {"plain noise, longer", 512, true, 0.25f, 0.0},
        {"gliding to 2.5 ms", 512, false, 0.5f, 2.5},
        {"gliding on", 512, true, 0.5f, 2.5},
    };
    CPreDelayFilter delay(Settings(3, 50.0));
    CPreDelayFilter framed(Settings(3, 50.0));
    SetUpFilter(delay, 48000.0);
    SetUpFilter(framed, 48000.0);
    CParamSnapshots snapshots(delay);
    CParamSnapshots framedSnapshots(framed);
    std::mt19937 generator(11);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (const Block& block : blocks)
    {
        SCOPED_TRACE(block.what);
        snapshots.Apply({{0, block.milliseconds}});
        framedSnapshots.Apply({{0, block.milliseconds}});
        std::vector<std::vector<float>> samples(3, std::vector<float>(static_cast<std::size_t>(block.n)));
        for (auto& channel : samples)
        {
            for (std::size_t k = 0; k < channel.size(); ++k)
            {
                // Puts the special value at samples 4, 13, 22 and so on, with noise between them.
                channel[k] = k % 9 == 4 ? block.special : noise(generator);
            }
        }
        CStreamBuffers inputs(samples);
        CStreamBuffers apart(3, block.n);
        // In place, the outputs overwrite the inputs, so the frame loop below takes its source
        // from samples.
        CStreamBuffers& outputs = block.inPlace ? inputs : apart;
        delay.Process(BlockContext(inputs, outputs, block.n));
        double frame[3];
        for (int k = 0; k < block.n; ++k)
        {
            for (int c = 0; c < 3; ++c)
            {
                frame[c] = samples[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)];
            }
            // Replaces the frame's inputs with its outputs, all channels at once.
            framed.FrameOperation(frame);
            for (int c = 0; c < 3; ++c)
            {
                // The frame operation works in double, so its result is narrowed to float and
                // passed through FlushDenormal before it is compared with the block's output.
                const float expected = FlushDenormal(static_cast<float>(frame[c]));
                // Bits are compared because == would accept -0 for 0 and reject a NaN against
                // itself.
                ASSERT_EQ(std::bit_cast<std::uint32_t>(outputs.Samples(c)[static_cast<std::size_t>(k)]),
                          std::bit_cast<std::uint32_t>(expected))
                    << "sample " << k << " channel " << c;
            }
        }
    }
    // Shows that the last two blocks really glided; otherwise they would only have repeated the
    // undelayed case.
    EXPECT_GT(delay.GetCurrentDelay(), 1.0);
}

TEST(PreDelay, ChangesGlideNinetyPercentIn50Milliseconds)
{
    CPreDelayFilter delay(Settings(1));
    SetUpFilter(delay, 48000.0);
    CParamSnapshots snapshots(delay);
    snapshots.Apply({{0, 500.0}});
    EXPECT_EQ(delay.GetTargetDelay(), 24000.0);
    // Applying a value moves only the target, here 500 ms * 48 = 24000 samples.
    EXPECT_EQ(delay.GetCurrentDelay(), 0.0);
    CStreamBuffers inputs(1, 2400, 0.5f);
    CStreamBuffers outputs(1, 2400);
    delay.Process(BlockContext(inputs, outputs, 2400));
    // 2400 samples are 50 ms, so the delay has covered 90 % of the way and stands at 21600.
    EXPECT_NEAR(delay.GetCurrentDelay(), 0.9 * 24000.0, 1e-6 * 24000.0);
    // The first sample already reads about 23 samples back, into the silent
    // history: the delay grows faster than the writes.
    EXPECT_NEAR(delay.GetTailSize(), 21601, 1);
    EXPECT_EQ(outputs.Samples(0)[0], 0.0f);
    // By now the delay is about 21600 samples, but only 2400 have been written, so the last output
    // still comes from the empty history.
    EXPECT_EQ(outputs.Samples(0)[2399], 0.0f);

    // A reset right after a change applies it without a glide.
    snapshots.Apply({{0, 100.0}});
    delay.Reset();
    EXPECT_EQ(delay.GetCurrentDelay(), 4800.0);
    EXPECT_EQ(delay.GetTailSize(), 4801);
}

TEST(PreDelay, RampMovesTheTargetPerSample)
{
    CPreDelayFilter delay(Settings(1));
    SetUpFilter(delay, 48000.0);
    CParamSnapshots snapshots(delay);
    CStreamBuffers inputs(1, 480, 0.0f);
    CStreamBuffers outputs(1, 480);
    ProcessContext context = BlockContext(inputs, outputs, 480);
    context.variations = snapshots.Ramp({{0, 10.0}}, 480);
    delay.Process(context);
    snapshots.Commit();
    // The ramp ends on 10 ms, 480 samples, and the target with it. The current delay glides after
    // the moving target, so it has left 0 but not arrived.
    EXPECT_EQ(delay.GetTargetDelay(), 480.0);
    EXPECT_GT(delay.GetCurrentDelay(), 0.0);
    EXPECT_LT(delay.GetCurrentDelay(), 480.0);
}

TEST(PreDelay, SilentBlocksDeliverTheTailThenGoSilent)
{
    CPreDelayFilter delay(Settings(1));
    // At 1000 Hz a millisecond is one sample, so 10 ms make a delay of 10 and a tail of 11.
    SetUpFilter(delay, 1000.0);
    CParamSnapshots snapshots(delay);
    snapshots.Apply({{0, 10.0}});
    delay.Reset();
    ASSERT_EQ(delay.GetTailSize(), 11);
    CStreamBuffers inputs({{1.0f, 0.0f, 0.0f, 0.0f}});
    CStreamBuffers outputs(1, 4);
    delay.Process(BlockContext(inputs, outputs, 4));
    std::vector<float> heard = outputs.Samples(0);
    std::vector<bool> computed;
    for (int block = 0; block < 4; ++block)
    {
        CStreamBuffers silentOutputs(1, 4, 9.0f);
        // No inputs are set, only outputs and a length, as ProcessSilence stands for a silent
        // input.
        ProcessContext context;
        context.outputs = &silentOutputs.Streams();
        context.samples = 4;
        computed.push_back(delay.ProcessSilence(context));
        const std::vector<float>& out = silentOutputs.Samples(0);
        heard.insert(heard.end(), out.begin(), out.end());
        if (!computed.back())
        {
            EXPECT_TRUE(silentOutputs.Stream(0).IsSilent()) << block;
        }
    }
    // The impulse at sample 0 comes out at sample 10, in the second silent block.
    std::vector<float> expected(20, 0.0f);
    expected[10] = 1.0f;
    for (int s = 0; s < 12; ++s)
    {
        EXPECT_EQ(heard[s], expected[s]) << s;
    }
    // Three blocks of 4 samples cover the tail of 11, so the fourth is not computed and its output
    // is marked silent.
    EXPECT_EQ(computed, (std::vector<bool>{true, true, true, false}));
}

TEST(PreDelay, LinesHoldTheMaximumDelay)
{
    const struct
    {
        double rate;
        // The next power of two above 500 ms of samples: 24000 gives 32768, 48000 gives 65536 and
        // 22050 gives 32768.
        int size;
    } cases[] = {{48000.0, 32768}, {96000.0, 65536}, {44100.0, 32768}};
    for (const auto& c : cases)
    {
        CPreDelayFilter delay(Settings(4));
        EXPECT_EQ(delay.GetLines().GetLineCount(), 0);
        SetUpFilter(delay, c.rate);
        EXPECT_EQ(delay.GetLines().GetLineCount(), 4);
        EXPECT_EQ(delay.GetLines().GetLineSize(), c.size) << c.rate;
    }
    CPreDelayFilter delay(Settings(4));
    // A set-up for fewer channels than the settings allow makes fewer lines, here 2 instead of 4.
    SetUpFilter(delay, 48000.0, 1, 2);
    EXPECT_EQ(delay.GetLines().GetLineCount(), 2);
}

TEST(PreDelay, ValuesBeforeSetupAreIgnoredAndClonesStartWithoutGlide)
{
    CPreDelayFilter delay(Settings(1));
    CFilterProperties properties;
    properties.InitFromDefaults(delay);
    properties.GetParamsValues().SetAt(0, 10.0);
    delay.SetInputProperties(properties);
    EXPECT_EQ(delay.GetTargetDelay(), 0.0);

    SetUpFilter(delay, 1000.0);
    delay.SetInputProperties(properties);
    delay.Reset();
    CStreamBuffers inputs({{1.0f, 2.0f, 3.0f}});
    CStreamBuffers outputs(1, 3);
    delay.Process(BlockContext(inputs, outputs, 3));

    std::unique_ptr<IFilter> clone(delay.Clone());
    // The clone doesn't take over the target of 10 samples, so it needs its own set-up and value
    // before use.
    EXPECT_EQ(dynamic_cast<CPreDelayFilter&>(*clone).GetTargetDelay(), 0.0);
    EXPECT_STREQ(clone->GetProductInfo().GetName(), "Delay Filter");
    EXPECT_EQ(clone->GetInputParamsInfo().GetAt(0)->GetMax(), 500.0);
    SetUpFilter(*clone, 1000.0);
    CParamSnapshots snapshots(*clone);
    snapshots.Apply({{0, 10.0}});
    // Without this the clone would glide up from 0, and the impulse would not arrive whole at
    // sample 10.
    clone->Reset();
    CStreamBuffers impulse(Impulse(1, 12));
    CStreamBuffers later(1, 12);
    clone->Process(BlockContext(impulse, later, 12));
    EXPECT_EQ(later.Samples(0)[10], 1.0f);
}
} // namespace
