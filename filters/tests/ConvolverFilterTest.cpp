#include "filters/convolution/CBgFFTConvolver.h"
#include "filters/convolution/CConvolver.h"
#include "filters/convolution/CRealTimeScope.h"
#include "filters/tests/ConvolutionReference.h"
#include "filters/tests/ConvolverRig.h"
#include "filters/tests/ImpulseResponse.h"
#include "filters/tests/SampleRate.h"

#include "filters/tests/SlotFilterHarness.h"
#include "math/IFunction.h"

#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Orvik::Audio::DSP;
using namespace Orvik::Audio::DSP::Filters;
using namespace Orvik::Audio::DSP::Testing;
using Orvik::Audio::CAudioData;
using Orvik::Audio::DSP::Tests::DirectConvolution;
using Orvik::Audio::DSP::Tests::MaxError;
using Orvik::Audio::DSP::Tests::RandomSignal;
using Orvik::TestSupport::CAllocationCounter;

constexpr int kNormalize = 2;

enum Param
{
    kMix = 0,
    kShift = 1,
    kGain = 3,
    kReverse = 4,
    kStart = 5,
    kLength = 6,
    kFadeIn = 7,
};

std::vector<float> DecayingSignal(int n, unsigned seed)
{
    std::vector<float> h = RandomSignal(static_cast<std::size_t>(n), seed);
    for (int k = 0; k < n; ++k)
    {
        h[static_cast<std::size_t>(k)] *= static_cast<float>(std::exp(-3.0 * k / n));
    }
    return h;
}

double IRLengthSeconds(IFilter& filter)
{
    filter.UpdateOutputValues();
    return filter.GetPrivateOutputParamsValues().GetAt(0);
}

TEST(ConvolverFilter, WithoutResponseEveryChannelPassesThrough)
{
    CConvolver filter(2);
    SetUpFilter(filter, kRate);
    CAudioDataRig rig(filter);
    const std::vector<std::vector<float>> input = {RandomSignal(1500, 1), RandomSignal(1500, 2)};
    EXPECT_EQ(rig.Run(input, 512), input);
    EXPECT_EQ(rig.Run(input, 512, true), input);
    EXPECT_EQ(IRLengthSeconds(filter), 0.0);
}

// Plain and background-tail convolvers (a tail block of 4096 at blocks of
// 512), stereo and mono responses in a stereo filter.
TEST(ConvolverFilter, SwappedResponseEqualsReferenceConvolution)
{
    struct Case
    {
        int irChannels;
        int length;
        int maxBlock;
    };
    const Case cases[] = {{2, 3000, 512}, {1, 3000, 512}, {2, 30000, 512}, {1, 30000, 512}, {2, 3000, 0}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::to_string(test.irChannels) + " channels, " + std::to_string(test.length) +
                     " samples, block " + std::to_string(test.maxBlock));
        CConvolver filter(2);
        SetUpFilter(filter, kRate, -1, -1, test.maxBlock);
        CAudioDataRig rig(filter);
        rig.snapshots.Apply({{kNormalize, 0.0}});
        std::vector<std::vector<float>> irs;
        for (int c = 0; c < test.irChannels; ++c)
        {
            irs.push_back(DecayingSignal(test.length, 10 + static_cast<unsigned>(c)));
        }
        rig.SetAudio(MakeAudioData(irs, kRate));
        const std::vector<std::vector<float>> input = {RandomSignal(16384, 3), RandomSignal(16384, 4)};
        const auto output = rig.Run(input, 512, true);
        for (int c = 0; c < 2; ++c)
        {
            const std::vector<float>& h = irs[static_cast<std::size_t>(std::min(c, test.irChannels - 1))];
            for (const std::size_t first : {std::size_t{0}, std::size_t{14000}})
            {
                const auto expected = DirectConvolution(input[static_cast<std::size_t>(c)], h, first, 2048);
                EXPECT_LT(MaxError(output[static_cast<std::size_t>(c)], first, expected), 2e-4)
                    << "channel " << c << " from " << first;
            }
        }
        EXPECT_NEAR(IRLengthSeconds(filter), test.length / kRate, 1e-9);
    }
}

// Each edit seen through the filter's impulse response, with "IR Normalize"
// None unless the case sets it.
TEST(ConvolverFilter, EditsShapeTheImpulseResponse)
{
    constexpr int kN = 600;
    const std::vector<float> h = DecayingSignal(kN, 21);
    float energy = 0.0F;
    float peak = 0.0F;
    for (float x : h)
    {
        energy += x * x;
        peak = std::max(peak, std::abs(x));
    }
    ASSERT_GT(energy, 1.0F);
    const auto scaled = [&](float g)
    {
        std::vector<float> r(h);
        for (float& x : r)
        {
            x = static_cast<float>(static_cast<double>(x) * g);
        }
        return r;
    };
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, double>> values;
        // The processed length in samples.
        int frames;
        std::function<std::vector<float>()> expected;
    };
    const std::vector<Case> cases = {
        {"mix 0 is identity", {{kMix, 0.0}}, kN, [] { return std::vector<float>{1.0F}; }},
        {"reverse with start 50 %",
         {{kReverse, 1.0}, {kStart, 50.0}},
         kN / 2,
         [&] { return std::vector<float>(h.rbegin() + kN / 2, h.rend()); }},
        {"fade-in 100 % at rate 0",
         {{kFadeIn, 100.0}},
         kN,
         [&]
         {
             std::vector<float> r(h);
             float ramp = 0.0F;
             const float step = 1.0F / static_cast<float>(kN);
             for (float& x : r)
             {
                 x = static_cast<float>(x * std::pow(static_cast<double>(ramp), 4.0));
                 ramp = std::min(ramp + step, 1.0F);
             }
             return r;
         }},
        {"length 50 % halves the response",
         {{kLength, 50.0}},
         kN / 2,
         [&] { return std::vector<float>(h.begin(), h.begin() + kN / 2); }},
        {"length 0 % is silence", {{kLength, 0.0}}, 0, [] { return std::vector<float>{}; }},
        {"no normalization", {}, kN, [&] { return h; }},
        {"energy normalization",
         {{kNormalize, 1.0}},
         kN,
         [&] { return scaled(static_cast<float>(1.0 / energy)); }},
        {"amplitude normalization", {{kNormalize, 2.0}}, kN, [&] { return scaled(1.0F / peak); }},
        {"gain +6 dB", {{kGain, 6.0}}, kN, [&] { return scaled(static_cast<float>(std::pow(10.0, 0.3))); }},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        CConvolver filter(1);
        SetUpFilter(filter, kRate, -1, -1, 256);
        CAudioDataRig rig(filter);
        rig.snapshots.Apply({{kNormalize, 0.0}});
        for (const auto& [index, value] : test.values)
        {
            rig.snapshots.Apply({{index, value}});
        }
        rig.SetAudio(MakeAudioData({h}, kRate));
        rig.Run({std::vector<float>(256)}, 256, true);
        const std::vector<float> response = ImpulseResponse(filter, 1024);
        std::vector<float> expected = test.expected();
        expected.resize(response.size());
        double worst = 0.0;
        for (std::size_t k = 0; k < response.size(); ++k)
        {
            worst = std::max(worst, std::abs(static_cast<double>(response[k]) - expected[k]));
        }
        EXPECT_LT(worst, 1e-5);
        EXPECT_EQ(IRLengthSeconds(filter), test.frames / kRate);
    }
}

// Values that skipped the plug-in's entry checks are brought into range
// here too: a setting outside its range acts as the nearest end, one that is
// not a number as the default.
TEST(ConvolverFilter, EditSettingsOutsideTheirRangeActAsTheirClampedValues)
{
    constexpr int kN = 600;
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const std::vector<float> h = DecayingSignal(kN, 22);
    const auto render = [&](const std::vector<std::pair<int, double>>& values)
    {
        CConvolver filter(1);
        SetUpFilter(filter, kRate, -1, -1, 256);
        CAudioDataRig rig(filter);
        rig.snapshots.Apply({{kNormalize, 0.0}});
        for (const auto& [index, value] : values)
        {
            rig.snapshots.Apply({{index, value}});
        }
        rig.SetAudio(MakeAudioData({h}, kRate));
        rig.Run({std::vector<float>(256)}, 256, true);
        return std::make_pair(ImpulseResponse(filter, 1024), IRLengthSeconds(filter));
    };
    const struct
    {
        const char* name;
        std::vector<std::pair<int, double>> hostile;
        std::vector<std::pair<int, double>> clamped;
    } cases[] = {
        {"start below 0 %", {{kStart, -50.0}}, {{kStart, 0.0}}},
        {"start above 100 %", {{kStart, 250.0}}, {{kStart, 100.0}}},
        {"start not a number", {{kStart, kNaN}}, {{kStart, 0.0}}},
        {"length below 0 %", {{kLength, -10.0}}, {{kLength, 0.0}}},
        {"length above 100 %", {{kLength, 1e300}}, {{kLength, 100.0}}},
        {"fade-in below 0 %", {{kFadeIn, -100.0}}, {{kFadeIn, 0.0}}},
        {"gain far above +20 dB", {{kGain, 1e300}}, {{kGain, 20.0}}},
        {"shift far below -2 octaves", {{kShift, -1e9}}, {{kShift, -2.0}}},
        {"mix not a number", {{kMix, kNaN}}, {{kMix, 100.0}}},
        {"normalization out of its list", {{kNormalize, 1e12}}, {{kNormalize, 2.0}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto hostile = render(c.hostile);
        const auto clamped = render(c.clamped);
        EXPECT_EQ(hostile.first, clamped.first);
        EXPECT_EQ(hostile.second, clamped.second);
    }
}

// The response follows the host rate times 2^-shift.
TEST(ConvolverFilter, ShiftAndForeignRatesResample)
{
    struct Case
    {
        double irRate;
        double shift;
        double seconds;
    };
    const Case cases[] = {{48000.0, 1.0, 0.05}, {48000.0, 0.0, 0.1}, {44100.0, 0.0, 4800 / 44100.0}};
    for (const Case& test : cases)
    {
        CConvolver filter(1);
        SetUpFilter(filter, kRate);
        CAudioDataRig rig(filter);
        rig.snapshots.Apply({{kNormalize, 0.0}, {kShift, test.shift}});
        rig.SetAudio(MakeAudioData({DecayingSignal(4800, 5)}, test.irRate));
        rig.Run({std::vector<float>(256)}, 256, true);
        EXPECT_NEAR(IRLengthSeconds(filter), test.seconds, 1.5 / kRate)
            << test.irRate << " shift " << test.shift;
    }
}

// Old and new sets both convolve during the fade; with unit impulses of 1,
// 0.5 and 0.25 the output is x times the faded gain.
TEST(ConvolverFilter, CrossFadeIsLinearOver40MsAndAChangeDuringItWaits)
{
    CConvolver filter(1);
    SetUpFilter(filter, kRate, -1, -1, 512);
    CAudioDataRig rig(filter);
    rig.snapshots.Apply({{kNormalize, 0.0}});
    rig.SetAudio(MakeAudioData({{1.0F}}, kRate));
    const std::vector<float> x = RandomSignal(5120, 8);
    rig.Run({std::vector<float>(x.begin(), x.begin() + 512)}, 512, true);
    ASSERT_TRUE(rig.WaitForCurves());

    rig.SetAudio(MakeAudioData({{0.5F}}, kRate));
    ASSERT_TRUE(rig.WaitForCurves());
    std::vector<float> output = rig.Run({std::vector<float>(x.begin(), x.begin() + 512)}, 512)[0];
    // A change during the fade: its set is ready before the next block.
    rig.SetAudio(MakeAudioData({{0.25F}}, kRate));
    ASSERT_TRUE(rig.WaitForCurves());
    const auto rest = rig.Run({std::vector<float>(x.begin() + 512, x.end())}, 512)[0];
    output.insert(output.end(), rest.begin(), rest.end());

    // Block b of the output against x faded from gain a to gain b from the
    // ramp on: the largest error and the ramp at the block end.
    const float step = static_cast<float>(25.0 / kRate);
    const auto compare = [&](int block, float a, float b, float ramp)
    {
        double worst = 0.0;
        for (int k = block * 512; k < (block + 1) * 512; ++k)
        {
            const float in = x[static_cast<std::size_t>(k)];
            const float expected = in * a + (in * b - in * a) * ramp;
            worst = std::max(worst,
                             std::abs(static_cast<double>(output[static_cast<std::size_t>(k)] - expected)));
            ramp = std::min(ramp + step, 1.0F);
        }
        return std::pair{worst, ramp};
    };
    // A set waits for a block without a running fade; the audio thread may
    // also find the output lock busy and take it one block later.
    const float gains[] = {1.0F, 0.5F, 0.25F};
    int taken = 0;
    int fadingFrom = 0;
    float ramp = 1.0F;
    std::vector<int> swapBlocks;
    for (int block = 0; block < 10; ++block)
    {
        const int ready = block == 0 ? 1 : 2;
        const auto [keptError, keptRamp] = compare(block, gains[taken], gains[taken], 1.0F);
        const auto [fadingError, fadingRamp] =
            ramp < 1.0F ? compare(block, gains[fadingFrom], gains[taken], ramp) : std::pair{1.0, 1.0F};
        // A set the audio thread has not taken yet is replaced by a newer one.
        bool swapped = false;
        for (int next = taken + 1; ramp >= 1.0F && next <= ready && !swapped; ++next)
        {
            const auto [swapError, swapRamp] = compare(block, gains[taken], gains[next], 0.0F);
            if (swapError < 1e-5)
            {
                fadingFrom = taken;
                taken = next;
                ramp = swapRamp;
                swapBlocks.push_back(block);
                swapped = true;
            }
        }
        if (swapped)
        {
            continue;
        }
        ASSERT_LT(ramp < 1.0F ? fadingError : keptError, 1e-5) << "block " << block;
        ramp = ramp < 1.0F ? fadingRamp : keptRamp;
    }
    ASSERT_EQ(taken, 2);
    // 1920 samples: three blocks and 384 samples; the next set waits for the end.
    float fade = 0.0F;
    int samples = 0;
    for (; fade < 1.0F; ++samples)
    {
        fade = std::min(fade + step, 1.0F);
    }
    EXPECT_NEAR(samples, 1920, 1);
    if (swapBlocks.size() == 2)
    {
        EXPECT_GE(swapBlocks[1] - swapBlocks[0], 4) << "the second set waited for the first fade";
    }
}

// Two rebuilds before the audio thread takes a set: the first set is
// dropped (deleted by the task) and only the second is faded in.
TEST(ConvolverFilter, OnlyTheLatestOfTwoRebuildsIsSwappedIn)
{
    CConvolver filter(1);
    SetUpFilter(filter, kRate, -1, -1, 512);
    CAudioDataRig rig(filter);
    rig.snapshots.Apply({{kNormalize, 0.0}});
    rig.SetAudio(MakeAudioData({{1.0F}}, kRate));
    const std::vector<float> x = RandomSignal(4096, 20);
    rig.Run({std::vector<float>(x.begin(), x.begin() + 512)}, 512, true);
    ASSERT_TRUE(rig.WaitForCurves());
    rig.SetAudio(MakeAudioData({{0.5F}}, kRate));
    ASSERT_TRUE(rig.WaitForCurves());
    rig.SetAudio(MakeAudioData({{0.25F}}, kRate));
    ASSERT_TRUE(rig.WaitForCurves());

    const auto output = rig.Run({x}, 512)[0];
    const auto blockIs = [&](int block, float gain)
    {
        for (int k = block * 512; k < (block + 1) * 512; ++k)
        {
            if (std::abs(output[static_cast<std::size_t>(k)] - gain * x[static_cast<std::size_t>(k)]) > 1e-5)
            {
                return false;
            }
        }
        return true;
    };
    for (int block = 0; block < 8; ++block)
    {
        EXPECT_FALSE(blockIs(block, 0.5F)) << "block " << block;
    }
    EXPECT_TRUE(blockIs(7, 0.25F));
}

// Offline, a block right after a change renders with the new response from
// its first sample; a new rate followed by the owner's fully flagged
// snapshot rebuilds the response at that rate.
TEST(ConvolverFilter, OfflineBlockWaitsForTheRebuild)
{
    CConvolver filter(1);
    SetUpFilter(filter, kRate);
    CAudioDataRig rig(filter);
    rig.snapshots.Apply({{kNormalize, 0.0}});
    const std::vector<float> h = DecayingSignal(3000, 6);
    rig.SetAudio(MakeAudioData({h}, kRate));
    const std::vector<float> x = RandomSignal(2048, 9);
    const auto output = rig.Run({x}, 512, true);
    EXPECT_LT(MaxError(output[0], 0, DirectConvolution(x, h, 0, 2048)), 2e-4);

    SetUpFilter(filter, 2 * kRate);
    EXPECT_EQ(rig.Run({x}, 512)[0], x) << "a new rate empties the sets";
    CFilterProperties full(rig.snapshots.variations.GetCurrentProperties());
    for (int kind = 0; kind < kFilterPropertyKinds; ++kind)
    {
        for (int i = 0; i < full.GetItemCount(kind); ++i)
        {
            full.GetDirtyFlags(kind).GetAt(i)->SetDirty();
        }
    }
    filter.SetInputProperties(full);
    const auto rebuilt = rig.Run({x}, 512, true);
    const std::unique_ptr<CAudioData> given(MakeAudioData({h}, kRate));
    const std::unique_ptr<CAudioData> resampled = CAudioData::Resample(*given, 2 * kRate, 1);
    ASSERT_NE(resampled, nullptr);
    const CAudioStream& channel = resampled->GetChannel(0);
    const std::vector<float> h2(channel.samples, channel.samples + channel.length);
    EXPECT_LT(MaxError(rebuilt[0], 0, DirectConvolution(x, h2, 0, 2048)), 2e-4);
    EXPECT_NEAR(IRLengthSeconds(filter), 3000 / kRate, 1.5 / (2 * kRate));
}

// Set-up again with the same rate, channels and block size keeps the
// response; without a new snapshot nothing is rebuilt.
TEST(ConvolverFilter, SetupWithUnchangedSettingsKeepsTheResponse)
{
    CConvolver filter(1);
    SetUpFilter(filter, kRate);
    CAudioDataRig rig(filter);
    rig.snapshots.Apply({{kNormalize, 0.0}});
    rig.SetAudio(MakeAudioData({{0.5F}}, kRate));
    const std::vector<float> x = RandomSignal(1024, 19);
    rig.Run({x}, 512, true);
    SetUpFilter(filter, kRate);
    const auto output = rig.Run({x}, 512)[0];
    for (std::size_t k = 0; k < x.size(); ++k)
    {
        ASSERT_NEAR(output[k], 0.5F * x[k], 1e-6) << k;
    }
}

// The waveform shows the response as given and the spectrum the magnitude
// of its transform, one point per bin from 0 Hz.
TEST(ConvolverFilter, CurvesShowTheProcessedResponse)
{
    CConvolver filter(1);
    SetUpFilter(filter, kRate);
    CAudioDataRig rig(filter);
    EXPECT_EQ(filter.GetOutputCurvesValues().GetAt(0).Evaluate(0.5), 0.0);
    EXPECT_EQ(filter.GetOutputCurvesValues().GetAt(1).Evaluate(1000.0), 1.0);
    rig.snapshots.Apply({{kNormalize, 0.0}});
    std::vector<float> h(512);
    h[0] = 1.0F;
    h[1] = 0.5F;
    h[511] = 1e-6F;
    rig.SetAudio(MakeAudioData({h}, kRate));
    rig.Run({std::vector<float>(256)}, 256, true);
    ASSERT_TRUE(rig.WaitForCurves());
    EXPECT_NEAR(filter.GetOutputCurvesValues().GetAt(0).Evaluate(0.0), 1.0, 1e-6);
    const auto& spectrum = filter.GetOutputCurvesValues().GetAt(1);
    // 512 points at 48 kHz: 236 points over 0 to 22 kHz, point k at bin k.
    const double pointSpacing = 22000.0 / 235.0;
    EXPECT_NEAR(spectrum.Evaluate(0.0), 1.5, 1e-4);
    EXPECT_NEAR(spectrum.Evaluate(128 * pointSpacing), std::sqrt(1.25), 1e-4);
}

// Reset while background tails may run: the state is cleared and the
// response stays.
TEST(ConvolverFilter, ResetClearsStateAndKeepsResponse)
{
    CConvolver filter(1);
    SetUpFilter(filter, kRate, -1, -1, 256);
    CAudioDataRig rig(filter);
    rig.snapshots.Apply({{kNormalize, 0.0}});
    const std::vector<float> h = DecayingSignal(30000, 12);
    rig.SetAudio(MakeAudioData({h}, kRate));
    rig.Run({RandomSignal(20000, 13)}, 256, true);
    filter.Reset();
    const auto silence = rig.Run({std::vector<float>(40000)}, 256, true)[0];
    EXPECT_EQ(silence, std::vector<float>(40000));
    const std::vector<float> response = ImpulseResponse(filter, 20000);
    EXPECT_LT(MaxError(response, 0, DirectConvolution({1.0F}, h, 0, 20000)), 1e-5);
}

// In steady state, while a change is handed over inside a block, during the
// swap and during the fade: nothing is allocated on the audio thread, and no
// convolver or response buffer is destroyed there.
TEST(ConvolverFilter, AudioThreadAllocatesAndFreesNothing)
{
    constexpr int kBlock = 256;
    CConvolver filter(2);
    SetUpFilter(filter, kRate, -1, -1, kBlock);
    CAudioDataRig rig(filter);
    rig.snapshots.Apply({{kNormalize, 0.0}});
    rig.SetAudio(MakeAudioData({DecayingSignal(30000, 14), DecayingSignal(30000, 15)}, kRate));
    rig.Run({std::vector<float>(kBlock), std::vector<float>(kBlock)}, kBlock, true);
    ASSERT_TRUE(rig.WaitForCurves());

    CStreamBuffers inputs({RandomSignal(kBlock, 16), RandomSignal(kBlock, 17)});
    CStreamBuffers outputs(2, kBlock);
    const std::uint64_t destroyed = CRealTimeScope::GetDestructionCount();
    std::size_t allocations = 0;
    bool published = false;
    for (int block = 0; block < 110; ++block)
    {
        ProcessContext context = Block(inputs, outputs, kBlock);
        const bool change = block % 50 == 10;
        if (change)
        {
            rig.WriteAudio(MakeAudioData({DecayingSignal(20000, 18)}, kRate));
            context.variations = rig.snapshots.Ramp({{kGain, block / 20.0}}, kBlock);
            published = false;
        }
        CAllocationCounter::Arm();
        filter.Process(context);
        filter.UpdateOutputValues();
        filter.UpdateOutputData();
        published = published || filter.GetOutputCurvesDirty().GetAt(1)->IsDirty();
        // Holds the blocks until the rebuild is published, so that the swap
        // and the fade fall among them (up to a watchdog far above any
        // machine's pace).
        const auto watchdog = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (block % 50 == 11 && !published && std::chrono::steady_clock::now() < watchdog)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            filter.UpdateOutputData();
            published = filter.GetOutputCurvesDirty().GetAt(1)->IsDirty();
        }
        CAllocationCounter::Disarm();
        allocations += CAllocationCounter::Count();
        if (change)
        {
            rig.snapshots.Commit();
        }
    }
    EXPECT_TRUE(published);
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(CRealTimeScope::GetDestructionCount(), destroyed);
    EXPECT_NEAR(IRLengthSeconds(filter), 20000 / kRate, 1e-9);
}

// Blocks large enough for the pool: the audio thread runs the first channel
// and the pool the second, with the same result as on one thread.
TEST(ConvolverFilter, ChannelsOnThePoolEqualTheReferenceConvolution)
{
    constexpr int kBlock = 8192;
    ASSERT_TRUE(CConvolver::JobsPayOnPool(kBlock, 2));
    CConvolver filter(2);
    SetUpFilter(filter, kRate, -1, -1, kBlock);
    CAudioDataRig rig(filter);
    rig.snapshots.Apply({{kNormalize, 0.0}});
    const std::vector<std::vector<float>> irs = {DecayingSignal(40000, 30), DecayingSignal(40000, 31)};
    rig.SetAudio(MakeAudioData(irs, kRate));
    rig.Run({std::vector<float>(kBlock), std::vector<float>(kBlock)}, kBlock, true);
    const std::vector<std::vector<float>> input = {RandomSignal(4 * kBlock, 32),
                                                   RandomSignal(4 * kBlock, 33)};
    const auto output = rig.Run(input, kBlock);
    for (std::size_t c = 0; c < 2; ++c)
    {
        for (const std::size_t first : {std::size_t{0}, std::size_t{3 * kBlock - 100}})
        {
            const auto expected = DirectConvolution(input[c], irs[c], first, 1024);
            EXPECT_LT(MaxError(output[c], first, expected), 2e-4) << "channel " << c << " from " << first;
        }
    }
}
// A mono response is transformed once and copied for the other channel; the
// copies must be background convolvers too (at both levels), or their tail
// stages run on the audio thread inside every block that ends a tail block.
// Only stages that were late (no worker had taken them) may run there.
TEST(ConvolverFilter, CopiesOfAMonoResponseRunTheirTailStagesInTheBackground)
{
    constexpr int kBlock = 256;
    CConvolver filter(2);
    SetUpFilter(filter, kRate, -1, -1, kBlock);
    CAudioDataRig rig(filter);
    // Two seconds: tail blocks of sixteen head blocks, so with a middle level.
    rig.SetAudio(MakeAudioData({DecayingSignal(96000, 40)}, kRate));
    rig.Run({std::vector<float>(kBlock), std::vector<float>(kBlock)}, kBlock, true);
    const std::uint64_t stagesBefore = CRealTimeScope::GetTailStageCount();
    const std::uint64_t lateBefore = CBgFFTConvolver::GetLateStageCount();
    rig.Run({RandomSignal(24 * 1024, 41), RandomSignal(24 * 1024, 42)}, kBlock);
    EXPECT_EQ(CRealTimeScope::GetTailStageCount() - stagesBefore,
              CBgFFTConvolver::GetLateStageCount() - lateBefore);
}
} // namespace
