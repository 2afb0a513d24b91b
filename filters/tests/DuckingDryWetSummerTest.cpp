/*
 * Drives the dry/wet summer block by block and checks its sums, its ducking gain and its
 * gain-reduction output. A block takes three Process calls in order: an empty context, the dry
 * branch with its side chain, then the wet branch, the last two sharing the same outputs.
 * Parameters arrive through CParamSnapshots, either at once or as a ramp that travels in the
 * context and is committed after the block. The detector's envelope lives on between blocks, so
 * the ducking tests run several blocks before they measure. One test compares two summers, with
 * and without a ramp, bit for bit.
 */
#include "filters/graph/CDuckingDryWetSummer.h"

#include "dsp/tests/StreamBuffers.h"
#include "filters/tests/ParamSnapshots.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>

namespace
{
using namespace Orvik::Audio::DSP;
using Orvik::Audio::DSP::Testing::CParamSnapshots;
using Orvik::Audio::DSP::Testing::CStreamBuffers;
using PluginsFilters::CDuckingDryWetSummer;

// Parameter indices, used as keys for Apply and Ramp. Dry, wet and amount are percentages and the
// threshold is in decibels; duck is a switch, and source picks the main input at 0 and the side
// chain at 1.
enum SummerParam
{
    kDry = 0,
    kWet = 1,
    kDuck = 2,
    kSource = 3,
    kAttack = 4,
    kRelease = 5,
    kThreshold = 6,
    kAmount = 7,
};

// At the fixture's 48 kHz this is 10 ms, so the ten blocks used for settling last 100 ms.
constexpr int kBlock = 480;

// A stereo summer driven as the parallelizer drives it: a block-start call,
// the dry branch (main pair and side-chain pair), then one wet branch.
class SummerTest : public ::testing::Test
{
protected:
    SummerTest()
    {
        ProcessingSetup setup;
        setup.maxBlockSize = kBlock;
        // The summer is set up before the snapshots are built on it, so that parameters reach a
        // summer that already has its rate and block size.
        summer.Setup(48000.0, setup);
        snapshots = std::make_unique<CParamSnapshots>(summer);
    }

    // One block with constant levels on the main pair, the side chain and
    // the wet branch; returns the last output sample of channel 0.
    float RunBlock(float dry, float sideChain, float wet,
                   const CFilterPropertiesVariations* variations = nullptr)
    {
        CStreamBuffers dryBranch({std::vector<float>(kBlock, dry), std::vector<float>(kBlock, dry),
                                  std::vector<float>(kBlock, sideChain),
                                  std::vector<float>(kBlock, sideChain)});
        // The parallelizer pads a branch's outputs with silent inputs.
        CStreamBuffers wetBranch({std::vector<float>(kBlock, wet), std::vector<float>(kBlock, wet),
                                  std::vector<float>(kBlock), std::vector<float>(kBlock)});
        for (int c = 0; c < 4; ++c)
        {
            // The padding streams 2 and 3 are flagged silent in every block, the wet pair only at
            // a level of exactly 0. A zero wet level therefore also tests how the summer handles
            // the flag.
            wetBranch.Stream(c).SetSilent(c >= 2 || wet == 0.0f);
        }
        summer.Process(ProcessContext());
        // Both branches go through this one context with only the inputs exchanged, so they share
        // outputs, length and ramps. A null variations pointer means a block with settled
        // parameters.
        ProcessContext context;
        context.samples = kBlock;
        context.outputs = &output.Streams();
        context.variations = variations;
        context.inputs = &dryBranch.Streams();
        summer.Process(context);
        context.inputs = &wetBranch.Streams();
        summer.Process(context);
        return output.Samples(0).back();
    }

    // The summer's private output 0 is the gain reduction in decibels: 0 without ducking, -40 for
    // a wet gain of 0.01.
    double DuckGR() const { return summer.GetPrivateOutputParamsValues().GetAt(0); }

    CDuckingDryWetSummer summer{2};
    // Declared after the summer, so it is destroyed first, while the filter it refers to still
    // exists.
    std::unique_ptr<CParamSnapshots> snapshots;
    CStreamBuffers output{2, kBlock};
};

TEST_F(SummerTest, DryAndWetLevelsAreSquaredPercentages)
{
    struct Case
    {
        double dry, wet, expected;
    };
    // A percentage p gives the gain (p / 100)^2. In the second case dry 50 becomes 0.25, so the
    // sum is 0.25 * 0.5 + 0.25 = 0.375.
    for (const Case& c : {Case{100.0, 100.0, 0.5 + 0.25}, Case{50.0, 100.0, 0.25 * 0.5 + 0.25},
                          Case{100.0, 0.0, 0.5}, Case{0.0, 50.0, 0.25 * 0.25}})
    {
        snapshots->Apply({{kDry, c.dry}, {kWet, c.wet}});
        EXPECT_FLOAT_EQ(RunBlock(0.5f, 0.0f, 0.25f), c.expected) << c.dry << " / " << c.wet;
    }
    // RunBlock returns channel 0 only; channel 1 still holds the last case, where the wet level 50
    // turns 0.25 into 0.0625.
    EXPECT_FLOAT_EQ(output.Samples(1).front(), 0.25f * 0.25f);
}

TEST_F(SummerTest, DuckingLowersTheWetSignalByTheRatioLaw)
{
    // Threshold -60 dB; a settled envelope of 0.1 is 40 dB above it.
    struct Case
    {
        double amount, wetGain, gainReduction;
    };
    // The reduction is the excess over the threshold times the amount. At 100 the 40 dB give a
    // gain of 10^(-40/20) = 0.01; at 200 they give 80 dB, a gain of 1e-4, while the reported
    // reduction stops at -60.
    for (const Case& c : {Case{0.0, 1.0, 0.0}, Case{100.0, 0.01, -40.0}, Case{200.0, 1e-4, -60.0}})
    {
        snapshots->Apply({{kDuck, 1.0}, {kThreshold, -60.0}, {kAmount, c.amount}, {kAttack, 1.0}});
        for (int i = 0; i < 10; ++i)
        {
            RunBlock(0.1f, 0.0f, 1.0f);
        }
        // The dry 0.1 passes at full level and only the wet 1.0 is scaled. The tolerance is fine
        // enough to tell a gain of 1e-4 from the 1e-3 that -60 dB would give.
        EXPECT_NEAR(RunBlock(0.1f, 0.0f, 1.0f), 0.1 + c.wetGain, 1e-6) << c.amount;
        EXPECT_NEAR(DuckGR(), c.gainReduction, 1e-3) << c.amount;
    }
}

TEST_F(SummerTest, DuckSourceChoosesWhatTheDetectorHears)
{
    // Duck and threshold are left at their defaults. The -40 dB expected below for a level of 0.1
    // rests on ducking being on and on a threshold of -60 dB.
    snapshots->Apply({{kAmount, 100.0}, {kAttack, 1.0}, {kSource, 1.0}});
    for (int i = 0; i < 10; ++i)
    {
        // "External" with a silent side chain: a loud input never ducks.
        EXPECT_FLOAT_EQ(RunBlock(1.0f, 0.0f, 0.5f), 1.5f);
    }
    EXPECT_EQ(DuckGR(), 0.0);

    // A loud side chain ducks even though the main input is silent.
    for (int i = 0; i < 10; ++i)
    {
        RunBlock(0.0f, 0.1f, 1.0f);
    }
    EXPECT_NEAR(DuckGR(), -40.0, 1e-3);

    // "Input" hears the dry signal before the dry level: it ducks at "Dry" 0.
    snapshots->Apply({{kSource, 0.0}, {kDry, 0.0}});
    for (int i = 0; i < 10; ++i)
    {
        RunBlock(0.1f, 0.0f, 1.0f);
    }
    // With the dry gain at 0 the 0.1 drops out of the sum, and what remains is the wet 1.0 lowered
    // by 40 dB.
    EXPECT_NEAR(RunBlock(0.1f, 0.0f, 1.0f), 0.01, 1e-6);
}

TEST_F(SummerTest, SwitchingDuckOffRestoresTheWetGainAtOnce)
{
    // The release is long against a block of 10 ms, so a gain that is back at 1 right after the
    // switch cannot come from the envelope running out.
    snapshots->Apply({{kAmount, 100.0}, {kAttack, 1.0}, {kRelease, 3000.0}});
    for (int i = 0; i < 10; ++i)
    {
        RunBlock(0.1f, 0.0f, 1.0f);
    }
    // Makes sure that ducking is in force; otherwise the checks below would hold without any
    // reset.
    ASSERT_LT(DuckGR(), -30.0);

    snapshots->Apply({{kDuck, 0.0}});
    // Gain and envelope are read before another block runs, so the reset has to come with the new
    // parameters and not with the next Process call.
    EXPECT_EQ(summer.GetDuckGain(), 1.0);
    EXPECT_EQ(summer.GetDetector().channels[0].envelope, 0.0);
    EXPECT_FLOAT_EQ(RunBlock(0.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(DuckGR(), 0.0);
}

TEST_F(SummerTest, SilentWetBranchLeavesTheDryPartAlone)
{
    snapshots->Apply({{kDry, 50.0}});
    // Dry 50 is a gain of 0.25, and 0.25 * 0.8 = 0.2.
    EXPECT_FLOAT_EQ(RunBlock(0.8f, 0.0f, 0.0f), 0.2f);
}

TEST_F(SummerTest, RampsMoveEverySampleAndEndOnTheNextValues)
{
    snapshots->Apply({{kWet, 0.0}});
    // The ramp takes the dry level from 100 to 0 over exactly one block.
    const CFilterPropertiesVariations* ramp = snapshots->Ramp({{kDry, 0.0}}, kBlock);
    RunBlock(1.0f, 0.0f, 0.0f, ramp);
    snapshots->Commit();
    const std::vector<float>& y = output.Samples(0);
    EXPECT_FLOAT_EQ(y[0], 1.0f);
    // Halfway the percentage is 50 and the gain 0.25: the ramp is linear in the percentage, and a
    // ramp linear in the gain would give 0.5 here.
    EXPECT_NEAR(y[kBlock / 2], 0.25f, 0.01f);
    for (int i = 1; i < kBlock; ++i)
    {
        ASSERT_LE(y[i], y[i - 1]) << i;
    }
    // Compared exactly, since a ramp has to end on its target without a rounding remainder.
    EXPECT_EQ(summer.GetDryGain(), 0.0f);
}

// A settled stereo block gives, to the bit, what the per-sample ramp road
// gives when its ramp moves nothing: noisy dry, side-chain and wet branches,
// ducking off, at ratio 0 and at other ratios, either source, and the dry
// branch written in place.
TEST(SummerSettledBlocks, EqualTheRampRoadToTheBit)
{
    // One setting for both summers. The field what names the case in failure messages, and inPlace
    // makes the dry branch's buffers the outputs as well.
    struct Case
    {
        const char* what;
        double duck, source, amount;
        bool inPlace;
        // Values strewn into the dry branch (main pair and side chain) now and then.
        std::vector<float> specials;
    };
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // The smallest subnormal float; the 1e-39f in the table is subnormal too, as normal floats end
    // near 1.18e-38.
    constexpr float kTiny = std::numeric_limits<float>::denorm_min();
    const Case cases[] = {
        {"ducking off", 0.0, 0.0, 100.0, false, {}},
        {"ratio 0, input", 1.0, 0.0, 0.0, false, {}},
        {"ratio 100 %, input", 1.0, 0.0, 100.0, false, {}},
        {"ratio 150 %, side chain", 1.0, 1.0, 150.0, false, {}},
        {"ratio 70 %, input, dry branch in place", 1.0, 0.0, 70.0, true, {}},
        {"ratio 100 %, side chain, subnormals and -0",
         1.0,
         1.0,
         100.0,
         false,
         {kTiny, -kTiny, -0.0f, 1e-39f}},
        {"ratio 0, input in place, subnormals and -0", 1.0, 0.0, 0.0, true, {kTiny, -0.0f}},
        {"ratio 100 %, side chain, infinities", 1.0, 1.0, 100.0, false, {kInf, -kInf}},
        {"ratio 70 %, input in place, NaN", 1.0, 0.0, 70.0, true, {std::numeric_limits<float>::quiet_NaN()}},
    };
    constexpr int kLength = 256;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The generator starts afresh for each case, so a case sees the same noise whichever cases
        // ran before it.
        std::mt19937 generator(3);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        CDuckingDryWetSummer settled(2);
        CDuckingDryWetSummer ramped(2);
        std::vector<std::unique_ptr<CParamSnapshots>> snapshots;
        for (CDuckingDryWetSummer* summer : {&settled, &ramped})
        {
            ProcessingSetup setup;
            setup.maxBlockSize = kLength;
            summer->Setup(48000.0, setup);
            // The order matters: index 0 belongs to the settled summer and index 1 to the ramped
            // one, which is the one addressed below.
            snapshots.push_back(std::make_unique<CParamSnapshots>(*summer));
            snapshots.back()->Apply({{kDry, 80.0},
                                     {kWet, 90.0},
                                     {kDuck, c.duck},
                                     {kSource, c.source},
                                     {kAttack, 2.0},
                                     {kRelease, 40.0},
                                     {kThreshold, -20.0},
                                     {kAmount, c.amount}});
        }
        // Both summers keep their detector state over all 40 blocks, so a small difference in one
        // block can still show in a later one.
        for (int b = 0; b < 40; ++b)
        {
            std::vector<std::vector<float>> dry(4, std::vector<float>(kLength));
            CStreamBuffers wet(4, kLength);
            // Loud and quiet stretches, so that the detector attacks and releases.
            const float level = b % 3 == 0 ? 1.0f : 0.01f;
            for (int ch = 0; ch < 4; ++ch)
            {
                for (std::size_t i = 0; i < kLength; ++i)
                {
                    dry[static_cast<std::size_t>(ch)][i] = level * noise(generator);
                    wet.Samples(ch)[i] = noise(generator);
                }
            }
            // Quiet blocks of specials only, so that envelopes fall through
            // the subnormal range, and late, so that earlier blocks stay finite.
            if (!c.specials.empty() && b >= 20 && b % 4 == 1)
            {
                // Specials land at samples 7, 68, 129, 190 and 251. The index moves on with both
                // place and block: in block 21 a list of four starts at entry 21 % 4 = 1. The
                // samples between them alternate between +0 and -0, so signs of zero are put to
                // the test as well.
                for (std::size_t i = 0; i < kLength; ++i)
                {
                    for (auto& channel : dry)
                    {
                        channel[i] =
                            i % 61 == 7
                                ? c.specials[(i / 61 + static_cast<std::size_t>(b)) % c.specials.size()]
                                : (i % 2 == 0 ? 0.0f : -0.0f);
                    }
                }
            }
            std::vector<std::vector<float>> results;
            for (int k = 0; k < 2; ++k)
            {
                CDuckingDryWetSummer& summer = k == 0 ? settled : ramped;
                // The buffers are built anew for each summer, because in place Process writes over
                // the dry branch and the second summer must start from the same samples.
                CStreamBuffers input(dry);
                CStreamBuffers separate(2, kLength);
                CStreamBuffers& output = c.inPlace ? input : separate;
                ProcessContext context;
                context.samples = kLength;
                context.outputs = &output.Streams();
                if (k == 1)
                {
                    // The target 90 is the wet level already set, so no value moves, yet the
                    // context carries a variation. The assertion after it makes sure of that:
                    // without a variation both summers would get the same kind of block and the
                    // comparison would prove nothing.
                    context.variations = snapshots[1]->Ramp({{kWet, 90.0}}, kLength);
                    ASSERT_GT(context.variations->GetVariations(kFilterParams).GetCount(), 0);
                }
                summer.Process(ProcessContext());
                context.inputs = &input.Streams();
                summer.Process(context);
                context.inputs = &wet.Streams();
                summer.Process(context);
                if (k == 1)
                {
                    snapshots[1]->Commit();
                }
                // The two channels are laid end to end, so sample 256 in a failure message is
                // sample 0 of channel 1.
                results.push_back(output.Samples(0));
                results.back().insert(results.back().end(), output.Samples(1).begin(),
                                      output.Samples(1).end());
            }
            for (std::size_t i = 0; i < results[0].size(); ++i)
            {
                // Bits are compared because == would take -0 for +0 and reject a NaN that both
                // summers produce.
                ASSERT_EQ(std::bit_cast<std::uint32_t>(results[0][i]),
                          std::bit_cast<std::uint32_t>(results[1][i]))
                    << "block " << b << " sample " << i;
            }
            // The gain is compared as a double, which catches a difference too small to show in
            // the float outputs.
            ASSERT_EQ(std::bit_cast<std::uint64_t>(settled.GetDuckGain()),
                      std::bit_cast<std::uint64_t>(ramped.GetDuckGain()))
                << "block " << b;
        }
    }
}

TEST(SummerCoefficients, TimesBecomeOnePoleCoefficientsAtTheSampleRate)
{
    CDuckingDryWetSummer summer(2);
    ProcessingSetup setup;
    setup.maxBlockSize = 64;
    summer.Setup(44100.0, setup);
    CParamSnapshots snapshots(summer);
    // The attack is left at its default, and 441 samples are 10 ms at 44.1 kHz. The coefficient c
    // satisfies c^441 = 0.1, so the distance to the target shrinks to a tenth within the attack
    // time: exp(-2.302585 / 441) is about 0.99479.
    EXPECT_NEAR(summer.GetDetector().attackCoef, std::exp(-std::log(10.0) / 441.0), 1e-12);
    EXPECT_NEAR(summer.GetDetector().attackCoef, 0.99479, 1e-5);
}
} // namespace
