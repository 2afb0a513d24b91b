#include "filters/CSpectrumAnalyzer.h"
#include "filters/tests/SlotFilterHarness.h"

#include "datamodel/objects/IConstCurveInfo.h"
#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <thread>

namespace
{
using namespace Orvik::Audio::DSP;
using namespace Orvik::Audio::DSP::Testing;
using Orvik::Audio::DSP::Filters::CSpectrumAnalyzer;
using Orvik::TestSupport::CAllocationCounter;

constexpr double kSpectrumRate = 44100.0;
constexpr int kSpectrumBlock = 512;
// At the default precision the transform has 2048 points; a tone on bin 64
// repeats every 32 samples, so blocks the worker drops keep its phase.
constexpr int kSpectrumSize = 2048;
constexpr int kBin = 64;

CSpectrumAnalyzer MakeAnalyzer(int channels, bool monoSum = false)
{
    return CSpectrumAnalyzer(channels, 20.0, 22000.0, -120.0, monoSum, 0.0, true);
}

// A block of the tone on every channel, as the plug-in core delivers it
// while an editor is connected.
class CToneSource
{
public:
    explicit CToneSource(int channels, int block = kSpectrumBlock)
        : m_inputs(channels, block), m_outputs(0, block), m_block(block)
    {
        for (int c = 0; c < channels; ++c)
        {
            float* samples = m_inputs.Samples(c).data();
            for (int s = 0; s < block; ++s)
            {
                samples[s] = static_cast<float>(std::sin(2.0 * std::numbers::pi * kBin * s / kSpectrumSize));
            }
        }
    }

    ProcessContext Context()
    {
        ProcessContext context = BlockContext(m_inputs, m_outputs, m_block);
        context.hostValue = 1;
        return context;
    }

private:
    CStreamBuffers m_inputs;
    CStreamBuffers m_outputs;
    int m_block;
};

// Silent blocks after sound that the analyser computes rather than skips.
int CountComputedSilence(CSpectrumAnalyzer& analyzer, int channels, int blocks)
{
    CStreamBuffers silentInputs(channels, kSpectrumBlock);
    CStreamBuffers outputs(0, kSpectrumBlock);
    ProcessContext silence = BlockContext(silentInputs, outputs, kSpectrumBlock);
    silence.inputs = nullptr;
    silence.hostValue = 1;
    int computed = 0;
    for (int block = 0; block < blocks; ++block)
    {
        computed += analyzer.ProcessSilence(silence) ? 1 : 0;
    }
    return computed;
}

// Installs finished curves until the one at index is no longer shown (a
// later run published); false on timeout.
bool WaitForNewCurve(CSpectrumAnalyzer& analyzer, int index, const Orvik::Math::IFunction* shown)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline)
    {
        analyzer.UpdateOutputData();
        if (&analyzer.GetOutputCurvesValues().GetAt(index) != shown)
        {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Feeds tone blocks until the worker has published a curve reading the tone
// bin above -20 dB, then returns that curve's value there (the floor on
// timeout).
double ReadToneBin(CSpectrumAnalyzer& analyzer, CToneSource& source, int curve)
{
    const double frequency = kBin * kSpectrumRate / kSpectrumSize;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline)
    {
        analyzer.Process(source.Context());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        analyzer.UpdateOutputData();
        const double value = analyzer.GetOutputCurvesValues().GetAt(curve).Evaluate(frequency);
        if (value > -20.0)
        {
            return value;
        }
    }
    return -200.0;
}

TEST(SpectrumAnalyzer, CurvesArePerChannelUnlessSummed)
{
    struct Case
    {
        int channels;
        bool monoSum;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {1, false, {"Instant Spectrum", "Max Spectrum"}},
        {3, true, {"Instant Spectrum", "Max Spectrum"}},
        {3,
         false,
         {"Instant Spectrum(1)", "Max Spectrum(1)", "Instant Spectrum(2)", "Max Spectrum(2)",
          "Instant Spectrum(3)", "Max Spectrum(3)"}},
    };
    for (const Case& c : cases)
    {
        CSpectrumAnalyzer analyzer = MakeAnalyzer(c.channels, c.monoSum);
        const auto& infos = analyzer.GetOutputCurvesInfo();
        ASSERT_EQ(infos.GetCount(), static_cast<int>(c.names.size()));
        for (int i = 0; i < infos.GetCount(); ++i)
        {
            EXPECT_EQ(std::string(infos.GetAt(i)->GetName()), c.names[static_cast<std::size_t>(i)]);
            EXPECT_EQ(analyzer.GetOutputCurvesValues().GetAt(i).Evaluate(1000.0), -200.0);
        }
        EXPECT_EQ(analyzer.GetProcessInfo().GetInputs().GetCount(), c.channels);
    }
}

TEST(SpectrumAnalyzer, FullScaleToneOnABinReadsAboutMinusSixDecibels)
{
    struct Case
    {
        int channels;
        bool monoSum;
        int curve;
    };
    // Mono, the second channel's max hold, and the average of two equal channels.
    const Case cases[] = {{1, false, 0}, {2, false, 3}, {2, true, 0}};
    for (const Case& c : cases)
    {
        CSpectrumAnalyzer analyzer = MakeAnalyzer(c.channels, c.monoSum);
        SetUpFilter(analyzer, kSpectrumRate, c.channels, 0, kSpectrumBlock);
        CParamSnapshots params(analyzer);
        CToneSource source(c.channels);
        EXPECT_NEAR(ReadToneBin(analyzer, source, c.curve), -6.02, 0.1) << c.channels << c.monoSum;
        // It makes no sound, so it has no tail; after sound it computes silent
        // blocks while its curves fall to the floor, then skips them.
        EXPECT_EQ(analyzer.GetTailSize(), 0);
        const int fall = static_cast<int>(200.0 * 0.3 * kSpectrumRate * 0.05) + 2 * kSpectrumSize;
        EXPECT_EQ(CountComputedSilence(analyzer, c.channels, fall / kSpectrumBlock + 10),
                  (fall + kSpectrumBlock - 1) / kSpectrumBlock);
    }
}

// The fall after sound follows the settings the sound was processed with,
// also when the block itself brings them and before any analysis has run:
// the release from the floor, or the max hold's decay from it when that is
// faster than 1e-5 dB per sample, plus two transforms of 2048 points.
TEST(SpectrumAnalyzer, SoundArmsTheFallOfItsSettingsBeforeAnyAnalysis)
{
    struct Case
    {
        double release;
        double peakReset;
        bool inTheBlock;
        int blocks;
    };
    const Case cases[] = {
        {300.0, 0.0, false, 267}, // 200 x 13230 x 0.05 + 4096 samples
        {0.0, 0.4, false, 8},     // 0.4 dB/s decays too slowly to count: 4096
        {0.0, 60.0, false, 296},  // 200 dB at 60 dB/s: 147000 + 4096
        {100.0, 0.0, true, 95},   // 200 x 4410 x 0.05 + 4096
    };
    for (const Case& c : cases)
    {
        CSpectrumAnalyzer analyzer = MakeAnalyzer(1);
        SetUpFilter(analyzer, kSpectrumRate, 1, 0, kSpectrumBlock);
        CParamSnapshots params(analyzer);
        CToneSource source(1);
        ProcessContext tone = source.Context();
        if (c.inTheBlock)
        {
            tone.variations = params.Ramp({{3, c.release}, {4, c.peakReset}}, kSpectrumBlock);
        }
        else
        {
            params.Apply({{3, c.release}, {4, c.peakReset}});
        }
        analyzer.Process(tone);
        params.Commit();
        EXPECT_EQ(CountComputedSilence(analyzer, 1, c.blocks + 10), c.blocks)
            << c.release << " " << c.peakReset;
    }
}

// While no editor is connected the blocks only request a reset: a later
// analysis, started by a parameter change, finds no audio to show.
TEST(SpectrumAnalyzer, WithoutAnEditorTheCurvesStayAtTheFloor)
{
    // Blocks of a whole transform, so that any audio taken would complete a frame.
    CSpectrumAnalyzer analyzer = MakeAnalyzer(1);
    SetUpFilter(analyzer, kSpectrumRate, 1, 0, kSpectrumSize);
    const Orvik::Math::IFunction* shown = &analyzer.GetOutputCurvesValues().GetAt(0);
    CParamSnapshots params(analyzer);
    ASSERT_TRUE(WaitForNewCurve(analyzer, 0, shown));
    shown = &analyzer.GetOutputCurvesValues().GetAt(0);

    CToneSource source(1, kSpectrumSize);
    for (int i = 0; i < 8; ++i)
    {
        ProcessContext context = source.Context();
        context.hostValue = 0;
        analyzer.Process(context);
    }
    params.Apply({{5, -110.0}});
    ASSERT_TRUE(WaitForNewCurve(analyzer, 0, shown));
    const double frequency = kBin * kSpectrumRate / kSpectrumSize;
    EXPECT_EQ(analyzer.GetOutputCurvesValues().GetAt(0).Evaluate(frequency), -200.0);
    EXPECT_EQ(analyzer.GetOutputCurvesValues().GetAt(1).Evaluate(frequency), -200.0);
}

// Silence skipped after the fall counts for the max hold's decay: 0.4 dB/s
// is too slow to lengthen the fall, and over the 278 s skipped it takes the
// hold from -6 dB below -100 dB once a frame of analysed silence completes.
// The skip comes while the task may still hold older tone audio, and the
// changed values may find the task busy. The analysis runs in the
// background: the wait allows ten seconds, which a loaded sanitizer run can
// need.
TEST(SpectrumAnalyzer, SkippedSilenceLowersTheMaxHold)
{
    CSpectrumAnalyzer analyzer = MakeAnalyzer(1);
    SetUpFilter(analyzer, kSpectrumRate, 1, 0, kSpectrumBlock);
    CParamSnapshots params(analyzer);
    params.Apply({{3, 0.0}, {4, 0.4}});
    CToneSource source(1);
    ASSERT_GT(ReadToneBin(analyzer, source, 1), -20.0);

    CStreamBuffers silentInputs(1, kSpectrumBlock);
    CStreamBuffers outputs(0, kSpectrumBlock);
    ProcessContext silence = BlockContext(silentInputs, outputs, kSpectrumBlock);
    silence.hostValue = 1;
    for (int i = 0; i < 24000; ++i)
    {
        analyzer.ProcessSilence(silence);
    }
    const double frequency = kBin * kSpectrumRate / kSpectrumSize;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (analyzer.GetOutputCurvesValues().GetAt(1).Evaluate(frequency) > -100.0 &&
           std::chrono::steady_clock::now() < deadline)
    {
        analyzer.Process(silence);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        analyzer.UpdateOutputData();
    }
    EXPECT_LT(analyzer.GetOutputCurvesValues().GetAt(1).Evaluate(frequency), -100.0);
}

// At 10 Hz the default precision asks for a transform of no points: the
// analysis stays unconfigured, and its curves keep the floor rather than
// empty tables (which would read 0 dB).
TEST(SpectrumAnalyzer, ARateTooLowForATransformShowsTheFloor)
{
    CSpectrumAnalyzer analyzer = MakeAnalyzer(1);
    SetUpFilter(analyzer, 10.0, 1, 0, kSpectrumBlock);
    CParamSnapshots params(analyzer);
    CToneSource source(1);
    for (int i = 0; i < 20; ++i)
    {
        analyzer.Process(source.Context());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        analyzer.UpdateOutputData();
    }
    EXPECT_EQ(analyzer.GetOutputCurvesValues().GetAt(0).Evaluate(1.0), -200.0);
    EXPECT_EQ(analyzer.GetTailSize(), 0);
}

TEST(SpectrumAnalyzer, TheAudioThreadOnlyAppendsWithoutAllocating)
{
    CSpectrumAnalyzer analyzer = MakeAnalyzer(2);
    SetUpFilter(analyzer, kSpectrumRate, 2, 0, kSpectrumBlock);
    CParamSnapshots params(analyzer);
    CToneSource source(2);
    ASSERT_GT(ReadToneBin(analyzer, source, 0), -20.0);
    const std::size_t allocations = CAllocationCounter::CountDuring(
        [&]
        {
            for (int i = 0; i < 64; ++i)
            {
                analyzer.Process(source.Context());
                analyzer.Reset();
            }
        });
    EXPECT_EQ(allocations, 0U);
}

// The audio thread produces while the worker analyses and this thread
// installs and reads the curves; destruction comes with work still queued.
TEST(SpectrumAnalyzer, ProducerWorkerAndReaderRunTogether)
{
    auto analyzer = std::make_unique<CSpectrumAnalyzer>(MakeAnalyzer(2));
    SetUpFilter(*analyzer, kSpectrumRate, 2, 0, kSpectrumBlock);
    CParamSnapshots params(*analyzer);
    std::atomic<bool> stop{false};
    std::thread producer(
        [&]
        {
            CToneSource source(2);
            while (!stop.load())
            {
                analyzer->Process(source.Context());
                std::this_thread::yield();
            }
        });
    // At least 300 ms together, and until the tone has shown (up to a
    // watchdog far above any machine's pace).
    double loudest = -200.0;
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < start + std::chrono::seconds(120) &&
           (loudest <= -20.0 || std::chrono::steady_clock::now() < start + std::chrono::milliseconds(300)))
    {
        analyzer->UpdateOutputData();
        for (int i = 0; i < analyzer->GetOutputCurvesValues().GetCount(); ++i)
        {
            loudest = std::max(loudest, analyzer->GetOutputCurvesValues().GetAt(i).Evaluate(
                                            kBin * kSpectrumRate / kSpectrumSize));
        }
    }
    stop.store(true);
    producer.join();
    analyzer->Process(CToneSource(2).Context());
    analyzer.reset();
    EXPECT_GT(loudest, -20.0);
}
// A host that changes the rate while the worker may still be analysing the
// last blocks (checked under TSan).
TEST(SpectrumAnalyzer, ANewRateWhileTheWorkerRunsIsTakenSafely)
{
    CSpectrumAnalyzer analyzer = MakeAnalyzer(2);
    CToneSource source(2);
    for (double rate : {kSpectrumRate, 48000.0, 96000.0, kSpectrumRate})
    {
        SetUpFilter(analyzer, rate, 2, 0, kSpectrumBlock);
        CParamSnapshots params(analyzer);
        for (int block = 0; block < 20; ++block)
        {
            analyzer.Process(source.Context());
        }
    }
    EXPECT_GT(ReadToneBin(analyzer, source, 0), -20.0);
}
} // namespace
