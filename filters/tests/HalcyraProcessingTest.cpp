#include "filters/graph/CHalcyra.h"

#include "filters/CCombFilter.h"
#include "filters/convolution/CConvolver.h"
#include "filters/eq/CSimpleEQ.h"
#include "filters/tests/HalcyraHarness.h"
#include "filters/tests/SampleRate.h"

#include "dsp/CFilterBypassManager.h"

#include "math/IFunction.h"
#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Orvik::Audio::DSP;
using namespace Orvik::Audio::DSP::Testing;
using Orvik::TestSupport::CAllocationCounter;
using PluginsFilters::CHalcyra;

// 10 ms: every test tone below runs whole periods in one block.
constexpr int kProcessingBlock = 480;
constexpr double kLeft = 500.0;
constexpr double kRight = 700.0;
constexpr double kSideChain = 1100.0;

// The three responses a slot's spectrum multiplies, read from its filters.
struct SlotSpectrumProbe
{
    const PluginsFilters::SlotSpectrum& slot;

    double Product(double frequency) const
    {
        return slot.equalizer->GetResponseFunction().Evaluate(frequency) *
               slot.comb->GetOutputCurvesValues().GetAt(0).Evaluate(frequency) *
               slot.convolver->GetOutputCurvesValues().GetAt(1).Evaluate(frequency);
    }
};

// Drives a graph set up for one I/O configuration with a tone on each host
// input: main left, main right (or the mono main) and the side chain.
class CGraphDriver
{
public:
    explicit CGraphDriver(int configuration) : m_configuration(configuration)
    {
        SetUpGraph(graph, kRate, configuration, kProcessingBlock);
        snapshots = std::make_unique<CParamSnapshots>(graph);
    }

    // Loads an impulse response into each slot and waits for the rebuilds.
    void LoadImpulseResponses(double seconds)
    {
        WriteImpulseResponses(*snapshots, CHalcyra::kSlots, seconds, kRate);
        graph.SetInputProperties(*snapshots->variations.GetNext());
        snapshots->Commit();
        m_offline = true;
        Run();
        m_offline = false;
    }

    // One block; returns the output channels.
    const std::vector<std::vector<float>>& Run()
    {
        std::vector<std::vector<float>> inputs;
        const std::vector<float> left = Tone(kLeft, 0.1, kRate, m_position, kProcessingBlock);
        const std::vector<float> right = Tone(kRight, 0.1, kRate, m_position, kProcessingBlock);
        const std::vector<float> side = Tone(kSideChain, 0.1, kRate, m_position, kProcessingBlock);
        switch (m_configuration)
        {
        case 0:
            inputs = {left, right, side, side};
            break;
        case 1:
            inputs = {left, right};
            break;
        case 2:
            inputs = {left, side};
            break;
        default:
            inputs = {left};
            break;
        }
        CStreamBuffers in(inputs);
        CStreamBuffers out(2, kProcessingBlock);
        ProcessContext context = Block(in, out, kProcessingBlock);
        context.offline = m_offline;
        if (bypass != nullptr)
        {
            bypass->ProcessBlock(context);
        }
        else
        {
            graph.Process(context);
        }
        m_position += kProcessingBlock;
        m_output = {out.Samples(0), out.Samples(1)};
        return m_output;
    }

    void Run(int blocks)
    {
        for (int i = 0; i < blocks; ++i)
        {
            Run();
        }
    }

    double Output(const char* name)
    {
        graph.UpdateOutputValues();
        return graph.GetPrivateOutputParamsValues().GetAt(PrivateOutputIndex(graph, name));
    }

    void Set(const char* name, double value)
    {
        const int index = ParamIndex(graph, name);
        ASSERT_GE(index, 0) << name;
        snapshots->Apply({{index, value}});
    }

    CHalcyra graph{2};
    std::unique_ptr<CParamSnapshots> snapshots;
    // When set, blocks run through it, as the plug-in's global bypass.
    CFilterBypassManager* bypass = nullptr;

private:
    int m_configuration;
    int m_position = 0;
    bool m_offline = false;
    std::vector<std::vector<float>> m_output;
};

TEST(HalcyraProcessing, EachConfigurationFeedsTheGraphFromItsBuses)
{
    // Dry and slot 1 (no impulse response: a plain copy) both carry the main
    // signal; the side chain never reaches the output.
    struct Expected
    {
        double leftAtLeft, rightAtRight, leftAtRight;
    };
    const Expected expected[] = {{0.2, 0.2, 0.0}, {0.2, 0.2, 0.0}, {0.2, 0.0, 0.2}, {0.2, 0.0, 0.2}};
    for (int configuration = 0; configuration < 4; ++configuration)
    {
        SCOPED_TRACE("configuration " + std::to_string(configuration));
        CGraphDriver driver(configuration);
        driver.Run(5);
        const auto& out = driver.Run();
        const Expected& e = expected[configuration];
        EXPECT_NEAR(ToneAmplitude(out[0], kLeft, kRate), e.leftAtLeft, 1e-3);
        EXPECT_NEAR(ToneAmplitude(out[1], kRight, kRate), e.rightAtRight, 1e-3);
        EXPECT_NEAR(ToneAmplitude(out[1], kLeft, kRate), e.leftAtRight, 1e-3);
        EXPECT_NEAR(ToneAmplitude(out[0], kRight, kRate), 0.0, 1e-3);
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_NEAR(ToneAmplitude(out[c], kSideChain, kRate), 0.0, 1e-3) << c;
        }
    }
}

TEST(HalcyraProcessing, OthersSeeTheHostConfiguration)
{
    for (int configuration = 0; configuration < 4; ++configuration)
    {
        CGraphDriver driver(configuration);
        const IIOConfiguration& current = driver.graph.GetCurrentIOConfiguration();
        EXPECT_EQ(&current, driver.graph.GetProcessInfo().GetIOConfigurations().GetAt(configuration));
    }
    // The plug-in's global bypass reads it: bypassed, a mono main input
    // comes out on both channels.
    CGraphDriver driver(3);
    CFilterBypassManager bypass;
    bypass.Prepare(&driver.graph, kRate, kProcessingBlock);
    bypass.SetRampTime(10.0);
    bypass.SetBypass(true);
    driver.bypass = &bypass;
    driver.Run(5);
    const auto& out = driver.Run();
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_NEAR(ToneAmplitude(out[c], kLeft, kRate), 0.1, 1e-3) << c;
    }
}

TEST(HalcyraProcessing, ExternalDuckingHearsTheSideChainBus)
{
    // The side chain peaks at 0.1, 40 dB above the threshold.
    const double expected[] = {-40.0, 0.0, -40.0, 0.0};
    for (int configuration = 0; configuration < 4; ++configuration)
    {
        SCOPED_TRACE("configuration " + std::to_string(configuration));
        CGraphDriver driver(configuration);
        driver.Set("Duck Source", 1.0);
        driver.Set("Duck Amnt", 100.0);
        driver.Set("Duck Attack", 1.0);
        driver.Set("Duck Thres.", -60.0);
        driver.Run(20);
        EXPECT_NEAR(driver.Output("Duck GR"), expected[configuration], 1.0);
    }
}

TEST(HalcyraProcessing, CountSwitchesTheSlotsOnInOrder)
{
    CGraphDriver driver(1);
    driver.Set("Dry On", 0.0);
    driver.Set("Count", 5.0);
    driver.Run(5);
    EXPECT_NEAR(ToneAmplitude(driver.Run()[0], kLeft, kRate), 0.5, 1e-3);

    // Slots 4 and 5 fade out over the item ramp, then add nothing.
    driver.Set("Count", 3.0);
    const auto& fading = driver.Run();
    EXPECT_GT(ToneAmplitude(fading[0], kLeft, kRate), 0.3 + 1e-3);
    driver.Run(5);
    EXPECT_NEAR(ToneAmplitude(driver.Run()[0], kLeft, kRate), 0.3, 1e-3);
    // Their parameters still take values.
    driver.Set("Level 5", 50.0);
    driver.Set("Mute 1", 1.0);
    driver.Run(5);
    EXPECT_NEAR(ToneAmplitude(driver.Run()[0], kLeft, kRate), 0.2, 1e-3);
}

TEST(HalcyraProcessing, AfterTheInputStopsTheGraphReachesItsSilentPath)
{
    CGraphDriver driver(0);
    driver.Run(10);
    CStreamBuffers silence(4, kProcessingBlock);
    CStreamBuffers out(2, kProcessingBlock);
    // The meters' fall (264,000 samples each at 48 kHz) keeps the graph
    // computing for a while, although it is no part of the graph's tail: the
    // slots' meters fall, and the output meter, which they keep running,
    // falls after them.
    const int limit = 2 * (264000 / kProcessingBlock + 1) + 2;
    int blocks = 0;
    bool computed = true;
    while (computed && blocks < limit)
    {
        computed = driver.graph.ProcessSilence(Block(silence, out, kProcessingBlock));
        ++blocks;
    }
    EXPECT_FALSE(computed);
    EXPECT_GE(blocks * kProcessingBlock, 264000);
    for (int c = 0; c < 2; ++c)
    {
        for (float sample : out.Samples(c))
        {
            ASSERT_EQ(sample, 0.0f);
        }
    }
    // Sound brings it back at once.
    EXPECT_NEAR(ToneAmplitude(driver.Run()[0], kLeft, kRate), 0.2, 1e-3);
}

// The graph's tail is its audio's: the longest slot's pre-delay line and
// impulse response as "IR Shift" stretches it; the meters add nothing.
TEST(HalcyraProcessing, TheTailIsThePreDelayAndTheStretchedResponseWithoutTheMeters)
{
    CGraphDriver driver(1);
    driver.Set("Pre-Delay 1", 100.0);
    driver.Set("IR Shift 1", -1.0);
    driver.LoadImpulseResponses(0.25);
    // Long enough for the pre-delay to glide to its value.
    driver.Run(100);
    // 0.25 s stretched an octave down, after 100 ms of pre-delay (the line
    // is one sample longer than its delay).
    EXPECT_NEAR(driver.graph.GetTailSize(), 24000 + 4801, kProcessingBlock);
}

TEST(HalcyraProcessing, BlocksAllocateNothingWithFiveSlotsAndRamps)
{
    CGraphDriver driver(0);
    driver.Set("Count", 5.0);
    driver.LoadImpulseResponses(0.5);
    for (int k = 1; k <= CHalcyra::kSlots; ++k)
    {
        driver.Set(("Comb Mix " + std::to_string(k)).c_str(), 50.0);
        driver.Set(("P2 Gain " + std::to_string(k)).c_str(), 6.0);
    }
    driver.Run(5);

    std::vector<int> ramped;
    for (const char* name : {"Dry", "Wet", "Pre-Delay", "Duck Thres.", "Duck Amnt", "Out Gain"})
    {
        ramped.push_back(ParamIndex(driver.graph, name));
    }
    for (int k = 1; k <= CHalcyra::kSlots; ++k)
    {
        for (const char* name : {"Pan ", "Level ", "Spread ", "Comb Freq ", "Pre-Delay ", "P2 Gain "})
        {
            ramped.push_back(ParamIndex(driver.graph, (name + std::to_string(k)).c_str()));
        }
    }
    for (int index : ramped)
    {
        ASSERT_GE(index, 0);
    }
    CStreamBuffers in(4, kProcessingBlock, 0.25f);
    CStreamBuffers out(2, kProcessingBlock);
    std::size_t allocations = 0;
    for (int block = 0; block < 20; ++block)
    {
        const double t = block % 2 == 0 ? 0.25 : 0.75;
        for (int index : ramped)
        {
            const auto& info = *driver.graph.GetInputParamsInfo().GetAt(index);
            driver.snapshots->variations.GetNextProperties().GetParamsValues().SetAt(
                index, info.GetMin() + t * (info.GetMax() - info.GetMin()));
            driver.snapshots->variations.GetNextProperties()
                .GetDirtyFlags(kFilterParams)
                .GetAt(index)
                ->SetDirty();
        }
        ProcessContext context = Block(in, out, kProcessingBlock);
        context.variations = driver.snapshots->Ramp({}, kProcessingBlock);
        allocations += CAllocationCounter::CountDuring([&] { driver.graph.Process(context); });
        driver.snapshots->Commit();
    }
    EXPECT_EQ(allocations, 0u);
}

TEST(HalcyraProcessing, SpectrumCurvesAreFlaggedWhenTheirSourcesChange)
{
    CGraphDriver driver(1);
    auto& graph = driver.graph;
    const auto& flags = graph.GetOutputCurvesDirty();
    auto takeSpectrumFlags = [&]
    {
        graph.UpdateOutputData();
        std::vector<bool> set;
        for (int k = 0; k < CHalcyra::kSlots; ++k)
        {
            set.push_back(flags.GetAt(k)->IsDirty());
            const_cast<Orvik::Core::IDirty*>(flags.GetAt(k))->ClearDirty();
        }
        return set;
    };
    // Every slot runs, so that every rebuild is done after an offline block.
    driver.Set("Count", 5.0);
    driver.Run();
    takeSpectrumFlags();
    driver.LoadImpulseResponses(0.1);
    // Every slot's impulse response changed; a convolver publishes its
    // curves at the first refresh that finds its output lock free.
    std::vector<bool> seen(CHalcyra::kSlots, false);
    const std::vector<bool> all(CHalcyra::kSlots, true);
    // A watchdog far above any machine's pace ends the wait for a curve
    // that never comes.
    const auto watchdog = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (seen != all && std::chrono::steady_clock::now() < watchdog)
    {
        const std::vector<bool> set = takeSpectrumFlags();
        for (int k = 0; k < CHalcyra::kSlots; ++k)
        {
            seen[static_cast<std::size_t>(k)] =
                seen[static_cast<std::size_t>(k)] || set[static_cast<std::size_t>(k)];
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(seen, all);
    driver.Run();
    EXPECT_EQ(takeSpectrumFlags(), std::vector<bool>(CHalcyra::kSlots, false));

    // A new comb setting in slot 2 changes its comb response only.
    driver.Set("Comb Mix 2", 50.0);
    driver.Run();
    EXPECT_EQ(takeSpectrumFlags(), std::vector<bool>({false, true, false, false, false}));

    // The curve is the product of the responses in dB.
    const auto& spectrum = graph.GetOutputCurvesValues().GetAt(1);
    const SlotSpectrumProbe probe{graph.GetSlot(1)};
    EXPECT_NEAR(spectrum.Evaluate(1000.0), 20.0 * std::log10(probe.Product(1000.0)), 1e-9);
}
} // namespace
