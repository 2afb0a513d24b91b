/*
 * Feeds the analyzer with sines and skipped silence and reads back its two tables, the instant
 * spectrum and the max hold, in decibels over frequency. The tests push whole frames of 2048
 * samples and then call UpdateTables, which has to run before the tables show the new audio. The
 * tones lie exactly on bins, so their levels can be predicted, and the decay tests turn sample
 * counts into decibels.
 */
#include "filters/TFFTAnalyzer.h"

#include "math/TConstrainedSplineInterpolator.h"
#include "math/TLookupTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
using Analyzer = Orvik::Audio::DSP::Algorithm::TFFTAnalyzer<
    float, double,
    Orvik::Core::TLookupTable<double, Orvik::Core::TConstrainedSplineInterpolator<double, double>>>;

constexpr double kAnalyzerRate = 44100.0;
constexpr int kSize = 2048;

// The tone makes exactly bin cycles in a frame, which puts it on the centre of that bin. Bin 0
// gives sin(0) throughout, a frame of zeros.
void PushSine(Analyzer& analyzer, int bin, int samples)
{
    for (int s = 0; s < samples; ++s)
    {
        analyzer.PushSample(std::sin(2.0 * std::numbers::pi * bin * s / kSize));
    }
}

TEST(FFTAnalyzerTest, BinsSpanTheirOwnFrequencies)
{
    Analyzer analyzer;
    analyzer.Configure(kAnalyzerRate, kSize, 0, 0, 1, 22000.0);
    const auto& table = analyzer.GetInstant().GetTable();
    // Bins 0 to 1022 are 1023 entries. The last one lies at about 22007 Hz, just above the 22000
    // given to Configure.
    ASSERT_EQ(table.GetCount(), 1023);
    EXPECT_DOUBLE_EQ(table.GetMin(), 0.0);
    // Bin k sits at k * rate / N, the last one at (n - 1) * rate / N.
    EXPECT_DOUBLE_EQ(table.GetMax(), 1022.0 * kAnalyzerRate / kSize);
    EXPECT_DOUBLE_EQ(analyzer.GetMax().GetTable().GetMax(), table.GetMax());
}

TEST(FFTAnalyzerTest, FullScaleSineOnABinReadsAboutMinusSixDecibels)
{
    const int bins[] = {10, 93, 500};
    for (const int bin : bins)
    {
        Analyzer analyzer;
        analyzer.Configure(kAnalyzerRate, kSize, 0, 0, 1, 22000.0);
        PushSine(analyzer, bin, kSize);
        ASSERT_TRUE(analyzer.UpdateTables());
        const double frequency = bin * kAnalyzerRate / kSize;
        // Half of full scale is 20 * log10(0.5) = -6.02 dB.
        EXPECT_NEAR(analyzer.GetInstant().Evaluate(frequency), -6.02, 0.05) << bin;
        EXPECT_NEAR(analyzer.GetMax().Evaluate(frequency), -6.02, 0.05) << bin;
        // Far from the tone only the window's distant sidelobes remain.
        EXPECT_LT(analyzer.GetInstant().Evaluate((bin + 40) * kAnalyzerRate / kSize), -100.0) << bin;
        // No samples have come in since the last update, so there is nothing to rebuild.
        EXPECT_FALSE(analyzer.UpdateTables());
    }
}

TEST(FFTAnalyzerTest, RelativeThresholdKeepsOnlyTheLoudestBin)
{
    Analyzer analyzer;
    analyzer.Configure(kAnalyzerRate, kSize, 0, 0, 1, 22000.0);
    analyzer.SetRelativeThreshold(1.0);
    PushSine(analyzer, 100, kSize);
    ASSERT_TRUE(analyzer.UpdateTables());
    const auto& table = analyzer.GetInstant().GetTable();
    EXPECT_NEAR(table.GetSample(100), -6.02, 0.05);
    // The window spreads the tone into the neighbouring bins, but these lie below the threshold
    // taken from the loudest bin and fall to the floor.
    EXPECT_EQ(table.GetSample(99), analyzer.GetFloor());
    EXPECT_EQ(table.GetSample(101), analyzer.GetFloor());
}

TEST(FFTAnalyzerTest, ResetShowsTheFloorWhileTheMaxHoldDecays)
{
    Analyzer analyzer;
    analyzer.Configure(kAnalyzerRate, kSize, 0, 0, 1, 22000.0);
    // The decay is given in decibels per sample; this value makes 60 dB per second.
    analyzer.SetPeakDecay(60.0 / kAnalyzerRate);
    PushSine(analyzer, 100, kSize);
    ASSERT_TRUE(analyzer.UpdateTables());
    const double held = analyzer.GetMax().GetTable().GetSample(100);

    analyzer.Reset();
    // Half a second is 22050 samples, hence the 30 dB expected below.
    analyzer.AdvanceSilence(static_cast<int>(kAnalyzerRate / 2));
    ASSERT_TRUE(analyzer.UpdateTables());
    EXPECT_EQ(analyzer.GetInstant().GetTable().GetSample(100), analyzer.GetFloor());
    EXPECT_NEAR(analyzer.GetMax().GetTable().GetSample(100), held - 30.0, 1e-9);
}

// Audio analysed and silence skipped after it before the tables are rebuilt
// (as when a background run takes both at once): the max hold holds the
// audio's level, then decays over the silence as well as the frame after it.
TEST(FFTAnalyzerTest, TheMaxHoldDecaysOverSilenceSkippedAfterAudioNotYetShown)
{
    Analyzer analyzer;
    analyzer.Configure(kAnalyzerRate, kSize, 0, 0, 1, 22000.0);
    analyzer.SetPeakDecay(60.0 / kAnalyzerRate);
    PushSine(analyzer, 100, kSize);
    analyzer.AdvanceSilence(static_cast<int>(kAnalyzerRate / 2));
    ASSERT_TRUE(analyzer.UpdateTables());
    const double held = analyzer.GetMax().GetTable().GetSample(100);
    EXPECT_NEAR(held, -6.02, 0.05);

    // A frame of zeros, pushed as audio and not skipped, empties the instant table.
    PushSine(analyzer, 0, kSize);
    ASSERT_TRUE(analyzer.UpdateTables());
    EXPECT_EQ(analyzer.GetInstant().GetTable().GetSample(100), analyzer.GetFloor());
    // The decay covers the skipped half second and this frame of 2048 samples, about 0.0464 s: 60
    // * 0.5464 is roughly 32.8 dB.
    EXPECT_NEAR(analyzer.GetMax().GetTable().GetSample(100), held - 60.0 * (0.5 + kSize / kAnalyzerRate), 1e-6);
}
} // namespace
