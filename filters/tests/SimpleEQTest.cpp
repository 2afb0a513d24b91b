/*
 * Pins down what the equalizer shows its host and what it does to sound. The first tests read
 * names, ranges and defaults from a newly built filter without running it; the later ones set it
 * up, push random signals through in blocks and compare output with input. Parameters are
 * addressed by bare index, so the name list in the first test is the key to the numbers used
 * elsewhere. Response curves are read only after processing and a call to UpdateOutputData.
 */
#include "filters/eq/CSimpleEQ.h"
#include "filters/tests/ConvolutionReference.h"
#include "filters/tests/SlotFilterHarness.h"

#include "datamodel/objects/IConstCurveInfo.h"
#include "datamodel/objects/IConstCustomPropertyInfo.h"
#include "datamodel/objects/IConstParamInfo.h"
#include "math/IFunction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Orvik::Audio::DSP;
using namespace Orvik::Audio::DSP::Filters;
using namespace Orvik::Audio::DSP::Testing;
using Orvik::Audio::DSP::Tests::RandomSignal;

// Collects the names in index order, so comparing the result also checks each parameter's
// position.
std::vector<std::string> ParamNames(const IFilter& filter)
{
    std::vector<std::string> names;
    const auto& params = filter.GetInputParamsInfo();
    for (int i = 0; i < params.GetCount(); ++i)
    {
        names.emplace_back(params.GetAt(i)->GetName());
    }
    return names;
}

std::vector<std::string> CurveNames(const IFilter& filter)
{
    std::vector<std::string> names;
    const auto& curves = filter.GetOutputCurvesInfo();
    for (int i = 0; i < curves.GetCount(); ++i)
    {
        names.emplace_back(curves.GetAt(i)->GetName());
    }
    return names;
}

TEST(SimpleEQ, ThreeBandsExportTheBandsGainAnalysisAndTwoConvolverParameters)
{
    const CSimpleEQ eq;
    // Low cut and low shelf take indices 0 to 3, each band takes three from 4 on, and the shelf,
    // cut and global parameters follow. Inserting a name shifts the later indices, which the range
    // table and the band tests rely on.
    const std::vector<std::string> params = {
        "LC Frequency", "LC Slope",     "LS Frequency", "LS Gain",      "P1 Frequency", "P1 Bandwidth",
        "P1 Gain",      "P2 Frequency", "P2 Bandwidth", "P2 Gain",      "P3 Frequency", "P3 Bandwidth",
        "P3 Gain",      "HS Frequency", "HS Gain",      "HC Frequency", "HC Slope",     "Gain",
        "Analysis",     "IR Mix",       "IR Shift"};
    EXPECT_EQ(ParamNames(eq), params);
    // Curve 0 is the response curve despite its name, as the index check below and the last test
    // confirm.
    const std::vector<std::string> curves = {"Input SimpleEQ",
                                             "Frequency Response (Gain dB)",
                                             "Frequency Response (Gain dB)",
                                             "Frequency Response (Gain dB)",
                                             "Frequency Response (Gain dB)",
                                             "Frequency Response (Gain dB)",
                                             "Frequency Response (Gain dB)",
                                             "Frequency Response (Gain dB)",
                                             "Instant Spectrum"};
    EXPECT_EQ(CurveNames(eq), curves);
    EXPECT_EQ(eq.GetInputCustomPropertiesInfo().GetCount(), 1);
    EXPECT_EQ(eq.GetResponseCurveIndex(), 0);
    EXPECT_STREQ(eq.GetProductInfo().GetName(), "EQ");

    struct Expected
    {
        int index;
        double min;
        double max;
        double defaultValue;
        const char* unit;
    };
    // A selection by index into the name list, not the full set: 5 is the first band's bandwidth,
    // 7 the second band's frequency, 17 the overall gain.
    const Expected ranges[] = {{0, 20, 22000, 20, "Hz"},    {1, 0, 20, 0, "dB/oct"},
                               {2, 20, 22000, 100, "Hz"},   {3, -40, 40, 0, "dB"},
                               {5, 0.01, 10, 1, "Oct"},     {7, 20, 22000, 450, "Hz"},
                               {13, 20, 22000, 2000, "Hz"}, {15, 20, 22000, 22000, "Hz"},
                               {17, -40, 40, 0, "dB"},      {18, 0, 1, 0, ""}};
    for (const Expected& expected : ranges)
    {
        const auto& info = *eq.GetInputParamsInfo().GetAt(expected.index);
        SCOPED_TRACE(info.GetName());
        EXPECT_EQ(info.GetMin(), expected.min);
        EXPECT_EQ(info.GetMax(), expected.max);
        EXPECT_EQ(info.GetDefaultValue(), expected.defaultValue);
        EXPECT_STREQ(info.GetUnit(), expected.unit);
    }
}

// Band k of n defaults to the two-digit geometric step between 100 Hz and 2 kHz.
TEST(SimpleEQ, BandFrequenciesStepGeometrically)
{
    // Row n holds 100 * 20^(k / (n + 1)) rounded to two digits. For n = 2 that is 271 and 737,
    // hence 270 and 740.
    const std::vector<std::vector<double>> defaults = {
        {450}, {270, 740}, {210, 450, 950}, {180, 330, 600, 1100}, {160, 270, 450, 740, 1200}};
    for (std::size_t n = 1; n <= defaults.size(); ++n)
    {
        const CSimpleEQ eq({2, static_cast<int>(n)});
        // Three parameters per band plus twelve shared ones: 15 with one band, 21 with three, 27
        // with five.
        ASSERT_EQ(eq.GetInputParamsInfo().GetCount(), 3 * static_cast<int>(n) + 12);
        for (std::size_t k = 0; k < n; ++k)
        {
            // The four low cut and low shelf parameters come first, and a band's frequency leads
            // its group of three, so band k (from 0) is at 4 + 3 * k.
            EXPECT_EQ(eq.GetInputParamsInfo().GetAt(4 + 3 * static_cast<int>(k))->GetDefaultValue(),
                      defaults[n - 1][k])
                << n << " bands, band " << k + 1;
        }
    }
}

// Runs the whole signal through the filter in consecutive blocks and joins the outputs. The filter
// must already be set up for at least this block size, and its state carries over from one call to
// the next. The input needs at least one channel, and all channels the length of the first.
std::vector<std::vector<float>> Process(IFilter& filter, const std::vector<std::vector<float>>& input,
                                        int block)
{
    const auto total = static_cast<int>(input[0].size());
    std::vector<std::vector<float>> output(input.size(), std::vector<float>(input[0].size()));
    for (int offset = 0; offset < total; offset += block)
    {
        // The last block may be short: 3000 samples in blocks of 512 end with one of 440.
        const int n = std::min(block, total - offset);
        CStreamBuffers in(static_cast<int>(input.size()), n);
        CStreamBuffers out(static_cast<int>(input.size()), n);
        for (std::size_t c = 0; c < input.size(); ++c)
        {
            std::copy_n(input[c].begin() + offset, n, in.Samples(static_cast<int>(c)).begin());
        }
        filter.Process(BlockContext(in, out, n));
        for (std::size_t c = 0; c < input.size(); ++c)
        {
            std::copy_n(out.Samples(static_cast<int>(c)).begin(), n, output[c].begin() + offset);
        }
    }
    return output;
}

TEST(SimpleEQ, DefaultsAreTransparentAndSoIsTheClone)
{
    CSimpleEQ eq;
    // Cloned before any setup, so the loop below sets up each filter on its own.
    std::unique_ptr<IFilter> clone(eq.Clone());
    EXPECT_EQ(ParamNames(*clone), ParamNames(eq));
    EXPECT_EQ(CurveNames(*clone), CurveNames(eq));
    EXPECT_EQ(clone->GetInputCustomPropertiesInfo().GetCount(), 1);
    const std::vector<std::vector<float>> input = {RandomSignal(3000, 1), RandomSignal(3000, 2)};
    for (IFilter* filter : {static_cast<IFilter*>(&eq), clone.get()})
    {
        SetUpFilter(*filter, 48000.0);
        CParamSnapshots snapshots(*filter);
        // Exact equality with no parameter changed: the default path may add neither rounding nor
        // delay.
        EXPECT_EQ(Process(*filter, input, 512), input);
    }
}

// Band 2 at +6 dB switches on and the response reads +6 dB at its centre;
// set back to 0 it switches off again.
TEST(SimpleEQ, BandTwoAtSixDecibelsReadsSixDecibelsAtItsCentre)
{
    CSimpleEQ eq;
    SetUpFilter(eq, 48000.0);
    CParamSnapshots snapshots(eq);
    const std::vector<std::vector<float>> input = {RandomSignal(4096, 3), RandomSignal(4096, 4)};
    // Index 9 is the second band's gain; its frequency stays at the default 450 Hz, where the
    // response is read below.
    snapshots.Apply({{9, 6.0}});
    EXPECT_NE(Process(eq, input, 512), input);
    // Refreshes the output curves; the dirty flag and the values are checked only after this.
    eq.UpdateOutputData();
    EXPECT_TRUE(eq.GetOutputCurvesDirty().GetAt(0)->IsDirty());
    const Orvik::Math::IFunction& response = eq.GetOutputCurvesValues().GetAt(0);
    EXPECT_NEAR(response.Evaluate(450.0), 6.0, 0.01);
    // Far below the band the curve must be almost flat, so a plain gain of 6 dB would not pass.
    EXPECT_NEAR(response.Evaluate(20.0), 0.0, 0.1);
    // The response function returns a linear factor while the curve is in decibels: 6 dB is a
    // factor of about 1.995.
    EXPECT_NEAR(20.0 * std::log10(eq.GetResponseFunction().Evaluate(450.0)), 6.0, 0.01);

    snapshots.Apply({{9, 0.0}});
    // This output is dropped because it contains the fade back to bypass. The 4096 samples must be
    // enough for the fade to finish, since the next run has to equal the input exactly.
    Process(eq, input, 512);
    EXPECT_EQ(Process(eq, input, 512), input) << "after the bypass cross-fade";
    // The curve still describes the boosted band until it is refreshed. With the band off it must
    // read 0 dB almost exactly, hence the much tighter tolerance.
    eq.UpdateOutputData();
    EXPECT_NEAR(eq.GetOutputCurvesValues().GetAt(0).Evaluate(450.0), 0.0, 1e-9);
}
} // namespace
