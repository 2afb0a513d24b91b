/*
 * Exercises a map that assigns a processor's inputs and outputs to channels. The tests change
 * counts and single mappings and check that the inverse maps, from channel back to input or
 * output, follow. They then store maps and read them back, from complete, malformed and partial
 * data built in a memory data object. A refused read must leave the map as it was, and an accepted
 * one must rebuild what is derived from it.
 */
#include "dsp/CProcessorIOMap.h"

#include "foundation/serialization/CMemDataObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using Orvik::Audio::DSP::CProcessorIOMap;
using Orvik::Serialization::CMemDataObject;

// Writes the values of a memory data object as the values of an object.
struct CValuesWriter : public Orvik::Serialization::ISerialize
{
    // Keeps a reference, not a copy, so the values must outlive the writer. The tests use it as a
    // temporary within one WriteObject call.
    explicit CValuesWriter(const CMemDataObject& values) : values(values) {}
    bool Serialize(Orvik::Serialization::IWriteDataStream& stream) const override
    {
        return values.WriteValues(stream);
    }
    const CMemDataObject& values;
};

std::vector<int> Values(const CProcessorIOMap::IntVector& vector)
{
    return {vector.GetData(), vector.GetData() + vector.GetCount()};
}

TEST(ProcessorIOMap, CountsAndMappingsKeepTheInverseMaps)
{
    CProcessorIOMap map;
    // Before a count is set the map counts as unmapped, and asking for a mapping gives -1.
    EXPECT_FALSE(map.IsMapped());
    EXPECT_EQ(map.GetInputMapping(0), -1);
    // Setting the first count gives each input the channel of its own index.
    map.SetInputsCount(2);
    EXPECT_TRUE(map.IsMapped());
    EXPECT_EQ(Values(map.GetInputsMap()), (std::vector<int>{0, 1}));
    EXPECT_EQ(Values(map.GetInputsInverse()), (std::vector<int>{0, 1}));
    // Both inputs now use channel 0. Its inverse entry names the later input, 1, and channel 1,
    // which no input uses any more, gets -1.
    map.SetInputMapping(1, 0);
    EXPECT_EQ(Values(map.GetInputsMap()), (std::vector<int>{0, 0}));
    EXPECT_EQ(map.GetInputsInverse().GetData()[0], 1);
    EXPECT_EQ(map.GetInputsInverse().GetData()[1], -1);
    // Indexes 5 and -1 lie outside the two inputs and are ignored. Growing to three then keeps the
    // existing entries, and the new input starts at -1 here, not at its own index.
    map.SetInputMapping(5, 3);
    map.SetInputMapping(-1, 3);
    map.SetInputsCount(3);
    EXPECT_EQ(Values(map.GetInputsMap()), (std::vector<int>{0, 0, -1}));
    EXPECT_EQ(map.GetInputMapping(7), -1);
    map.SetOutputsCount(4);
    EXPECT_EQ(map.GetOutputStreams().GetCount(), 4);
    EXPECT_EQ(map.GetSilentOutputs().size(), 4u);
    // A channel past kMaxChannels is kept as the mapping, but the inverse map does not grow to
    // reach it and stays at 4 entries.
    map.SetOutputMapping(0, CProcessorIOMap::kMaxChannels + 5);
    EXPECT_EQ(map.GetOutputMapping(0), CProcessorIOMap::kMaxChannels + 5);
    EXPECT_EQ(map.GetOutputsInverse().GetCount(), 4);
}

TEST(ProcessorIOMap, StoredMapsReadBackEqual)
{
    CProcessorIOMap routed;
    routed.SetInputsCount(3);
    routed.SetInputMapping(0, 2);
    routed.SetOutputsCount(2);
    routed.SetOutputMapping(1, -1);
    routed.SetMuteUnusedChannels(true);
    CProcessorIOMap outputsOnly;
    outputsOnly.SetOutputsCount(1);
    for (const CProcessorIOMap* source : {&routed, &outputsOnly})
    {
        CMemDataObject stored;
        EXPECT_TRUE(source->Serialize(stored));
        // The inputs map is stored only when an inputs count has been set, which outputsOnly never
        // does.
        EXPECT_EQ(stored.HasValue("inputsMap"), source->GetInputsCount() >= 0);
        CProcessorIOMap read;
        // Starts from a different state, so that leftovers would show: for outputsOnly the five
        // input streams must shrink to none.
        read.SetInputsCount(5);
        ASSERT_TRUE(read.DeSerialize(stored));
        EXPECT_TRUE(read == *source);
        EXPECT_EQ(read.GetInputStreams().GetCount(), std::max(source->GetInputsCount(), 0));
    }
    // Written by hand, which pins the names and layout of the stored values. The two inputs are
    // swapped, so the map {1, 0} is its own inverse.
    CMemDataObject stored;
    stored.WriteInt("inputsCount", 2);
    stored.WriteInt("outputsCount", -1);
    CMemDataObject inputs;
    inputs.WriteInt("inCount", 2);
    inputs.WriteInt("in0", 1);
    inputs.WriteInt("in1", 0);
    stored.WriteObject("inputsMap", CValuesWriter(inputs));
    stored.WriteBool("muteUnusedChannels", false);
    CProcessorIOMap read;
    ASSERT_TRUE(read.DeSerialize(stored));
    EXPECT_EQ(Values(read.GetInputsMap()), (std::vector<int>{1, 0}));
    EXPECT_EQ(Values(read.GetInputsInverse()), (std::vector<int>{1, 0}));
}

TEST(ProcessorIOMap, TheStreamListsDoNotEnterEquality)
{
    CProcessorIOMap a;
    a.SetInputsCount(2);
    CProcessorIOMap b(a);
    // Only the stream list of b changes, so the maps still compare equal; the mute flag below does
    // count.
    b.GetInputStreams().GetEntries().SetSize(7, true);
    EXPECT_TRUE(a == b);
    b.SetMuteUnusedChannels(true);
    EXPECT_FALSE(a == b);
}

TEST(ProcessorIOMap, AMalformedStoredMapLeavesTheMapUnchanged)
{
    struct SCase
    {
        const char* name;
        bool partial;
        std::function<void(CMemDataObject&)> mutate;
    };
    // Turns a change to a valid inputs map into a change to the whole store. The returned function
    // captures the change by value because it is called after this call has ended.
    const auto withInputs = [](std::function<void(CMemDataObject&)> change)
    {
        return [change](CMemDataObject& stored)
        {
            CMemDataObject inputs;
            inputs.WriteInt("inCount", 2);
            inputs.WriteInt("in0", 1);
            inputs.WriteInt("in1", 0);
            change(inputs);
            stored.WriteObject("inputsMap", CValuesWriter(inputs));
        };
    };
    const SCase cases[] = {
        {"no outputsCount", false, [](CMemDataObject& s) { s.RemoveValue("outputsCount"); }},
        {"inputsCount below -1", true, [](CMemDataObject& s) { s.WriteInt("inputsCount", -2); }},
        {"huge outputsCount", true, [](CMemDataObject& s) { s.WriteInt("outputsCount", 1 << 30); }},
        {"no inputsMap", false, [](CMemDataObject& s) { s.RemoveValue("inputsMap"); }},
        {"no entry count", false, withInputs([](CMemDataObject& m) { m.RemoveValue("inCount"); })},
        {"missing entry", false, withInputs([](CMemDataObject& m) { m.RemoveValue("in1"); })},
        {"negative entry count", true, withInputs([](CMemDataObject& m) { m.WriteInt("inCount", -3); })},
        {"huge entry count", true, withInputs([](CMemDataObject& m) { m.WriteInt("inCount", 1 << 20); })},
        {"huge channel", true, withInputs([](CMemDataObject& m) { m.WriteInt("in0", 2000000000); })},
        {"channel below -1", false, withInputs([](CMemDataObject& m) { m.WriteInt("in1", -7); })},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMemDataObject stored;
        stored.WriteInt("inputsCount", 2);
        stored.WriteInt("outputsCount", -1);
        // Builds a valid store first, so that each case fails for its one change alone.
        withInputs([](CMemDataObject&) {})(stored);
        stored.WriteBool("muteUnusedChannels", true);
        c.mutate(stored);
        stored.SetFlag(c.partial);
        CProcessorIOMap target;
        // A state unlike the stored one in counts and mute flag, so that a read which fails
        // halfway would be noticed.
        target.SetOutputsCount(1);
        const CProcessorIOMap before(target);
        EXPECT_FALSE(target.DeSerialize(stored));
        EXPECT_TRUE(target == before);
        EXPECT_EQ(Values(target.GetOutputsInverse()), (std::vector<int>{0}));
    }
}

TEST(ProcessorIOMap, APartialStreamKeepsTheValuesItDoesNotHold)
{
    CProcessorIOMap target;
    target.SetInputsCount(2);
    target.SetInputMapping(0, 1);
    target.SetMuteUnusedChannels(true);
    CMemDataObject stored;
    stored.SetFlag(true);
    CMemDataObject inputs;
    // Only the second entry is stored: the first keeps channel 1, giving {1, 3}. The inverse needs
    // four entries to reach channel 3, with -1 for the unused channels 0 and 2.
    inputs.WriteInt("in1", 3);
    stored.WriteObject("inputsMap", CValuesWriter(inputs));
    ASSERT_TRUE(target.DeSerialize(stored));
    EXPECT_EQ(Values(target.GetInputsMap()), (std::vector<int>{1, 3}));
    EXPECT_EQ(Values(target.GetInputsInverse()), (std::vector<int>{-1, 0, -1, 1}));
    EXPECT_TRUE(target.GetMuteUnusedChannels());
}
} // namespace
