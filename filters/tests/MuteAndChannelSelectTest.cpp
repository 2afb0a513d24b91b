/*
 * Checks a filter that silences its outputs, one that blends a stereo pair by a selection from
 * -100 to 100, and the converter between that selection and its text. Blocks run through each
 * filter after its set-up, with selections applied between blocks or ramped across one. Zero keeps
 * both channels as they are, negative values mix the left input into the right output, and
 * positive values mix the right input into the left output.
 */
#include "filters/CChannelSelectValueToText.h"
#include "filters/CMuteFilter.h"
#include "filters/CStereoChannelSelect.h"
#include "filters/tests/SlotFilterHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace
{
using namespace Orvik::Audio::DSP;
using namespace Orvik::Audio::DSP::Testing;
using Orvik::Audio::DSP::Filters::CChannelSelectValueToText;
using Orvik::Audio::DSP::Filters::CMuteFilter;
using Orvik::Audio::DSP::Filters::CStereoChannelSelect;

TEST(MuteFilter, MarksWholeOutputsSilentAndZeroesPartialOnes)
{
    CMuteFilter mute(2);
    SetUpFilter(mute, 48000.0);
    CStreamBuffers inputs(2, 8, 1.0f);
    CStreamBuffers whole(2, 8, 3.0f);
    mute.Process(BlockContext(inputs, whole, 8));
    EXPECT_TRUE(whole.Stream(0).IsSilent());
    EXPECT_TRUE(whole.Stream(1).IsSilent());

    CStreamBuffers partial(2, 8, 3.0f);
    // Only 5 of the 8 samples belong to this block, so a silent mark on the stream would also
    // cover the 3 after it. The 5 are written as zeros and the rest keep their 3.
    mute.Process(BlockContext(inputs, partial, 5));
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ(partial.Samples(c), (std::vector<float>{0, 0, 0, 0, 0, 3, 3, 3})) << c;
    }
    EXPECT_STREQ(mute.GetProductInfo().GetName(), "Mute");
    EXPECT_EQ(mute.GetProcessInfo().GetIOConfigurations().GetCount(), 2);
}

TEST(ChannelSelectText, ValuesToTexts)
{
    const CChannelSelectValueToText converter;
    // Exactly -100 and 100 give the bare words, while values just beyond them take the percentage
    // form and show 100%. Fractions are dropped, so 35.4 reads 35%, and NaN reads as the centre.
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "L+R"},         {std::numeric_limits<double>::quiet_NaN(), "L+R"},
        {-100.0, "Left"},     {100.0, "Right"},
        {-35.0, "L (35%)"},   {35.4, "R (35%)"},
        {-100.5, "L (100%)"}, {100.5, "R (100%)"},
    };
    for (const auto& c : cases)
    {
        // Starts null so that a conversion that sets no text fails the check below. The text is an
        // array that the caller must free with delete[].
        char* text = nullptr;
        converter.ValueToText(c.value, text);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.text) << c.value;
        delete[] text;
    }
}

TEST(ChannelSelectText, TextsToValues)
{
    const CChannelSelectValueToText converter;
    const struct
    {
        const char* text;
        double value;
    } cases[] = {
        {"Left", -100.0},  {"LEFT", -100.0},   {"l", -100.0},     {"Right", 100.0}, {"r", 100.0},
        {"R (20%)", 20.0}, {"L (20%)", -20.0}, {"20", 20.0},      {"-35", -35.0},   {"l+r", 0.0},
        {"L+R", 0.0},      {"L (35%)", -35.0}, {"R (35%)", 35.0},
    };
    for (const auto& c : cases)
    {
        // No case expects 1234, so a conversion that returns true without writing the value is
        // caught.
        double value = 1234.0;
        EXPECT_TRUE(converter.TextToValue(c.text, value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // Unknown text and null both return false and leave the caller's value as it was.
    double untouched = 7.0;
    EXPECT_FALSE(converter.TextToValue("center", untouched));
    EXPECT_FALSE(converter.TextToValue(nullptr, untouched));
    EXPECT_EQ(untouched, 7.0);
}

TEST(ChannelSelect, SelectionMixesThePair)
{
    // The gains at 35 %, as the filter rounds them.
    const double x = 35.0 * static_cast<double>(0.01f);
    // The checks below compare exactly, so the share is worked out in double and narrowed last. At
    // 35 the left output is 0.5 * 0.35 + 1.0 * 0.65 = 0.825 and the right stays 0.5; at -35 the
    // right becomes 0.675.
    const float a = static_cast<float>(1.0 - x);
    const float b = static_cast<float>(x);
    const struct
    {
        double selection;
        float left;
        float right;
    } cases[] = {
        {0.0, 1.0f, 0.5f},
        {-100.0, 1.0f, 1.0f},
        {100.0, 0.5f, 0.5f},
        {35.0, 0.5f * b + 1.0f * a, 0.5f},
        {-35.0, 1.0f, 0.5f * a + 1.0f * b},
    };
    for (const auto& c : cases)
    {
        CStereoChannelSelect select;
        SetUpFilter(select, 48000.0);
        CParamSnapshots snapshots(select);
        snapshots.Apply({{0, c.selection}});
        CStreamBuffers inputs({{1.0f, 1.0f}, {0.5f, 0.5f}});
        CStreamBuffers outputs(2, 2);
        select.Process(BlockContext(inputs, outputs, 2));
        EXPECT_EQ(outputs.Samples(0)[1], c.left) << c.selection;
        EXPECT_EQ(outputs.Samples(1)[1], c.right) << c.selection;
    }
}

TEST(ChannelSelect, RampEndsOnTheNextValueAndOneChannelPasses)
{
    CStereoChannelSelect select;
    SetUpFilter(select, 48000.0);
    CParamSnapshots snapshots(select);
    // With ones on the left and zeros on the right, the left output equals the left channel's own
    // gain, so the samples show the ramp directly: 1 at the start and 0.5 halfway.
    CStreamBuffers inputs({std::vector<float>(100, 1.0f), std::vector<float>(100, 0.0f)});
    CStreamBuffers outputs(2, 100);
    ProcessContext context = BlockContext(inputs, outputs, 100);
    context.variations = snapshots.Ramp({{0, 100.0}}, 100);
    select.Process(context);
    // Committed only after Process, because the context points at these variations during the
    // block.
    snapshots.Commit();
    EXPECT_EQ(outputs.Samples(0)[0], 1.0f);
    EXPECT_NEAR(outputs.Samples(0)[50], 0.5f, 1e-5f);
    // 100 times the single-precision 0.01 lies just below 1.
    EXPECT_NEAR(select.GetGains()[0], 0.0f, 3e-8f);
    EXPECT_NEAR(select.GetGains()[1], 1.0f, 3e-8f);

    CStereoChannelSelect mono;
    SetUpFilter(mono, 48000.0, 1, 1);
    CParamSnapshots monoSnapshots(mono);
    // One channel has no partner to mix in, so even a full selection leaves the samples unchanged.
    monoSnapshots.Apply({{0, 100.0}});
    CStreamBuffers monoInputs({{0.25f, -0.5f}});
    CStreamBuffers monoOutputs(1, 2);
    mono.Process(BlockContext(monoInputs, monoOutputs, 2));
    EXPECT_EQ(monoOutputs.Samples(0), monoInputs.Samples(0));
}

TEST(ChannelSelect, ValuesBeforeSetupAreIgnoredAndClonesKeepTheGains)
{
    CStereoChannelSelect select;
    CFilterProperties properties;
    properties.InitFromDefaults(select);
    properties.GetParamsValues().SetAt(0, -100.0);
    select.SetInputProperties(properties);
    // Gain 2 is the right input's share of the right output and gain 3 the left input's. The early
    // -100 leaves gain 2 at 1; the same properties turn the pair to 0 and 1 after set-up.
    EXPECT_EQ(select.GetGains()[2], 1.0f);
    SetUpFilter(select, 48000.0);
    select.SetInputProperties(properties);
    EXPECT_NEAR(select.GetGains()[2], 0.0f, 3e-8f);
    EXPECT_NEAR(select.GetGains()[3], 1.0f, 3e-8f);

    std::unique_ptr<IFilter> clone(select.Clone());
    EXPECT_EQ(dynamic_cast<CStereoChannelSelect&>(*clone).GetGains(), select.GetGains());
    EXPECT_STREQ(clone->GetProductInfo().GetName(), "Pan");
    EXPECT_STREQ(clone->GetInputParamsInfo().GetAt(0)->GetName(), "Chan. Select");
}
} // namespace
