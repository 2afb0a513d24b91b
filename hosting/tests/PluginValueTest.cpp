/*
 * Checks the property value that holds a hosted plug-in: when it prepares the plug-in, what its
 * copies share, how its settings are read, when two values are equal and what happens after the
 * plug-in throws. MakeValue ties a fake plug-in to a CFakeRecord, which counts calls and keeps the
 * last prepared setup. A test drives the value through Init, SetIOMap or DeSerialize and then
 * reads the record, so the record has to outlive the values made with it.
 */
#include "hosting/tests/TestValues.h"

#include "hosting/CPluginInstance.h"

#include "dsp/CMIDIRoutingTable.h"
#include "dsp/IOConfigurationChoice.h"
#include "dsp/tests/StreamBuffers.h"
#include "foundation/serialization/CMemDataObject.h"

#include <gtest/gtest.h>

namespace Orvik::Audio::PluginHost::Testing
{
namespace
{
TEST(PluginValuePreparation, OneConfigurationPreparesOnce)
{
    CFakeRecord record;
    auto value = MakeValue(record);
    value->Init(AudioSetup(48000.0, 256));
    // Asks for the setup already in effect, so the count stays at 1; the changed sample rate
    // further down brings it to 2.
    value->Init(AudioSetup(48000.0, 256));
    EXPECT_EQ(record.prepares, 1);
    EXPECT_EQ(record.preparedRate, 48000.0);
    EXPECT_EQ(record.preparedSetup.maxBlockSize, 256);
    EXPECT_FALSE(record.preparedSetup.offline);

    value->Init(AudioSetup(44100.0, 256));
    EXPECT_EQ(record.prepares, 2);
}

TEST(PluginValuePreparation, AnEqualRoutingPreparesNothing)
{
    CFakeRecord record;
    auto value = MakeValue(record);
    value->Init(AudioSetup(48000.0, 256));
    DSP::CProcessorIOMap map = value->GetIOMap();
    value->SetIOMap(map);
    EXPECT_EQ(record.prepares, 1);
    // A changed routing prepares at once, without another Init, because the value still knows the
    // setup it was given before.
    map.SetInputsCount(1);
    value->SetIOMap(map);
    EXPECT_EQ(record.prepares, 2);
    EXPECT_EQ(record.preparedSetup.inputChannels, 1);
}

TEST(PluginValuePreparation, ChannelCountsAreLimitedAndChooseTheConfiguration)
{
    // The fake offers "Main" 2/2 and the alternatives 1/1 (index 0) and 2/2 (index 1).
    struct Case
    {
        const char* what;
        int inputs;
        int outputs;
        // Counts set by the routing; -1 leaves the choice to the setup passed to Init.
        int mapInputs;
        int mapOutputs;
        int preparedInputs;
        int preparedOutputs;
        int index;
    };
    // Routing goes before the setup, and the result is limited to 2/2: a routed 4/4 over a setup
    // of 1/1 ends at 2/2. One input with two outputs matches no alternative exactly and takes
    // index 1, since 1/1 has too few outputs.
    const Case cases[] = {
        {"the configuration's counts", 2, 2, -1, -1, 2, 2, 1},
        {"counts above the main configuration", 6, 8, -1, -1, 2, 2, 1},
        {"mono", 1, 1, -1, -1, 1, 1, 0},
        {"routed inputs, outputs from the configuration", 2, 2, 1, -1, 1, 2, 1},
        {"routed both ways", 2, 2, 1, 1, 1, 1, 0},
        {"routing above the main configuration", 1, 1, 4, 4, 2, 2, 1},
    };
    for (const Case& c : cases)
    {
        CFakeRecord record;
        auto value = MakeValue(record);
        DSP::CProcessorIOMap map;
        map.SetInputsCount(c.mapInputs);
        map.SetOutputsCount(c.mapOutputs);
        // Set before Init, so that the preparation made there already knows the routing.
        value->SetIOMap(map);
        value->Init(AudioSetup(48000.0, 64, c.inputs, c.outputs));
        EXPECT_EQ(record.preparedSetup.inputChannels, c.preparedInputs) << c.what;
        EXPECT_EQ(record.preparedSetup.outputChannels, c.preparedOutputs) << c.what;
        EXPECT_EQ(record.preparedSetup.ioConfigurationIndex, c.index) << c.what;
    }
}

TEST(PluginValuePreparation, APolicyFromTheMetadataAdaptsTheConfiguration)
{
    CFakeRecord record;
    auto value = MakeValue(record);
    CPolicyMetadata metadata(
        [](DSP::CAudioInitSetup& setup)
        {
            setup.maxBlockSize = 32;
            setup.inputsCount = 1;
        });
    value->ConnectMetadata(&metadata);
    EXPECT_EQ(metadata.created, 1);
    value->Init(AudioSetup(48000.0, 512));
    EXPECT_EQ(record.preparedSetup.maxBlockSize, 32);
    EXPECT_EQ(record.preparedSetup.inputChannels, 1);
    // The request is kept apart from the policy's result, so it can still be used unchanged once
    // the policy is gone.
    EXPECT_EQ(value->GetRequestedSetup().maxBlockSize, 512);
    EXPECT_EQ(value->GetEffectiveSetup().maxBlockSize, 32);

    // A copy shares the policy; without one the request is used as it is.
    std::unique_ptr<CBuiltInPluginPropertyValue> copy(value->Clone());
    value->DisconnectMetadata();
    value->Init(AudioSetup(44100.0, 512));
    EXPECT_EQ(record.preparedSetup.maxBlockSize, 512);
    // Both values reach the same instance and so the same record: preparedSetup shows whichever
    // Init ran last. The new sample rates make sure that each of these calls has something to
    // prepare.
    copy->Init(AudioSetup(96000.0, 512));
    EXPECT_EQ(record.preparedSetup.maxBlockSize, 32);
}

TEST(PluginValueSharing, CopiesShareTheInstance)
{
    CFakeRecord record;
    auto value = MakeValue(record);
    std::unique_ptr<CBuiltInPluginPropertyValue> copy(value->Clone());
    EXPECT_EQ(copy->GetPlugin(), value->GetPlugin());
    // The copy alone now keeps the instance alive; it is deleted when the last value holding it
    // goes.
    value.reset();
    EXPECT_EQ(record.deleted, 0);
    ASSERT_NE(copy->GetPlugin(), nullptr);
    EXPECT_STREQ(copy->GetPluginName().GetCString(), "Fake");
    copy.reset();
    EXPECT_EQ(record.deleted, 1);
}

// A value that stores only the processing settings, to read them as a table.
class CSettingsValue : public CBuiltInPluginPropertyValue
{
public:
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return WriteProcessingSettings(stream);
    }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        return ReadProcessingSettings(stream, routingChanged, oversamplingChanged);
    }
    // Hold the outcome of the latest read: set when stored settings differ from the current ones,
    // and cleared again when the same data is read a second time.
    bool routingChanged = false;
    bool oversamplingChanged = false;
};

TEST(PluginValueSettings, ReadAsATable)
{
    struct Case
    {
        const char* what;
        bool partial;
        bool writeRatio;
        double ratio;
        bool writeQuality;
        int quality;
        bool read;
        double expectedRatio;
        int expectedQuality;
        bool expectedTail;
    };
    // The value starts with ratio 4, quality 2, an infinite tail and latency 7.
    const Case cases[] = {
        {"complete", false, true, 8.0, true, 0, true, 8.0, 0, false},
        {"complete without quality", false, true, 2.0, false, 0, true, 2.0, 1, false},
        {"complete without either", false, false, 0.0, false, 0, true, 1.0, 1, false},
        {"partial without quality", true, true, 16.0, false, 0, true, 16.0, 2, true},
        {"partial without either", true, false, 0.0, false, 0, true, 4.0, 2, true},
        {"ratio 0", false, true, 0.0, true, 1, false, 4.0, 2, true},
        {"ratio 3", false, true, 3.0, true, 1, false, 4.0, 2, true},
        {"a huge ratio", false, true, 1e9, true, 1, false, 4.0, 2, true},
        {"ratio not a number", true, true, std::nan(""), false, 0, false, 4.0, 2, true},
        {"quality 3", false, true, 2.0, true, 3, false, 4.0, 2, true},
        {"quality -1", true, false, 0.0, true, -1, false, 4.0, 2, true},
    };
    for (const Case& c : cases)
    {
        CSettingsValue value;
        value.SetOversampling(4.0, 2);
        value.SetInfiniteTail(true);
        value.SetLatency(7);
        Serialization::CMemDataObject stored;
        stored.SetFlag(c.partial);
        if (c.writeRatio)
        {
            stored.WriteDouble("oversamplingRatio", c.ratio);
        }
        if (c.writeQuality)
        {
            stored.WriteInt("oversamplingQuality", c.quality);
        }
        EXPECT_EQ(value.DeSerialize(stored), c.read) << c.what;
        EXPECT_EQ(value.GetOversamplingRatio(), c.expectedRatio) << c.what;
        EXPECT_EQ(value.GetOversamplingQuality(), c.expectedQuality) << c.what;
        EXPECT_EQ(value.IsInfiniteTail(), c.expectedTail) << c.what;
        // No row stores a tail or a latency, so the two go together: both are kept, or both are
        // reset.
        EXPECT_EQ(value.GetLatency(), c.expectedTail ? 7 : -1) << c.what;
    }
}

TEST(PluginValueSettings, RoundTripAndReportChanges)
{
    CSettingsValue value;
    DSP::CProcessorIOMap map;
    map.SetInputsCount(1);
    map.SetInputMapping(0, 1);
    value.SetIOMap(map);
    value.SetOversampling(8.0, 0);
    value.SetLatency(12);
    Serialization::CMemDataObject stored;
    ASSERT_TRUE(value.Serialize(stored));

    CSettingsValue read;
    ASSERT_TRUE(read.DeSerialize(stored));
    EXPECT_TRUE(read.routingChanged);
    EXPECT_TRUE(read.oversamplingChanged);
    EXPECT_TRUE(read.GetIOMap() == map);
    EXPECT_EQ(read.GetOversamplingRatio(), 8.0);
    EXPECT_EQ(read.GetLatency(), 12);
    // The same data again changes nothing, so neither flag is raised although routing and
    // oversampling were present.
    ASSERT_TRUE(read.DeSerialize(stored));
    EXPECT_FALSE(read.routingChanged);
    EXPECT_FALSE(read.oversamplingChanged);
}

TEST(PluginValueEquality, AsATable)
{
    // Has to come before LoadPluginByID, which finds the fake by its registered id.
    RegisterFakePlugin();
    CBuiltInPluginPropertyValue loaded;
    ASSERT_TRUE(loaded.LoadPluginByID(FakeId()));
    std::unique_ptr<CBuiltInPluginPropertyValue> clone(loaded.Clone());
    // Loads an instance of its own. Equality asks for the same instance, so this value differs
    // from loaded, while a clone, which shares it, is equal.
    CBuiltInPluginPropertyValue freshLoad;
    freshLoad.LoadPluginByID(FakeId());
    // This and the next two start as clones, so each differs from loaded in a single setting and
    // that setting alone must break equality.
    std::unique_ptr<CBuiltInPluginPropertyValue> rerouted(loaded.Clone());
    DSP::CProcessorIOMap map;
    map.SetOutputsCount(1);
    rerouted->SetIOMap(map);
    std::unique_ptr<CBuiltInPluginPropertyValue> otherLatency(loaded.Clone());
    otherLatency->SetLatency(5);
    std::unique_ptr<CBuiltInPluginPropertyValue> otherTail(loaded.Clone());
    otherTail->SetInfiniteTail(true);
    // No plug-in is found under these ids, so there is no instance to compare and the requested id
    // decides.
    CBuiltInPluginPropertyValue emptyA;
    emptyA.LoadPluginByID("{00000000-0000-0000-0000-00000000000A}");
    CBuiltInPluginPropertyValue emptyA2;
    emptyA2.LoadPluginByID("{00000000-0000-0000-0000-00000000000A}");
    CBuiltInPluginPropertyValue emptyB;
    emptyB.LoadPluginByID("{00000000-0000-0000-0000-00000000000B}");
    MIDI::CMIDIRoutingTable table;

    struct Case
    {
        const char* what;
        const DataModel::Objects::IDynamicPropertyValue& a;
        const DataModel::Objects::IDynamicPropertyValue& b;
        bool equal;
    };
    const Case cases[] = {
        {"a value and itself", loaded, loaded, true},
        {"a clone and its source", *clone, loaded, true},
        {"a fresh load of the same plug-in", freshLoad, loaded, false},
        {"another routing", *rerouted, loaded, false},
        {"another latency option", *otherLatency, loaded, false},
        {"another tail option", *otherTail, loaded, false},
        {"no instance, same plug-in", emptyA, emptyA2, true},
        {"no instance, other plug-in", emptyA, emptyB, false},
        {"a value of another class", loaded, table, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.a.IsEqual(c.b), c.equal) << c.what;
        // Repeats the comparison with the sides swapped, because equality must not depend on which
        // object is asked.
        EXPECT_EQ(c.b.IsEqual(c.a), c.equal) << c.what << " (the other way)";
    }
}

TEST(PluginValueGuard, AThrowingProcessorIsNeverCalledAgain)
{
    enum class Throw
    {
        Prepare,
        Process,
        Bypass
    };
    for (const Throw where : {Throw::Prepare, Throw::Process, Throw::Bypass})
    {
        CFakeRecord record;
        CFakePlugin* plugin = nullptr;
        auto value = MakeValue(record, &plugin);
        // One call throws in each round, so the three paths into the plug-in are tested
        // separately.
        plugin->processor.throwOnPrepare = where == Throw::Prepare;
        plugin->processor.throwOnProcess = where == Throw::Process;
        plugin->processor.throwOnBypass = where == Throw::Bypass;
        value->Init(AudioSetup(48000.0, 64));
        // Bypass needs a call of its own to throw; Prepare fails inside Init and Process inside
        // the block below. CallPlugin reports the exception as false instead of passing it on.
        if (where == Throw::Bypass)
        {
            EXPECT_FALSE(
                value->CallPlugin([](Plugin::IAudioPlugin& p) { p.GetProcessor().SetBypass(true); }));
        }
        DSP::Testing::CStreamBuffers in(2, 64, 0.5f);
        // Filled with 7, so the zeros checked below must have been written and are not just what
        // the buffer held.
        DSP::Testing::CStreamBuffers out(2, 64, 7.0f);
        DSP::ProcessContext block;
        block.inputs = &in.Streams();
        block.outputs = &out.Streams();
        block.samples = 64;
        EXPECT_FALSE(value->GetInstance()->Process(block));
        for (int c = 0; c < 2; ++c)
        {
            for (int k = 0; k < 64; ++k)
            {
                ASSERT_EQ(out.Streams().GetAt(c)->GetConstSamples()[k], 0.0f) << "the block is silent";
            }
        }
        EXPECT_TRUE(value->HasPluginFailed());
        EXPECT_EQ(value->GetInterface(Runtime::TTypeIdentity<Plugin::IAudioPlugin>::Id), nullptr);

        // Taken after the failure, since the counts so far differ by round. Init with a new rate,
        // Process and CallPlugin must then leave all three as they are.
        const int prepares = record.prepares;
        const int processes = record.processes;
        const int bypasses = record.bypassCalls;
        value->Init(AudioSetup(96000.0, 64));
        value->GetInstance()->Process(block);
        value->CallPlugin([](Plugin::IAudioPlugin& p) { p.GetProcessor().SetBypass(false); });
        EXPECT_EQ(record.prepares, prepares);
        EXPECT_EQ(record.processes, processes);
        EXPECT_EQ(record.bypassCalls, bypasses);
        // The failed instance is shut off but kept; it is deleted when Reload replaces it.
        EXPECT_EQ(record.deleted, 0);

        // Reload tries afresh (the registry's fake does not throw).
        RegisterFakePlugin();
        EXPECT_TRUE(value->Reload());
        EXPECT_EQ(record.deleted, 1);
        EXPECT_FALSE(value->HasPluginFailed());
        // Works without another Init from the caller, so the new instance is ready to process once
        // Reload returns.
        EXPECT_TRUE(value->GetInstance()->Process(block));
    }
}
} // namespace
} // namespace Orvik::Audio::PluginHost::Testing
