/*
 * Checks the low shelf, high shelf and peak filters against closed-form analog responses, both in
 * the samples they put out and in the curves they report. A table of bands pairs a way to build
 * each filter and its parameter values with the matching prototype, and three of the tests walk
 * that table. The flow is the same in most places: prepare the filter, apply the values through
 * CParamSnapshots, then run samples or call UpdateOutputData before reading the curves. The
 * remaining tests cover gains at chosen frequencies, a gain ramp within a block, descriptions and
 * clones.
 */
#include "filters/eq/CHighShelfFilter.h"
#include "filters/eq/CLowShelfFilter.h"
#include "filters/eq/CPeakFilter.h"
#include "filters/tests/ImpulseResponse.h"
#include "filters/tests/SampleRate.h"

#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <numbers>

namespace
{
using namespace Orvik::Audio::DSP;
using namespace Orvik::Audio::DSP::Testing;
using Orvik::Audio::DSP::Filters::CBiquadFilter;
using Orvik::Audio::DSP::Filters::CHighShelfFilter;
using Orvik::Audio::DSP::Filters::CLowShelfFilter;
using Orvik::Audio::DSP::Filters::CPeakFilter;
using Complex = std::complex<double>;

// The analog prototypes of the bands, evaluated at the prewarped frequency
// that the bilinear transform maps onto f: the digital sections must match
// them exactly.
Complex PrewarpedS(double frequency, double centre)
{
    // At the centre the two tangents cancel and s is exactly j, so s * s is -1; at frequency 0 s
    // is 0. Frequencies have to stay below kRate / 2, towards which the tangent grows without
    // bound.
    return {0.0,
            std::tan(std::numbers::pi * frequency / kRate) / std::tan(std::numbers::pi * centre / kRate)};
}

Complex LowShelf(double frequency, double centre, double gain)
{
    // The exponent is gain / 40, not gain / 20, so a is the square root of the shelf's linear
    // gain: for 12 dB a is about 1.995 and a * a about 3.98.
    const double a = std::pow(10.0, gain / 40.0);
    const Complex s = PrewarpedS(frequency, centre);
    const double q = std::numbers::sqrt2 * std::sqrt(a);
    // At s = 0 this is a * a, the full gain, and for large s it tends to 1. At s = j the
    // numerator's factor a - 1 + jq and the denominator 1 - a + jq have equal magnitudes, which
    // leaves a: half the gain in decibels at the centre.
    return a * (s * s + q * s + a) / (a * s * s + q * s + 1.0);
}

Complex HighShelf(double frequency, double centre, double gain)
{
    const double a = std::pow(10.0, gain / 40.0);
    const Complex s = PrewarpedS(frequency, centre);
    const double q = std::numbers::sqrt2 * std::sqrt(a);
    // This is the low shelf with s replaced by 1 / s, so the ends swap: 1 at s = 0 and a * a for
    // large s.
    return a * (a * s * s + q * s + 1.0) / (s * s + q * s + a);
}

// Peaking section with alpha = sin w0 x bandwidth / 2, that is 1/Q = bandwidth.
Complex Peak(double frequency, double centre, double bandwidth, double gain)
{
    const double a = std::pow(10.0, gain / 40.0);
    const Complex s = PrewarpedS(frequency, centre);
    // At s = j the terms s * s and 1 cancel, leaving (a * bandwidth) / (bandwidth / a) = a * a,
    // the full gain whatever the bandwidth. At s = 0 and for large s the ratio is 1.
    return (s * s + s * (a * bandwidth) + 1.0) / (s * s + s * (bandwidth / a) + 1.0);
}

struct BandCase
{
    const char* what;
    std::function<std::unique_ptr<CBiquadFilter>()> make;
    // In the order of the filter's parameters, with the gain last; ZeroGainPassesTheSignal relies
    // on that when it overwrites the last value.
    std::vector<double> values;
    std::function<Complex(double)> analytic;
};

// Each case holds its settings twice, in the values given to the filter and in the call to the
// prototype, so the two must be changed together.
std::vector<BandCase> Bands()
{
    return {
        {"low shelf +12 dB at 500 Hz",
         [] { return std::make_unique<CLowShelfFilter>(1); },
         {500.0, 12.0},
         [](double f) { return LowShelf(f, 500.0, 12.0); }},
        {"high shelf -9 dB at 3 kHz",
         [] { return std::make_unique<CHighShelfFilter>(1); },
         {3000.0, -9.0},
         [](double f) { return HighShelf(f, 3000.0, -9.0); }},
        {"peak +6 dB at 1 kHz, 1 octave",
         [] { return std::make_unique<CPeakFilter>(1); },
         {1000.0, 1.0, 6.0},
         [](double f) { return Peak(f, 1000.0, 1.0, 6.0); }},
        {"peak -15 dB at 200 Hz, 0.3 octave",
         [] { return std::make_unique<CPeakFilter>(1); },
         {200.0, 0.3, -15.0},
         [](double f) { return Peak(f, 200.0, 0.3, -15.0); }},
    };
}

TEST(BiquadFilters, ShelvesAndPeaksMatchTheirAnalyticResponses)
{
    for (const BandCase& band : Bands())
    {
        std::unique_ptr<CBiquadFilter> filter = band.make();
        PrepareFilter(*filter, kRate, 256);
        CParamSnapshots snapshots(*filter);
        snapshots.ApplyAll(band.values);
        // The response is cut off after 32768 samples, so the band must have decayed by then for
        // the transform to match. The relative tolerance of 2e-4 below leaves room for that and
        // for float samples, while the curves are held to about 1e-9.
        const std::vector<float> response = ImpulseResponse(*filter, 1 << 15);
        filter->UpdateOutputData();
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_TRUE(filter->GetOutputCurvesDirty().GetAt(i)->IsDirty()) << band.what << " curve " << i;
        }
        const Orvik::Math::IFunction& gain = filter->GetOutputCurvesValues().GetAt(0);
        const Orvik::Math::IFunction& decibels = filter->GetOutputCurvesValues().GetAt(1);
        const Orvik::Math::IFunction& phase = filter->GetOutputCurvesValues().GetAt(2);
        for (double frequency : {30.0, 200.0, 500.0, 1000.0, 3000.0, 12000.0})
        {
            const Complex expected = band.analytic(frequency);
            const Complex measured = TransformAt(response, frequency, kRate);
            EXPECT_NEAR(std::abs(measured), std::abs(expected), 2e-4 * std::abs(expected))
                << band.what << " at " << frequency;
            EXPECT_NEAR(gain.Evaluate(frequency), std::abs(expected), 1e-9)
                << band.what << " at " << frequency;
            EXPECT_NEAR(decibels.Evaluate(frequency), 20.0 * std::log10(std::abs(expected)), 1e-8);
            // The phase curve is the lag: the negated angle of the response.
            const Complex turn = std::polar(1.0, 2.0 * std::numbers::pi * phase.Evaluate(frequency));
            // The curve counts in turns, hence the factor 2 pi above. Comparing points on the unit
            // circle instead of angles makes a difference of whole turns harmless.
            EXPECT_NEAR(std::abs(turn - std::conj(expected) / std::abs(expected)), 0.0, 1e-9)
                << band.what << " phase at " << frequency;
        }
    }
}

TEST(BiquadFilters, EdgeGainsOfTheBands)
{
    CLowShelfFilter shelf(1);
    PrepareFilter(shelf, kRate, 64);
    CParamSnapshots shelfValues(shelf);
    shelfValues.ApplyAll({500.0, 12.0});
    shelf.UpdateOutputData();
    const Orvik::Math::IFunction& shelfDecibels = shelf.GetOutputCurvesValues().GetAt(1);
    EXPECT_NEAR(shelfDecibels.Evaluate(5.0), 12.0, 0.01);
    // At the centre a shelf has half its gain in decibels, 6 of 12, and this holds exactly, hence
    // the tight tolerance; 5 Hz and 20 kHz only approach the shelf's ends.
    EXPECT_NEAR(shelfDecibels.Evaluate(500.0), 6.0, 1e-9);
    EXPECT_NEAR(shelfDecibels.Evaluate(20000.0), 0.0, 0.01);

    CPeakFilter peak(1);
    PrepareFilter(peak, kRate, 64);
    CParamSnapshots peakValues(peak);
    peakValues.ApplyAll({1000.0, 1.0, 6.0});
    peak.UpdateOutputData();
    EXPECT_NEAR(peak.GetOutputCurvesValues().GetAt(1).Evaluate(1000.0), 6.0, 1e-9);
}

TEST(BiquadFilters, ZeroGainPassesTheSignal)
{
    for (const BandCase& band : Bands())
    {
        std::unique_ptr<CBiquadFilter> filter = band.make();
        PrepareFilter(*filter, kRate, 64);
        CParamSnapshots snapshots(*filter);
        std::vector<double> values = band.values;
        values.back() = 0.0;
        snapshots.ApplyAll(values);
        const auto& c = filter->GetCoefficients();
        // With 0 dB the numerator and denominator are the same polynomial. The feedback
        // coefficients are stored with the sign under which they are added, so equal polynomials
        // show up as b1 = -a1 and b2 = -a2.
        EXPECT_NEAR(c.b0, 1.0, 1e-15) << band.what;
        EXPECT_NEAR(c.b1, -c.a1, 1e-15) << band.what;
        EXPECT_NEAR(c.b2, -c.a2, 1e-15) << band.what;
        CStreamBuffers inputs({{0.5f, -0.25f, 0.75f, 0.0f, 0.125f}});
        CStreamBuffers outputs(1, 5);
        filter->Process(Block(inputs, outputs, 5));
        for (int s = 0; s < 5; ++s)
        {
            EXPECT_NEAR(outputs.Samples(0)[s], inputs.Samples(0)[s], 1e-6f) << band.what;
        }
    }
}

TEST(BiquadFilters, GainRampMovesLinearlyInDecibels)
{
    const int n = 100;
    CPeakFilter filter(1);
    PrepareFilter(filter, kRate, n);
    CParamSnapshots snapshots(filter);
    snapshots.ApplyAll({1000.0, 1.0, -12.0});
    CStreamBuffers inputs(1, n, 0.25f);
    CStreamBuffers outputs(1, n);
    ProcessContext context = Block(inputs, outputs, n);
    context.variations = snapshots.RampAll({1000.0, 1.0, 12.0}, n);
    // Only the gain differs between the two sets of values, so a single parameter may have a ramp.
    ASSERT_EQ(snapshots.variations.GetVariations(kFilterParams).GetCount(), 1);
    const auto& step = *snapshots.variations.GetVariations(kFilterParams).GetAt(0);
    // Half-way through the ramp the band is flat.
    filter.SetInputProperties(*snapshots.variations.GetCurrent());
    filter.SetRampStep(0, step);
    // From -12 dB to 12 dB over 100 samples is 0.24 dB a sample, so 50 steps add 12 dB and arrive
    // at 0 dB. A ramp linear in amplitude would not be flat here.
    for (int s = 0; s < n / 2; ++s)
    {
        filter.AdvanceRamp();
    }
    filter.UpdateCoefficients();
    EXPECT_NEAR(filter.GetCoefficients().b0, 1.0, 1e-12);
    EXPECT_NEAR(filter.GetCoefficients().b2, -filter.GetCoefficients().a2, 1e-12);

    // The steps above moved the filter to mid-ramp, so the start values are set again before the
    // whole block is run.
    filter.SetInputProperties(*snapshots.variations.GetCurrent());
    EXPECT_EQ(Orvik::TestSupport::CAllocationCounter::CountDuring([&] { filter.Process(context); }), 0u);
    snapshots.Commit();
    // The block ends exactly on the end values.
    filter.UpdateOutputData();
    EXPECT_NEAR(filter.GetOutputCurvesValues().GetAt(1).Evaluate(1000.0), 12.0, 1e-9);
}

TEST(BiquadFilters, SilentBeforeTheFirstDesignAndTailsReachExactlyZero)
{
    CPeakFilter filter(1);
    CStreamBuffers inputs(1, 16, 1.0f);
    // The outputs start at 7 so that a filter which leaves them unwritten fails as well as one
    // that passes the input.
    CStreamBuffers outputs(1, 16, 7.0f);
    filter.Process(Block(inputs, outputs, 16));
    EXPECT_EQ(outputs.Samples(0), std::vector<float>(16, 0.0f));

    for (const BandCase& band : Bands())
    {
        std::unique_ptr<CBiquadFilter> designed = band.make();
        PrepareFilter(*designed, kRate, 256);
        CParamSnapshots snapshots(*designed);
        snapshots.ApplyAll(band.values);
        const std::vector<float> response = ImpulseResponse(*designed, 1 << 17);
        for (std::size_t s = 0; s < response.size(); ++s)
        {
            // No sample may be subnormal: each is either zero or at least the smallest normal
            // float in magnitude.
            ASSERT_FALSE(response[s] != 0.0f && std::abs(response[s]) < std::numeric_limits<float>::min())
                << band.what << " sample " << s;
        }
        EXPECT_EQ(response.back(), 0.0f) << band.what;
        // -0.0f compares equal to 0.0f, so the check above would let it through; the sign bit
        // tells them apart.
        EXPECT_FALSE(std::signbit(response.back())) << band.what;
    }
}

TEST(BiquadFilters, DescriptionsAndClones)
{
    CPeakFilter peak(2);
    EXPECT_STREQ(peak.GetProductInfo().GetName(), "Peak Filter");
    ASSERT_EQ(peak.GetInputParamsInfo().GetCount(), 3);
    EXPECT_STREQ(peak.GetInputParamsInfo().GetAt(1)->GetName(), "Bandwidth");
    EXPECT_STREQ(peak.GetInputParamsInfo().GetAt(1)->GetUnit(), "Oct");
    EXPECT_EQ(peak.GetInputParamsInfo().GetAt(0)->GetDefaultValue(), 650.0);
    EXPECT_STREQ(CLowShelfFilter(1).GetProductInfo().GetName(), "Low Shelf Filter");
    EXPECT_STREQ(CHighShelfFilter(1).GetProductInfo().GetName(), "High Shelf Filter");
    EXPECT_EQ(CHighShelfFilter(1).GetInputParamsInfo().GetAt(0)->GetMin(), 10.0);
    ASSERT_EQ(peak.GetOutputCurvesInfo().GetCount(), 3);
    EXPECT_STREQ(peak.GetOutputCurvesInfo().GetAt(0)->GetYInfo().GetUnit(), "");
    EXPECT_STREQ(peak.GetOutputCurvesInfo().GetAt(1)->GetYInfo().GetUnit(), "dB");
    EXPECT_STREQ(peak.GetOutputCurvesInfo().GetAt(2)->GetName(), "Frequency Response (Phase)");

    PrepareFilter(peak, kRate, 64);
    CParamSnapshots snapshots(peak);
    snapshots.ApplyAll({2000.0, 0.5, 9.0});
    CStreamBuffers inputs(2, 64, 0.5f);
    CStreamBuffers outputs(2, 64);
    // This first block leaves the filter with a history, so the clone has to carry over the
    // running state as well as the settings.
    peak.Process(Block(inputs, outputs, 64));
    std::unique_ptr<IFilter> clone(peak.Clone());
    CStreamBuffers original(2, 64);
    CStreamBuffers copied(2, 64);
    // The original runs first: if the clone shared its state, the clone's block would start from a
    // later state and differ.
    peak.Process(Block(inputs, original, 64));
    clone->Process(Block(inputs, copied, 64));
    EXPECT_EQ(copied.Samples(0), original.Samples(0));
    EXPECT_EQ(copied.Samples(1), original.Samples(1));
    clone->UpdateOutputData();
    EXPECT_NEAR(clone->GetOutputCurvesValues().GetAt(1).Evaluate(2000.0), 9.0, 1e-9);
}
} // namespace
