/*
 * Checks the Butterworth low- and high-pass filters: gain against a closed formula, fractional and
 * moving orders, decaying tails, descriptions, cloning and allocation. Most tests prepare a filter
 * with a rate and block size, bind a CParamSnapshots to it, apply the cutoff (parameter 0) and the
 * slope (parameter 1, equal to the order), then process blocks. Curves are read after
 * UpdateOutputData, which brings them up to the applied values. A ramp travels in the context's
 * variations and is committed after the block that used it.
 */
#include "filters/eq/CButterworthHighPassFilter.h"
#include "filters/eq/CButterworthLowPassFilter.h"
#include "filters/tests/ImpulseResponse.h"
#include "filters/tests/SampleRate.h"

#include "dsp/SlopeLimits.h"

#include "datamodel/objects/IParamValueToText.h"

#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

namespace
{
using namespace Orvik::Audio::DSP;
using namespace Orvik::Audio::DSP::Testing;
using Orvik::Audio::DSP::Filters::CButterworthFilter;
using Orvik::Audio::DSP::Filters::CButterworthHighPassFilter;
using Orvik::Audio::DSP::Filters::CButterworthLowPassFilter;

// maxOrder is also the slope's maximum, so a test that applies an order above 6 has to pass its
// own, as the one with slope 9 does.
std::unique_ptr<CButterworthFilter> Make(bool lowPass, int channels = 1, int maxOrder = 6)
{
    if (lowPass)
    {
        return std::make_unique<CButterworthLowPassFilter>(channels, maxOrder);
    }
    return std::make_unique<CButterworthHighPassFilter>(channels, maxOrder);
}

// The magnitude of the bilinear-transformed Butterworth filter of that order,
// prewarped at the cutoff.
double AnalyticGain(bool lowPass, int order, double frequency, double cutoff)
{
    // The bilinear transform sends a frequency f to tan(pi * f / rate), so the ratio is taken
    // between tangents, not frequencies. At the cutoff it is 1 at any rate, which gives 1 /
    // sqrt(2) for each order.
    const double ratio =
        std::tan(std::numbers::pi * frequency / kRate) / std::tan(std::numbers::pi * cutoff / kRate);
    // The high-pass mirrors the low-pass around the cutoff. With order 2 and a ratio of 2, the
    // low-pass gain is 1 / sqrt(1 + 16) = 0.243 and the high-pass gain 1 / sqrt(1 + 0.0625) =
    // 0.970.
    const double x = lowPass ? ratio : 1.0 / ratio;
    return 1.0 / std::sqrt(1.0 + std::pow(x, 2.0 * order));
}

TEST(ButterworthFilter, OrdersOneToSixMatchTheAnalyticResponse)
{
    for (bool lowPass : {true, false})
    {
        for (int order = 1; order <= 6; ++order)
        {
            std::unique_ptr<CButterworthFilter> filter = Make(lowPass);
            PrepareFilter(*filter, kRate, 256);
            CParamSnapshots snapshots(*filter);
            snapshots.ApplyAll({1000.0, static_cast<double>(order)});
            // The gain is measured on a finite response, so the 16384 samples have to outlast the
            // ringing; a truncated tail would count as an error.
            const std::vector<float> response = ImpulseResponse(*filter, 16384);
            filter->UpdateOutputData();
            const Orvik::Math::IFunction& curve = filter->GetOutputCurvesValues().GetAt(0);
            const Orvik::Math::IFunction& decibels = filter->GetOutputCurvesValues().GetAt(1);
            for (double frequency : {100.0, 500.0, 1000.0, 2000.0, 8000.0})
            {
                const double expected = AnalyticGain(lowPass, order, frequency, 1000.0);
                const double measured = std::abs(TransformAt(response, frequency, kRate));
                // The tolerance is relative down to a gain of 0.01 and then stays at 2e-6, because
                // rounding in the float samples does not shrink with the gain. A sixth-order
                // high-pass at 100 Hz expects about 1e-6, where a purely relative bound would be
                // 2e-10.
                EXPECT_NEAR(measured, expected, std::max(2e-4 * expected, 2e-6))
                    << lowPass << " order " << order << " at " << frequency;
                EXPECT_NEAR(curve.Evaluate(frequency), expected, 1e-9 * std::max(expected, 1e-3))
                    << lowPass << " order " << order << " at " << frequency;
                EXPECT_NEAR(decibels.Evaluate(frequency), 20.0 * std::log10(expected), 1e-6);
            }
            EXPECT_NEAR(decibels.Evaluate(1000.0), -3.0103, 1e-4);
        }
    }
}

TEST(ButterworthFilter, SlopeZeroPassesTheSignalBitExactly)
{
    for (bool lowPass : {true, false})
    {
        std::unique_ptr<CButterworthFilter> filter = Make(lowPass, 2);
        PrepareFilter(*filter, kRate, 64);
        CParamSnapshots snapshots(*filter);
        // 3.0 lies beyond full scale and the channels differ, so clipping or swapped channels
        // would show. No values are applied: the slope is the one the filter starts with.
        CStreamBuffers inputs({{0.5f, -0.25f, 1e-3f, 3.0f}, {-1.0f, 0.125f, 0.0f, 2.0f}});
        CStreamBuffers outputs(2, 4);
        filter->Process(Block(inputs, outputs, 4));
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ(outputs.Samples(c), inputs.Samples(c)) << lowPass << " channel " << c;
        }
    }
}

TEST(ButterworthFilter, FractionalOrdersCrossFadeTheChangingSection)
{
    struct Case
    {
        double order;
        std::size_t sections;
        bool odd;
        double lastSectionMix;
        double firstOrderMix;
    };
    // Everything follows from the order rounded up: half of it, rounded down, gives the sections,
    // and its parity gives odd. The distance from the whole order below goes to firstOrderMix when
    // odd, and to lastSectionMix when even, with firstOrderMix taking the rest up to 1. Order 3.25
    // rounds up to 4: two sections, not odd, mixes 0.25 and 0.75. Order 2.5 rounds up to 3: one
    // section, odd, firstOrderMix 0.5.
    const Case cases[] = {
        {0.0, 0, false, 1.0, 0.0}, {1.0, 0, true, 0.0, 1.0},     {2.0, 1, false, 1.0, 0.0},
        {2.5, 1, true, 0.0, 0.5},  {3.25, 2, false, 0.25, 0.75}, {3.75, 2, false, 0.75, 0.25},
        {5.0, 2, true, 0.0, 1.0},  {6.0, 3, false, 1.0, 0.0},
    };
    for (const Case& c : cases)
    {
        Orvik::Audio::DSP::Algorithm::ButterworthFilterProc<double> proc(1, 6);
        proc.SetOrder(c.order);
        EXPECT_EQ(proc.sections.size(), c.sections) << c.order;
        EXPECT_EQ(proc.odd, c.odd) << c.order;
        EXPECT_DOUBLE_EQ(proc.lastSectionMix, c.lastSectionMix) << c.order;
        EXPECT_DOUBLE_EQ(proc.firstOrderMix, c.firstOrderMix) << c.order;
    }
}

// A sine at the cutoff, where orders differ most in phase: a switch of design
// would show as a jump between consecutive samples.
TEST(ButterworthFilter, SlopeAndFrequencyRampsChangeTheOutputContinuously)
{
    struct Case
    {
        const char* what;
        std::vector<double> start;
        std::vector<double> end;
        double finalOrder;
    };
    const Case cases[] = {
        {"slope 3 to 4", {1000.0, 3.0}, {1000.0, 4.0}, 4.0},
        {"slope 6 to 1", {1000.0, 6.0}, {1000.0, 1.0}, 1.0},
        {"frequency 300 to 3000", {300.0, 4.0}, {3000.0, 4.0}, 4.0},
    };
    for (const Case& c : cases)
    {
        CButterworthLowPassFilter filter(1, 6);
        PrepareFilter(filter, kRate, 960);
        CParamSnapshots snapshots(filter);
        snapshots.ApplyAll(c.start);
        const int n = 960;
        std::vector<float> output;
        // The first block runs on the start values, the second carries the ramp, and the third
        // runs on the end values, so both seams of the ramp are inside the output.
        for (int block = 0; block < 3; ++block)
        {
            CStreamBuffers inputs(1, n);
            for (int s = 0; s < n; ++s)
            {
                // The phase counts on from block to block, so the input has no step of its own at
                // a block border.
                inputs.Samples(0)[s] =
                    static_cast<float>(std::sin(2.0 * std::numbers::pi * 1000.0 * (block * n + s) / kRate));
            }
            CStreamBuffers outputs(1, n);
            ProcessContext context = Block(inputs, outputs, n);
            if (block == 1)
            {
                context.variations = snapshots.RampAll(c.end, n);
            }
            filter.Process(context);
            if (block == 1)
            {
                snapshots.Commit();
            }
            output.insert(output.end(), outputs.Samples(0).begin(), outputs.Samples(0).end());
        }
        double largestStep = 0.0;
        // Skips half of the first block, where the filter still answers to the onset of the sine.
        // The ramp begins later, at sample 960, so its first step is included.
        for (std::size_t s = n / 2; s < output.size(); ++s)
        {
            largestStep = std::max(largestStep, std::abs(static_cast<double>(output[s]) - output[s - 1]));
        }
        // A full-scale sine at 1 kHz moves by at most 0.131 per sample.
        EXPECT_LT(largestStep, 0.135) << c.what;
        const auto& algorithm = filter.GetAlgorithm();
        EXPECT_EQ(static_cast<double>(algorithm.sections.size() * 2 + (algorithm.odd ? 1 : 0)), c.finalOrder)
            << c.what;
        // Holds at whole orders, where one mix is 1 and the other 0. A ramp stuck at 2.5 would
        // leave a sum of 0.5.
        EXPECT_EQ(algorithm.firstOrderMix + algorithm.lastSectionMix, 1.0) << c.what;
    }
}

TEST(ButterworthFilter, DecayingTailsReachExactlyZero)
{
    for (bool lowPass : {true, false})
    {
        std::unique_ptr<CButterworthFilter> filter = Make(lowPass, 1, 20);
        PrepareFilter(*filter, kRate, 256);
        CParamSnapshots snapshots(*filter);
        snapshots.ApplyAll({200.0, 9.0});
        const std::vector<float> response = ImpulseResponse(*filter, 1 << 16);
        for (std::size_t s = 0; s < response.size(); ++s)
        {
            // Fails on a subnormal: a sample that is not zero but smaller than the smallest normal
            // float.
            ASSERT_FALSE(response[s] != 0.0f && std::abs(response[s]) < std::numeric_limits<float>::min())
                << s;
        }
        for (std::size_t s = response.size() - 4096; s < response.size(); ++s)
        {
            // Compares bits because -0.0f == 0.0f holds, so a plain comparison would let a
            // negative zero through.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(response[s]), 0u) << lowPass << " sample " << s;
        }
    }
}

TEST(ButterworthFilter, DescriptionsOfTheEqualizerBands)
{
    CButterworthLowPassFilter lowPass(2, 20);
    CButterworthHighPassFilter highPass(2, 20);
    EXPECT_EQ(lowPass.GetInputParamsInfo().GetAt(0)->GetDefaultValue(), 22000.0);
    EXPECT_EQ(highPass.GetInputParamsInfo().GetAt(0)->GetDefaultValue(), 20.0);
    EXPECT_STREQ(lowPass.GetProductInfo().GetName(), "Butterworth LP Filter");
    EXPECT_STREQ(highPass.GetProductInfo().GetName(), "Butterworth HP Filter");

    const Orvik::DataModel::Objects::IConstParamInfo& slope = *lowPass.GetInputParamsInfo().GetAt(1);
    EXPECT_STREQ(slope.GetName(), "Slope");
    EXPECT_EQ(slope.GetMax(), 20.0);
    // The text gives 6 dB per octave for each order, so the maximum of 20 prints as 120.
    for (auto [value, text] : {std::pair{0.0, "0"}, {1.0, "6"}, {20.0, "120"}})
    {
        char* printed = nullptr;
        slope.GetValueToText().ValueToText(value, printed);
        const std::unique_ptr<char[]> owned(printed);
        EXPECT_STREQ(printed, text);
    }

    CDynamicParamsValues rise;
    CDynamicParamsValues fall;
    FillSlopeLimits(lowPass, 1.0, rise, fall);
    EXPECT_DOUBLE_EQ(rise.GetAt(1), 70.0);

    ASSERT_EQ(lowPass.GetOutputCurvesInfo().GetCount(), 2);
    EXPECT_STREQ(lowPass.GetOutputCurvesInfo().GetAt(0)->GetName(), "Frequency Response (Gain)");
    EXPECT_STREQ(lowPass.GetOutputCurvesInfo().GetAt(0)->GetYInfo().GetUnit(), "");
    EXPECT_STREQ(lowPass.GetOutputCurvesInfo().GetAt(1)->GetName(), "Frequency Response (Gain dB)");
    EXPECT_STREQ(lowPass.GetOutputCurvesInfo().GetAt(1)->GetYInfo().GetUnit(), "dB");
}

TEST(ButterworthFilter, NothingIsDesignedAtRateZeroUntilARealRate)
{
    CButterworthLowPassFilter filter(1, 6);
    PrepareFilter(filter, 0.0, 64);
    CParamSnapshots snapshots(filter);
    snapshots.ApplyAll({1000.0, 2.0});
    CStreamBuffers inputs(1, 8, 1.0f);
    // The 7.0 fill tells zeros that were written from samples left untouched.
    CStreamBuffers outputs(1, 8, 7.0f);
    filter.Process(Block(inputs, outputs, 8));
    EXPECT_EQ(outputs.Samples(0), std::vector<float>(8, 0.0f));

    PrepareFilter(filter, kRate, 64);
    filter.UpdateOutputData();
    // A real rate alone does not mark the curve as changed. The values have to be applied again
    // after the preparation before a refresh yields a new curve, so the order is prepare, apply,
    // update.
    EXPECT_FALSE(filter.GetOutputCurvesDirty().GetAt(0)->IsDirty());
    snapshots.ApplyAll({1000.0, 2.0});
    filter.UpdateOutputData();
    EXPECT_TRUE(filter.GetOutputCurvesDirty().GetAt(0)->IsDirty());
    EXPECT_NEAR(filter.GetOutputCurvesValues().GetAt(1).Evaluate(1000.0), -3.0103, 1e-4);
}

TEST(ButterworthFilter, CloneKeepsDesignAndStatesAndNeitherProcessingNorTheResponseAllocates)
{
    using Orvik::TestSupport::CAllocationCounter;
    CButterworthLowPassFilter filter(2, 20);
    PrepareFilter(filter, kRate, 256);
    CParamSnapshots snapshots(filter);
    snapshots.ApplyAll({500.0, 3.0});
    CStreamBuffers inputs(2, 256, 0.5f);
    CStreamBuffers outputs(2, 256);
    filter.Process(Block(inputs, outputs, 256));

    // Cloned after a processed block, when the states are no longer zero. Equal outputs for the
    // same next block then need the states copied as well as the design.
    std::unique_ptr<IFilter> clone(filter.Clone());
    CStreamBuffers original(2, 256);
    CStreamBuffers copied(2, 256);
    EXPECT_EQ(CAllocationCounter::CountDuring([&] { filter.Process(Block(inputs, original, 256)); }), 0u);
    clone->Process(Block(inputs, copied, 256));
    EXPECT_EQ(copied.Samples(0), original.Samples(0));
    EXPECT_EQ(copied.Samples(1), original.Samples(1));

    // Ramps through every order up to the maximum and back, on the original
    // and on the clone; the response curve follows on the same thread.
    for (IFilter* target : {static_cast<IFilter*>(&filter), clone.get()})
    {
        CParamSnapshots ramps(*target);
        ramps.ApplyAll({500.0, 3.0});
        for (const std::vector<double>& end :
             {std::vector<double>{5000.0, 20.0}, std::vector<double>{50.0, 0.0}})
        {
            ProcessContext context = Block(inputs, outputs, 256);
            context.variations = ramps.RampAll(end, 256);
            // Counts only Process and UpdateOutputData; building the context and the ramp stays
            // outside. The ramps add and drop sections, up to ten at order 20, so their storage
            // has to exist before processing starts.
            EXPECT_EQ(CAllocationCounter::CountDuring(
                          [&]
                          {
                              target->Process(context);
                              target->UpdateOutputData();
                          }),
                      0u);
            ramps.Commit();
        }
    }
}
} // namespace
