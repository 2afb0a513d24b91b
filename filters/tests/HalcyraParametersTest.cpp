/*
 * Pins down what a graph publishes about itself (parameters, output curves, impulse response
 * inputs, channel layouts) and the latency it reports. Tables of expected rows are expanded into
 * one full list, which is compared with the graph position by position, so the order of the rows
 * is part of the contract. Other tests look parameters up by name. The latency tests need an order
 * of calls: the graph is set up, a snapshot object is made for it, and values then arrive through
 * Apply or through a block's ramp followed by Commit.
 */
#include "filters/graph/CHalcyra.h"

#include "filters/tests/HalcyraHarness.h"

#include "datamodel/CaptureIdentities.h"
#include "datamodel/objects/IConstParamInfo.h"
#include "datamodel/objects/IParamPositionMapper.h"
#include "datamodel/objects/IParamValueToText.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"
#include "foundation/runtime/TTypeIdentity.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Orvik::Audio::DSP;
using namespace Orvik::Audio::DSP::Testing;
using PluginsFilters::CHalcyra;

// These are compared directly with GetType. A two-way choice need not be kBool: "Duck" runs from 0
// to 1 and reads "On", yet it is expected as kInt.
constexpr int kBool = 0;
constexpr int kInt = 1;
constexpr int kReal = 2;

struct Row
{
    std::string name;
    int type;
    double min, max, defaultValue;
    // The formatted default value, exact to sign, decimals and blanks: a slot's "Gain" reads
    // "+0.0" while "Out Gain" reads "+0.00".
    const char* text;
    // True expects a "locked" item whose value is 0, so it does not mean that the parameter is
    // locked. False expects no such item, or one with another value.
    bool locked;
};

// Positions 0 to 6, ahead of the slots. The "Pre-Delay" here belongs to the whole graph and sets
// its latency; the slots have their own, told apart by the number after the name.
const std::vector<Row> kHead = {
    {"Dry On", kBool, 0, 1, 1, "On", true},       {"Dry", kReal, 0, 100, 100, "100", true},
    {"Wet On", kBool, 0, 1, 1, "On", true},       {"Wet", kReal, 0, 100, 100, "100", true},
    {"Latency Comp", kBool, 0, 1, 1, "On", true}, {"Pre-Delay", kReal, 0, 500, 0, "0.0", false},
    {"Count", kInt, 1, 5, 1, "1", false},
};

// Frequency texts put a blank before the SI prefix, even an empty one.
const std::vector<Row> kSlot = {
    {"Mute", kBool, 0, 1, 0, "Off", false},
    {"Chan. Select", kReal, -100, 100, 0, "L+R", false},
    {"Pre-Delay", kReal, 0, 500, 0, "0.0", false},
    {"IR Shift", kReal, -2, 2, 0, "+0.00", false},
    {"IR Normalize", kInt, 0, 2, 1, "Energy", false},
    {"IR Gain", kReal, -20, 20, 0, "+0.0", false},
    {"IR Reverse", kBool, 0, 1, 0, "No", false},
    {"IR Start", kReal, 0, 100, 0, "0.0", false},
    {"IR Length", kReal, 0, 100, 100, "100.0", false},
    {"IR Fade In", kReal, 0, 100, 0, "0.0", false},
    {"IR Fade In Rate", kReal, -100, 100, 0, "0", false},
    {"IR Fade Out", kReal, 0, 100, 0, "0", false},
    {"IR Fade Out Rate", kReal, -100, 100, 0, "0", false},
    {"Comb Freq", kReal, 20, 22000, 4000, "4.00 k", false},
    {"Comb Mix", kReal, -100, 100, 0, "+0", false},
    {"LC Frequency", kReal, 20, 22000, 20, "20.0 ", false},
    {"LC Slope", kInt, 0, 20, 0, "0", false},
    {"LS Frequency", kReal, 20, 22000, 100, "100 ", false},
    {"LS Gain", kReal, -40, 40, 0, "+0.0", false},
    {"P1 Frequency", kReal, 20, 22000, 210, "210 ", false},
    {"P1 Bandwidth", kReal, 0.01, 10, 1, "1.00 ", false},
    {"P1 Gain", kReal, -40, 40, 0, "+0.0", false},
    {"P2 Frequency", kReal, 20, 22000, 450, "450 ", false},
    {"P2 Bandwidth", kReal, 0.01, 10, 1, "1.00 ", false},
    {"P2 Gain", kReal, -40, 40, 0, "+0.0", false},
    {"P3 Frequency", kReal, 20, 22000, 950, "950 ", false},
    {"P3 Bandwidth", kReal, 0.01, 10, 1, "1.00 ", false},
    {"P3 Gain", kReal, -40, 40, 0, "+0.0", false},
    {"HS Frequency", kReal, 20, 22000, 2000, "2.00 k", false},
    {"HS Gain", kReal, -40, 40, 0, "+0.0", false},
    {"HC Frequency", kReal, 20, 22000, 22000, "22.0 k", false},
    {"HC Slope", kInt, 0, 20, 0, "0", false},
    {"Gain", kReal, -40, 40, 0, "+0.0", false},
    {"Analysis", kBool, 0, 1, 0, "Off", false},
    {"Spread", kReal, 0, 100, 100, "100", false},
    {"Pan", kReal, -100, 100, 0, "+0", false},
    {"Level", kReal, 0, 100, 100, "100", false},
};

// These rows follow the last slot, so they take positions 7 + 5 * 37 = 192 to 198.
const std::vector<Row> kTail = {
    {"Duck", kInt, 0, 1, 1, "On", true},
    {"Duck Source", kInt, 0, 1, 0, "Input", true},
    {"Duck Attack", kReal, 1, 1000, 10, "10", true},
    {"Duck Release", kReal, 1, 3000, 500, "500", true},
    {"Duck Thres.", kReal, -60, 0, -60, "-60.0", true},
    {"Duck Amnt", kReal, 0, 200, 0, "0", true},
    {"Out Gain", kReal, -40, 40, 0, "+0.00", true},
};

// Expands the tables in the graph's order: 7 head rows, 37 rows for each of 5 slots, 7 tail rows,
// 199 in all. A slot's rows stay together, so "Mute 2" is at index 7 + 37 = 44.
std::vector<Row> ProductParameters()
{
    std::vector<Row> rows = kHead;
    for (int k = 1; k <= CHalcyra::kSlots; ++k)
    {
        // Taken by value because the name is changed below, while kSlot is needed unchanged for
        // the next slot.
        for (Row row : kSlot)
        {
            row.name += " " + std::to_string(k);
            rows.push_back(row);
        }
    }
    rows.insert(rows.end(), kTail.begin(), kTail.end());
    return rows;
}

std::string DefaultText(const Orvik::DataModel::Objects::IConstParamInfo& info)
{
    // Starts as null so that a converter which sets no text gives an empty string below.
    char* text = nullptr;
    info.GetValueToText().ValueToText(info.GetDefaultValue(), text);
    const std::string result = text != nullptr ? text : "";
    // The text is an array this function has to release, which is done only after its characters
    // have been copied into the result.
    delete[] text;
    return result;
}

// True when the description carries the "locked" item, off.
bool IsLockedOff(const Orvik::DataModel::Objects::IConstParamInfo& info)
{
    const auto* metadata = info.GetMetaData();
    // The same id goes to CanCreate, Create and DestroyObject; the cast below relies on it naming
    // the interface it casts to.
    const char* id = Orvik::Runtime::TTypeIdentity<Orvik::DataModel::IConstCaptureParam>::Id;
    if (metadata == nullptr || !metadata->CanCreate("locked", id))
    {
        return false;
    }
    auto* item = static_cast<Orvik::DataModel::IConstCaptureParam*>(metadata->Create("locked", id, nullptr));
    const bool off = item != nullptr && item->GetValue() == 0.0;
    // The item goes back to the factory that made it instead of being deleted here, and its value
    // has to be read before that.
    metadata->DestroyObject(item, id);
    return off;
}

TEST(HalcyraParameters, GoldenTable)
{
    const CHalcyra graph(2);
    const std::vector<Row> expected = ProductParameters();
    const auto& params = graph.GetInputParamsInfo();
    // Both counts are asserted, not just expected, because the loop indexes the expected rows
    // without a bounds check.
    ASSERT_EQ(params.GetCount(), 199);
    ASSERT_EQ(static_cast<int>(expected.size()), 199);
    for (int i = 0; i < params.GetCount(); ++i)
    {
        const auto& info = *params.GetAt(i);
        const Row& row = expected[static_cast<std::size_t>(i)];
        // Failure messages count positions from 1, while the index i counts from 0.
        SCOPED_TRACE("position " + std::to_string(i + 1) + " " + row.name);
        EXPECT_EQ(info.GetName(), row.name);
        EXPECT_EQ(info.GetType(), row.type);
        EXPECT_DOUBLE_EQ(info.GetMin(), row.min);
        EXPECT_DOUBLE_EQ(info.GetMax(), row.max);
        EXPECT_DOUBLE_EQ(info.GetDefaultValue(), row.defaultValue);
        EXPECT_EQ(DefaultText(info), row.text);
        EXPECT_EQ(IsLockedOff(info), row.locked);
    }
    EXPECT_EQ(graph.GetLatencyCompParamIndex(), ParamIndex(graph, "Latency Comp"));
}

TEST(HalcyraParameters, PositionMappingsOfTheExports)
{
    const CHalcyra graph(2);
    const auto& params = graph.GetInputParamsInfo();
    // "Duck Attack" is curved: position 0.5 is about 31.6 ms.
    const auto& attack = params.GetAt(ParamIndex(graph, "Duck Attack"))->GetPositionMapper();
    // The midpoint is the geometric mean of the range 1 to 1000, sqrt(1000) = 31.62; a linear
    // mapping would give 500.5.
    EXPECT_NEAR(attack.PositionToValue(0.5), 31.6, 0.05);
    // "Comb Freq" is logarithmic from 20 to 22000 Hz.
    const auto& comb = params.GetAt(ParamIndex(graph, "Comb Freq 1"))->GetPositionMapper();
    // sqrt(440000) is about 663.3 Hz, where a linear mapping would give 11010 Hz.
    EXPECT_NEAR(comb.PositionToValue(0.5), std::sqrt(20.0 * 22000.0), 1e-6);
    // "IR Fade Out" keeps its reversed mapping: position 0 is 100 %.
    const auto& fadeOut = params.GetAt(ParamIndex(graph, "IR Fade Out 3"))->GetPositionMapper();
    EXPECT_DOUBLE_EQ(fadeOut.PositionToValue(0.0), 100.0);
}

// Copies the names into strings so that a whole list can be compared at once, including its order
// and length.
std::vector<std::string>
Names(const Orvik::Containers::IConstVector<Orvik::DataModel::Objects::IConstParamInfo>& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        names.emplace_back(list.GetAt(i)->GetName());
    }
    return names;
}

TEST(HalcyraParameters, OutputsAndImpulseResponses)
{
    const CHalcyra graph(2);
    EXPECT_EQ(graph.GetOutputParamsInfo().GetCount(), 0);

    std::vector<std::string> privates;
    for (int k = 1; k <= CHalcyra::kSlots; ++k)
    {
        // The leading blank makes "IR Length 1" out of "IR Length". In "Peak(1) 2" the number in
        // brackets is part of the base name and the 2 is the slot.
        const std::string s = " " + std::to_string(k);
        for (const char* name : {"IR Length", "Peak(1)", "Peak Hold(1)", "Peak(2)", "Peak Hold(2)"})
        {
            privates.push_back(name + s);
        }
    }
    // The graph's own values come after the slots' and carry no slot number, so the plain
    // "Peak(1)" is a different entry from "Peak(1) 1".
    privates.insert(privates.end(), {"Duck GR", "Peak(1)", "Peak Hold(1)", "Peak(2)", "Peak Hold(2)"});
    EXPECT_EQ(Names(graph.GetPrivateOutputParamsInfo()), privates);

    const auto& curves = graph.GetOutputCurvesInfo();
    // Five spectra, then per slot the waveform, the comb curve and seven
    // equalizer curves with the analyser's.
    ASSERT_EQ(curves.GetCount(), CHalcyra::kSlots + CHalcyra::kSlots * (1 + 1 + 8));
    for (int k = 0; k < CHalcyra::kSlots; ++k)
    {
        EXPECT_STREQ(curves.GetAt(k)->GetName(), "Spectrum");
        // The spectra come first, one per slot, so a slot's spectrum index equals the slot's
        // index.
        EXPECT_EQ(graph.GetSlot(k).curveIndex, k);
        // Each slot owns ten consecutive curves after the five spectra: the third slot, k = 2,
        // starts at 5 + 20 = 25.
        const auto* first = curves.GetAt(CHalcyra::kSlots + 10 * k);
        EXPECT_EQ(std::string(first->GetName()), "Waveform " + std::to_string(k + 1));
    }

    const auto& irs = graph.GetInputCustomPropertiesInfo();
    ASSERT_EQ(irs.GetCount(), CHalcyra::kSlots);
    for (int k = 0; k < CHalcyra::kSlots; ++k)
    {
        const std::string name = irs.GetAt(k)->GetName();
        // Comparing the last two characters works because slot numbers have a single digit. A name
        // shorter than two characters would make substr throw.
        EXPECT_EQ(name.substr(name.size() - 2), " " + std::to_string(k + 1));
    }
}

TEST(HalcyraParameters, ProcessDescriptionListsTheFourLayouts)
{
    const CHalcyra graph(2);
    const auto& configurations = graph.GetProcessInfo().GetIOConfigurations();
    ASSERT_EQ(configurations.GetCount(), 4);
    struct Layout
    {
        int inputs;
        std::vector<std::pair<std::string, int>> buses;
    };
    // The order matters: the index of a layout is the configuration number that SetUpGraph takes.
    // Each input count is the sum of its buses' channels.
    const Layout layouts[] = {{4, {{"Main", 2}, {"Side Chain", 2}}},
                              {2, {{"Main", 2}}},
                              {2, {{"Main", 1}, {"Side Chain", 1}}},
                              {1, {{"Main", 1}}}};
    for (int c = 0; c < 4; ++c)
    {
        const auto& configuration = *configurations.GetAt(c);
        EXPECT_EQ(configuration.GetInputs().GetCount(), layouts[c].inputs) << c;
        EXPECT_EQ(configuration.GetOutputs().GetCount(), 2) << c;
        const auto& buses = configuration.GetInputBuses();
        ASSERT_EQ(buses.GetCount(), static_cast<int>(layouts[c].buses.size())) << c;
        // Buses must be contiguous, so each first channel is the sum of the earlier widths: "Side
        // Chain" starts at channel 2 in the first layout and at channel 1 in the third.
        int first = 0;
        for (int b = 0; b < buses.GetCount(); ++b)
        {
            EXPECT_EQ(buses.GetAt(b)->GetName(), layouts[c].buses[b].first);
            EXPECT_EQ(buses.GetAt(b)->GetChannelsCount(), layouts[c].buses[b].second);
            EXPECT_EQ(buses.GetAt(b)->GetFirstChannel(), first);
            first += buses.GetAt(b)->GetChannelsCount();
        }
    }
    EXPECT_STREQ(graph.GetProductInfo().GetName(), "Halcyra");
    EXPECT_EQ(graph.GetProductInfo().GetCategory(), 13);
}

TEST(HalcyraParameters, LatencyFollowsPreDelayAndTheSampleRate)
{
    struct Case
    {
        double rate, milliseconds;
        int latency;
    };
    // Latency is the pre-delay in whole samples. 100.5 ms at 44.1 kHz is 4432.05 samples, expected
    // as 4432; 100 ms at 48 kHz is exactly 4800.
    for (const Case& c : {Case{48000.0, 100.0, 4800}, Case{44100.0, 100.5, 4432}, Case{96000.0, 100.0, 9600}})
    {
        CHalcyra graph(2);
        EXPECT_EQ(graph.GetLatency(), 0);
        const int preDelay = ParamIndex(graph, "Pre-Delay");
        const int comp = ParamIndex(graph, "Latency Comp");
        SetUpGraph(graph, c.rate, 0, 256);
        // The plug-in core re-sends the fully flagged snapshot after Setup.
        CParamSnapshots snapshots(graph);
        // Compensation is on by default, but the default pre-delay is 0, so there is nothing to
        // report yet.
        EXPECT_EQ(graph.GetLatency(), 0) << c.rate;
        snapshots.Apply({{preDelay, c.milliseconds}});
        EXPECT_EQ(graph.GetLatency(), c.latency) << c.rate;

        // Switching compensation off reaches the latency at the next block.
        CStreamBuffers inputs(4, 64);
        CStreamBuffers outputs(2, 64);
        ProcessContext block = Block(inputs, outputs, 64);
        block.variations = snapshots.Ramp({{comp, 0.0}}, 64);
        graph.Process(block);
        // Commit follows Process, once the block has used the ramp.
        snapshots.Commit();
        EXPECT_EQ(graph.GetLatency(), 0) << c.rate;
        // The pre-delay is not set again, so its earlier value must have survived while
        // compensation was off.
        snapshots.Apply({{comp, 1.0}});
        EXPECT_EQ(graph.GetLatency(), c.latency) << c.rate;
    }
}

TEST(HalcyraParameters, ANewRateAloneKeepsTheLatencyAndClonesCopyIt)
{
    CHalcyra graph(2);
    SetUpGraph(graph, 48000.0, 0, 256);
    CParamSnapshots snapshots(graph);
    snapshots.Apply({{ParamIndex(graph, "Pre-Delay"), 100.0}});
    SetUpGraph(graph, 96000.0, 0, 256);
    // No parameters are sent after the second setup, so the graph still reports 100 ms at 48 kHz,
    // not the 9600 samples that time takes at 96 kHz.
    EXPECT_EQ(graph.GetLatency(), 4800);

    // A clone has default values and the same latency.
    std::unique_ptr<IFilter> clone(graph.Clone());
    // The clone's own pre-delay is at its default of 0, so this number can only have been copied
    // from the source graph.
    EXPECT_EQ(clone->GetLatency(), 4800);
    EXPECT_EQ(clone->GetInputParamsInfo().GetCount(), 199);
}
} // namespace
