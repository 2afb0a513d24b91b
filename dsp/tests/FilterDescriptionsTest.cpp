/*
 * Checks the objects that describe a filter: its channels and busses, the layouts it offers, and
 * its product texts. A CProcessInfo is a main configuration plus a list of alternatives; the
 * choice functions search that list by channel counts and then busses, and the adaptation writes
 * the result back into a ProcessingSetup. The layout of the example product is shared by several
 * tests, so its order and counts decide many expected indices. The product info tests count change
 * notifications, including one that deletes the sender.
 */
#include "dsp/CFilterProductInfo.h"
#include "dsp/CProcessInfo.h"
#include "dsp/IOConfigurationChoice.h"

#include "foundation/core/TCommand.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Orvik::Audio::DSP;

// Holds its own copy of the name, so shapes compare by text and do not depend on the bus they came
// from.
struct BusShape
{
    std::string name;
    int first;
    int channels;
};

std::vector<BusShape> Shapes(const Orvik::Containers::IConstVector<IBusInfo>& buses)
{
    std::vector<BusShape> shapes;
    for (int i = 0; i < buses.GetCount(); ++i)
    {
        shapes.push_back({buses.GetAt(i)->GetName(), buses.GetAt(i)->GetFirstChannel(),
                          buses.GetAt(i)->GetChannelsCount()});
    }
    return shapes;
}

void ExpectBuses(const Orvik::Containers::IConstVector<IBusInfo>& buses,
                 const std::vector<BusShape>& expected)
{
    const std::vector<BusShape> shapes = Shapes(buses);
    // Stops before the loop could index past the shorter list. ASSERT leaves only this helper; the
    // calling test carries on.
    ASSERT_EQ(shapes.size(), expected.size());
    for (std::size_t i = 0; i < shapes.size(); ++i)
    {
        EXPECT_EQ(shapes[i].name, expected[i].name) << i;
        EXPECT_EQ(shapes[i].first, expected[i].first) << i;
        EXPECT_EQ(shapes[i].channels, expected[i].channels) << i;
    }
}

// The product's four layouts: stereo with stereo side chain, stereo, mono
// with mono side chain, mono.
CProcessInfo MakeProductProcessInfo()
{
    const CBusInfo stereoSide[] = {CBusInfo(2, "Main"), CBusInfo(2, "Side Chain")};
    const CBusInfo stereo[] = {CBusInfo(2, "Main")};
    const CBusInfo monoSide[] = {CBusInfo(1, "Main"), CBusInfo(1, "Side Chain")};
    const CBusInfo mono[] = {CBusInfo(1, "Main")};
    // The order matters: layouts 1 and 2 both have 2 inputs and 2 outputs and differ only in their
    // input busses, so the tests can tell a choice by bus count from one by position. No output
    // busses are given, so each layout gets the default one.
    const CIOConfiguration configurations[] = {
        CIOConfiguration(4, 2, nullptr, nullptr, nullptr, 2, 0, stereoSide, nullptr),
        CIOConfiguration(2, 2, nullptr, nullptr, nullptr, 1, 0, stereo, nullptr),
        CIOConfiguration(2, 2, nullptr, nullptr, nullptr, 2, 0, monoSide, nullptr),
        CIOConfiguration(1, 2, nullptr, nullptr, nullptr, 1, 0, mono, nullptr),
    };
    return CProcessInfo(4, configurations, 0);
}

TEST(IOConfiguration, BusBuildingPlacesBussesOneAfterAnotherAndCoversSidesWithoutBusses)
{
    // Given first channels are ignored: each bus starts after the ones before it.
    const CBusInfo inputs[] = {CBusInfo(2, "Main", 0), CBusInfo(2, "Side Chain", 0)};
    const CIOConfiguration sideChain(4, 2, nullptr, nullptr, nullptr, 2, 0, inputs, nullptr);
    ExpectBuses(sideChain.GetInputBuses(), {{"Main", 0, 2}, {"Side Chain", 2, 2}});
    // The output side has channels but no bus, so one bus named "Output" covers both channels.
    ExpectBuses(sideChain.GetOutputBuses(), {{"Output", 0, 2}});

    const CBusInfo mono[] = {CBusInfo(1, "Mono")};
    const CIOConfiguration monoToStereo(1, 2, nullptr, nullptr, nullptr, 1, 0, mono, nullptr);
    ExpectBuses(monoToStereo.GetInputBuses(), {{"Mono", 0, 1}});
    ExpectBuses(monoToStereo.GetOutputBuses(), {{"Output", 0, 2}});

    // Without channels there is nothing to cover, so no default bus appears.
    const CIOConfiguration empty(0, 0);
    EXPECT_EQ(empty.GetInputBuses().GetCount(), 0);
    EXPECT_EQ(empty.GetOutputBuses().GetCount(), 0);

    const CIOConfiguration plain(3, 1, "Plain");
    ExpectBuses(plain.GetInputBuses(), {{"Input", 0, 3}});
    EXPECT_STREQ(plain.GetInputs().GetAt(2)->GetName(), "In");
    EXPECT_STREQ(plain.GetOutputs().GetAt(0)->GetName(), "Out");

    // The cast selects the constructor that takes the interface instead of the class's own copy
    // constructor, so this checks a copy made through the getters.
    const CIOConfiguration copy(static_cast<const IIOConfiguration&>(sideChain));
    ExpectBuses(copy.GetInputBuses(), {{"Main", 0, 2}, {"Side Chain", 2, 2}});
    EXPECT_EQ(copy.GetInputs().GetCount(), 4);
}

// The entry at index k - 1 has k channels on both sides, so 2 gives the layouts 1/1 and 2/2, with
// the main as wide as the largest. A default index of -1 means that no layout is preferred.
TEST(IOConfiguration, ChannelsProcessInfoOffersEveryCountUpToN)
{
    const CProcessInfo info = MakeChannelsProcessInfo(2);
    EXPECT_STREQ(info.GetName(), "Main");
    EXPECT_EQ(info.GetInputs().GetCount(), 2);
    EXPECT_EQ(info.GetOutputs().GetCount(), 2);
    ExpectBuses(info.GetInputBuses(), {{"Input", 0, 2}});
    ASSERT_EQ(info.GetIOConfigurations().GetCount(), 2);
    for (int k = 1; k <= 2; ++k)
    {
        const IIOConfiguration& c = *info.GetIOConfigurations().GetAt(k - 1);
        EXPECT_EQ(c.GetInputs().GetCount(), k);
        EXPECT_EQ(c.GetOutputs().GetCount(), k);
        ExpectBuses(c.GetOutputBuses(), {{"Output", 0, k}});
    }
    EXPECT_EQ(info.GetDefaultIOConfigurationIndex(), -1);
}

// The main takes the largest count of each side on its own: 4 from the inputs 4, 2, 2, 1 and 2
// from the outputs. It gets no busses here, although the listed layouts have their default ones;
// AdoptWidestBuses fills them in on request.
TEST(IOConfiguration, ListedConfigurationsGiveAMainOfTheLargestCountsWithoutBusses)
{
    const CIOConfiguration list[] = {CIOConfiguration(4, 2), CIOConfiguration(2, 2), CIOConfiguration(2, 2),
                                     CIOConfiguration(1, 2)};
    const CProcessInfo info(4, list, 0);
    EXPECT_STREQ(info.GetName(), "Main");
    EXPECT_EQ(info.GetInputs().GetCount(), 4);
    EXPECT_EQ(info.GetOutputs().GetCount(), 2);
    EXPECT_STREQ(info.GetInputs().GetAt(3)->GetName(), "In");
    EXPECT_EQ(info.GetInputBuses().GetCount(), 0);
    EXPECT_EQ(info.GetOutputBuses().GetCount(), 0);
    EXPECT_EQ(info.GetDefaultIOConfigurationIndex(), 0);
}

// Wished counts are first limited to the main's, with -1 for as many as there are. An exact
// channel match wins over a larger layout, and the bus wish, 0 for none, only decides between
// layouts that match equally well. For the product, 2/2 with two busses fits layouts 1 and 2 by
// channels, and the second bus picks 2; without a wish the earlier one stays.
TEST(IOConfiguration, ChoiceTable)
{
    const CIOConfiguration list[] = {CIOConfiguration(4, 2), CIOConfiguration(2, 2), CIOConfiguration(2, 2),
                                     CIOConfiguration(1, 2)};
    const CProcessInfo plain(4, list, 0);
    const CProcessInfo product = MakeProductProcessInfo();
    struct Case
    {
        const CProcessInfo* info;
        int inputs;
        int outputs;
        int inputBuses;
        int expected;
    };
    const Case cases[] = {
        {&plain, 2, 2, 0, 1},                           // the first exact match; 4/2 was only the best so far
        {&plain, 3, 2, 0, 0},                           // 2/2 is too small
        {&plain, 5, 2, 0, 0},                           // 5 is clamped to the main's 4
        {&plain, 2, 3, 0, 1},                           // 3 is clamped to 2
        {&plain, 1, 2, 0, 3},   {&plain, -1, -1, 0, 0}, // all channels
        {&product, 4, 2, 2, 0},                         // stereo with side chain
        {&product, 2, 2, 1, 1},                         // stereo: one bus wished
        {&product, 2, 2, 2, 2},                         // mono with side chain: two busses wished
        {&product, 2, 2, 0, 1},                         // no wish: the first 2/2
        {&product, 1, 2, 1, 3},                         // mono
        {&product, 1, 2, 2, 3},                         // channels come first: mono, although short of a bus
        {&product, 3, 2, 2, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FindIOConfiguration(*c.info, c.inputs, c.outputs, c.inputBuses, 0), c.expected)
            << c.inputs << "/" << c.outputs << " busses " << c.inputBuses;
    }
    // A filter that lists no layouts has nothing to choose from, which the result -1 tells.
    EXPECT_EQ(FindIOConfiguration(CProcessInfo(2, 2), 2, 2), -1);
}

TEST(IOConfiguration, AdaptationLimitsTheSetupToTheChosenConfiguration)
{
    const CProcessInfo product = MakeProductProcessInfo();
    struct Case
    {
        int inputs;
        int outputs;
        int index;
        int adaptedInputs;
        int adaptedOutputs;
    };
    // Counts are only ever lowered: 6/8 becomes 4/2, while 1/1 chooses layout 3 with its two
    // outputs and still keeps one output. The wish for all channels, -1, is left as it is.
    const Case cases[] = {{4, 2, 0, 4, 2}, {2, 2, 1, 2, 2},     {1, 2, 3, 1, 2},
                          {6, 8, 0, 4, 2}, {-1, -1, 0, -1, -1}, {1, 1, 3, 1, 1}};
    for (const Case& c : cases)
    {
        ProcessingSetup setup;
        setup.inputChannels = c.inputs;
        setup.outputChannels = c.outputs;
        AdaptSetupToIOConfiguration(product, setup);
        EXPECT_EQ(setup.ioConfigurationIndex, c.index) << c.inputs << "/" << c.outputs;
        EXPECT_EQ(setup.inputChannels, c.adaptedInputs) << c.inputs << "/" << c.outputs;
        EXPECT_EQ(setup.outputChannels, c.adaptedOutputs) << c.inputs << "/" << c.outputs;
    }
}

TEST(IOConfiguration, ChannelCountsAndBusPositions)
{
    int in = 0;
    int out = 0;
    // A side without channels takes the count of the other side, so 0/2 gives 2 and 2; with both
    // at 0 the result is stereo.
    GetConfigurationChannelCounts(CIOConfiguration(0, 2), in, out);
    EXPECT_EQ(in, 2);
    EXPECT_EQ(out, 2);
    GetConfigurationChannelCounts(CIOConfiguration(0, 0), in, out);
    EXPECT_EQ(in, 2);
    EXPECT_EQ(out, 2);
    in = 3;
    out = 0;
    // Works in place on its arguments: the 0 outputs become the 3 of the inputs.
    DefaultChannelCounts(in, out);
    EXPECT_EQ(out, 3);

    const CBusInfo buses[] = {CBusInfo(2, "Main"), CBusInfo(2, "Side Chain")};
    const CIOConfiguration sideChain(4, 2, nullptr, nullptr, nullptr, 2, 0, buses, nullptr);
    // Counts the busses needed to reach a channel count. Three channels go one past the two of
    // "Main" and so need the second bus; 5 is more than the four there are and 0 is none, and both
    // fall back to one bus.
    EXPECT_EQ(GetInputBusesFor(sideChain, 3), 2);
    EXPECT_EQ(GetInputBusesFor(sideChain, 5), 1);
    EXPECT_EQ(GetInputBusesFor(sideChain, 0), 1);
    EXPECT_EQ(GetOutputBusesFor(sideChain, 2), 1);
    EXPECT_EQ(GetOutputBusesFor(CIOConfiguration(0, 0), 0), 0);
    EXPECT_EQ(GetOutputBusesFor(CIOConfiguration(0, 0), 2), 0);

    const CProcessInfo product = MakeProductProcessInfo();
    EXPECT_EQ(GetMaxInputBuses(product), 2);
    EXPECT_EQ(GetMaxOutputBuses(product), 1); // the default "Output" bus
    // Index 4 lies past the four layouts and gives the main itself. The addresses are compared as
    // interface pointers, because the check is for the same object, not for equal contents.
    EXPECT_EQ(&GetIOConfiguration(product, 4), static_cast<const IIOConfiguration*>(&product));
    EXPECT_EQ(&GetIOConfiguration(product, 2), product.GetIOConfigurations().GetAt(2));
}

TEST(IOConfiguration, AdoptingTheWidestBussesAndLargestCounts)
{
    CProcessInfo product = MakeProductProcessInfo();
    product.AdoptWidestBuses();
    // Two-bus layouts tie; the 4-channel one has more channels.
    ExpectBuses(product.GetInputBuses(), {{"Main", 0, 2}, {"Side Chain", 2, 2}});
    // Every output side carries the default "Output" bus of 2 channels.
    ExpectBuses(product.GetOutputBuses(), {{"Output", 0, 2}});

    CProcessInfo grown(1, 1);
    grown.configurations.GetElements().SetSize(1, true);
    // Writes straight into the list, so the main stays at 1/1 until AdoptMaxChannelCounts compares
    // it with the 3/5 entry.
    grown.configurations.GetElements().GetData()[0] = CIOConfiguration(3, 5);
    grown.AdoptMaxChannelCounts();
    EXPECT_EQ(grown.GetInputs().GetCount(), 3);
    EXPECT_EQ(grown.GetOutputs().GetCount(), 5);
}

TEST(FilterProductInfo, ShortNameFallsBackAndUnchangedFieldsDoNotNotify)
{
    CFilterProductInfo info("Vendor", "Long Name", "1.0", "(c)", "", 13, "");
    EXPECT_STREQ(info.GetShortName(), "Long Name");
    int notifications = 0;
    struct Counter
    {
        int* count;
        void Run() { ++*count; }
    } counter{&notifications};
    Orvik::Core::TCommand<Counter> listener(&counter, &Counter::Run);
    info.GetProductChangedEvent().Connect(&listener);
    // Setting a value that is already there must stay quiet, so both calls leave the count at 0.
    info.SetCategory(13);
    info.SetVendor("Vendor");
    EXPECT_EQ(notifications, 0);
    info.SetCategory(8);
    info.SetVersion("2.0");
    EXPECT_EQ(notifications, 2);
    EXPECT_EQ(info.GetCategory(), 8);

    const CFilterProductInfo source("Other", "Other Name", "3.0", "(c) 2", "", 8, "ON");
    // Sends one notification for each changed field that has its own. The name changes as well but
    // adds none to the four, which makes 6 in total with the two from before.
    info.CopyFrom(source);
    EXPECT_EQ(notifications, 2 + 4); // copyright, vendor, short name, version; the category stays 8
    EXPECT_STREQ(info.GetShortName(), "ON");
    EXPECT_STREQ(info.GetName(), "Other Name");
    // listener is declared after info and so is destroyed first; it has to be disconnected before
    // that.
    info.GetProductChangedEvent().RemoveAllOf(&listener);
}

// A view rebuilt on a product change deletes the description from inside the
// first notification of a copy: the copy stops there (run under ASan).
TEST(FilterProductInfo, AListenerMayDeleteTheDescriptionDuringACopy)
{
    auto info = std::make_unique<CFilterProductInfo>("Vendor", "Name", "1.0", "(c)", "", 13, "");
    int notifications = 0;
    // Points at the unique_ptr itself and not at the description, so that Run can destroy the
    // object and leave the pointer null.
    struct Deleter
    {
        std::unique_ptr<CFilterProductInfo>* info;
        int* count;
        void Run()
        {
            ++*count;
            // CopyFrom and the event are still on the call stack here, so neither may touch a
            // member of the description once this returns.
            info->reset();
        }
    } deleter{&info, &notifications};
    Orvik::Core::TCommand<Deleter> listener(&deleter, &Deleter::Run);
    info->GetProductChangedEvent().Connect(&listener);
    const CFilterProductInfo source("Other", "Other Name", "3.0", "(c) 2", "", 8, "ON");
    info->CopyFrom(source);
    EXPECT_EQ(info, nullptr);
    // All four notifying fields differ from the source, so a copy that went on would count more
    // than 1. The listener needs no disconnecting, as its event went with the description.
    EXPECT_EQ(notifications, 1);
}
} // namespace
