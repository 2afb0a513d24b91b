/*
 * Exercises a loaded plug-in through its adapter: the link between component and controller,
 * program presets, and state going out to a data object and back in. The fixture resets the probe,
 * a test adjusts its configuration, and Load creates the adapter from it. Checks then compare what
 * the adapter reports with the calls and state bytes the probe recorded. Where only one step
 * matters, the number of calls so far is taken as a mark and the names after it are read.
 */
#include "foundation/serialization/CMemDataObject.h"
#include "hosting/vst3/CVST3PluginAdapter.h"
#include "hosting/vst3/CVST3StateData.h"
#include "hosting/vst3/VST3PluginLoader.h"
#include "hosting/vst3/tests/CVST3Probe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Orvik::Audio;
using namespace Orvik::Audio::VST3Host;
using namespace Orvik::Audio::VST3Host::Testing;
using Orvik::Serialization::CMemDataObject;
using Probes::ProbeConfig;

class VST3PluginAdapterTest : public ::testing::Test
{
protected:
    void SetUp() override { state = &ResetProbe(); }
    // Configuration changes must come before this call, because the adapter connects its objects
    // and builds its presets while loading.
    void Load()
    {
        adapter = LoadVST3Plugin(ProbeBundle().c_str(), ProbeClass());
        ASSERT_NE(adapter, nullptr);
    }
    std::vector<double> PresetValues()
    {
        std::vector<double> values;
        // The cast reaches the normalized value behind a preset, which is what loading the preset
        // sends to the plug-in.
        for (int k = 0; k < adapter->GetPresets().GetCount(); ++k)
            values.push_back(dynamic_cast<CVST3Preset*>(adapter->GetPresets().GetAt(k))->GetValue());
        return values;
    }

    Probes::ProbeState* state = nullptr;
    std::unique_ptr<CVST3PluginAdapter> adapter;
};

// A separate controller is connected both ways (and receives the
// component's message through the host's message object), gets the
// component's state, the component handler and the linear knob mode.
TEST_F(VST3PluginAdapterTest, SeparateControllerIsConnectedAndGetsTheComponentState)
{
    Load();
    EXPECT_EQ(CountCalls(*state, "connect"), 2);
    EXPECT_EQ(CountCalls(*state, "notify"), 1);
    std::vector<std::string> names = state->Names();
    long getState = IndexOf(names, "getState");
    long setComponentState = IndexOf(names, "setComponentState");
    ASSERT_GE(getState, 0);
    EXPECT_LT(getState, setComponentState);
    // Names and calls run in step, so the index found by name picks the matching call record.
    EXPECT_EQ(state->calls[std::size_t(setComponentState)].value, 4);
    EXPECT_EQ(CountCalls(*state, "setComponentHandler"), 1);
    EXPECT_EQ(CountCalls(*state, "setKnobMode"), 1);
}

// The program presets: one program gives value 0, five give 0 to 1 in equal
// steps; the program-change parameter is the controller's first parameter.
TEST_F(VST3PluginAdapterTest, ProgramListsBecomePresets)
{
    // Program k of n has the value k / (n - 1): with five programs the third gets 2 / 4 = 0.5. A
    // single program would divide by 0 and is fixed at 0, and no programs give no presets.
    for (auto [programs, values] :
         {std::pair<int, std::vector<double>>{1, {0.0}}, {5, {0.0, 0.25, 0.5, 0.75, 1.0}}, {0, {}}})
    {
        state->Reset();
        state->config.programs = programs;
        Load();
        EXPECT_EQ(PresetValues(), values) << programs;
        if (programs > 0)
        {
            EXPECT_STREQ(adapter->GetPresets().GetAt(0)->GetName(), "Program 1");
        }
        // Released before the next round resets the state. Otherwise the assignment in Load would
        // destroy it only after the new instance was loaded, and its teardown calls would mix with
        // the new ones.
        adapter.reset();
    }
}

TEST_F(VST3PluginAdapterTest, UnreadableProgramNamesAreNumberedFromZero)
{
    state->config.programs = 5;
    state->config.unreadableProgramNames = true;
    Load();
    ASSERT_EQ(adapter->GetPresets().GetCount(), 5);
    // The fallback uses the index itself, while the probe's readable names start at 1: index 0
    // reads "Program 1", but index 3 falls back to "Preset 3".
    EXPECT_STREQ(adapter->GetPresets().GetAt(3)->GetName(), "Preset 3");
}

TEST_F(VST3PluginAdapterTest, LoadingAPresetSetsTheControllerAndReachesTheProcessor)
{
    state->config.programs = 5;
    Load();
    // Index 2 of five programs stands for 0.5. The value has to arrive on both sides, as a call on
    // the controller and as the processor's value for the same parameter.
    ASSERT_TRUE(adapter->GetPresets().GetAt(2)->Load());
    EXPECT_EQ(CountCalls(*state, "setParamNormalized"), 1);
    CVST3AudioProcessor& processor = adapter->GetProcessor();
    int index = processor.FindParameter(Probes::kProgramID);
    EXPECT_DOUBLE_EQ(processor.GetParameterValue(index), 0.5);
}

TEST_F(VST3PluginAdapterTest, StateRoundTripsIntoASecondInstance)
{
    Load();
    CMemDataObject stored;
    ASSERT_TRUE(adapter->Serialize(stored));
    for (const char* key : {"version", "bypassed", "chunk", "controllerChunk"})
        EXPECT_TRUE(stored.HasValue(key)) << key;

    auto second = LoadVST3Plugin(ProbeBundle().c_str(), ProbeClass());
    ASSERT_NE(second, nullptr);
    // Loading the second instance already moves state between its objects, so the mark is set
    // after it.
    std::size_t mark = state->Names().size();
    ASSERT_TRUE(second->DeSerialize(stored));
    std::vector<std::string> names = state->Names(mark);
    // The component comes first, then the controller gets a copy of the component's state, and its
    // own state goes last so that the copy cannot overwrite it.
    EXPECT_EQ(names, (std::vector<std::string>{"setState", "setComponentState", "setState:controller"}));
    EXPECT_EQ(state->componentStateSet, (std::vector<unsigned char>{'C', 'O', 'M', 'P'}));
    EXPECT_EQ(state->controllerStateSet, (std::vector<unsigned char>{'C', 'T', 'R', 'L'}));

    // Kept while no instance exists, and handed on unchanged.
    CVST3StateData kept;
    // This object reads and writes the same four keys without any plug-in behind it.
    ASSERT_TRUE(kept.DeSerialize(stored));
    CMemDataObject again;
    ASSERT_TRUE(kept.Serialize(again));
    for (const char* key : {"version", "bypassed", "chunk", "controllerChunk"})
        EXPECT_TRUE(again.HasValue(key)) << key;
}

// Without "controllerChunk" the controller keeps its own state; an empty
// "chunk" reaches no setState.
TEST_F(VST3PluginAdapterTest, PartialStatesApplyWhatTheyHold)
{
    Load();
    CMemDataObject withoutController;
    withoutController.WriteInt("version", 1);
    withoutController.WriteBool("bypassed", false);
    withoutController.WriteData("chunk", "ABCD", 4);
    std::size_t mark = state->Names().size();
    EXPECT_TRUE(adapter->DeSerialize(withoutController));
    EXPECT_EQ(state->Names(mark), (std::vector<std::string>{"setState", "setComponentState"}));

    CMemDataObject empty;
    empty.WriteInt("version", 1);
    empty.WriteBool("bypassed", true);
    // An empty chunk is valid: the restore succeeds and still applies the bypass, without a call
    // into the plug-in. A record with no "chunk" key at all, as in the last case here, is refused.
    empty.WriteData("chunk", "", 0);
    mark = state->Names().size();
    EXPECT_TRUE(adapter->DeSerialize(empty));
    EXPECT_TRUE(state->Names(mark).empty());
    EXPECT_TRUE(adapter->GetProcessor().IsBypassed());

    CMemDataObject noChunk;
    noChunk.WriteInt("version", 1);
    EXPECT_FALSE(adapter->DeSerialize(noChunk));
}

// A plug-in reading past the end of its stored state gets what there is.
TEST_F(VST3PluginAdapterTest, ReadingPastTheEndOfAStateIsShort)
{
    state->config.readPastStateEnd = true;
    Load();
    CMemDataObject stored;
    stored.WriteInt("version", 1);
    stored.WriteBool("bypassed", false);
    stored.WriteData("chunk", "0123456789", 10);
    EXPECT_TRUE(adapter->DeSerialize(stored));
    // The chunk holds 10 bytes. The probe asks for more, yet both the bytes it kept and the count
    // reported to it stop at 10.
    EXPECT_EQ(state->componentStateSet.size(), 10u);
    EXPECT_EQ(state->stateBytesRead, 10);
}
