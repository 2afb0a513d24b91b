/*
 * Checks how a loaded plug-in is saved into a data object and restored from one. The fixture loads
 * the probe effect with or without chunk support, the tests alter the saved record or the probe's
 * configuration, and the calls recorded since a mark show what a restore really sent to the
 * effect. Without chunks a state holds one key per parameter, with chunks one block of bytes; both
 * add version, bypass, identifier and program. The last test needs no effect: it covers the class
 * that keeps such a record and hands it out again.
 */
#include "foundation/core/IMessageLog.h"
#include "foundation/serialization/CMemDataObject.h"
#include "hosting/vst2/CVSTPluginAdapter.h"
#include "hosting/vst2/CVSTStateData.h"
#include "hosting/vst2/VSTEffectCheck.h"
#include "hosting/vst2/VSTPluginLoader.h"
#include "hosting/vst2/tests/CProbeModule.h"
#include "hosting/vst2/tests/CStateKeyCounter.h"
#include "plugin/vst2/abi/Opcodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Orvik::Audio::VSTHost;
using namespace Orvik::Audio::VSTHost::Testing;
using namespace OrvikExt::VSTPlugin;
using Orvik::Serialization::CMemDataObject;
namespace Probes = Orvik::Audio::VSTHost::Probes;

namespace
{
class CStateLog : public Orvik::Core::IMessageLog
{
public:
    void Log(int, const char* text, unsigned) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
};
} // namespace

class VSTPluginAdapterStateTest : public ::testing::Test
{
protected:
    void Load(bool chunks)
    {
        // The flag goes into the configuration before loading; it decides whether the adapter's
        // states hold a chunk or single parameter values.
        if (chunks)
            probe.Config().flags |= effFlagsProgramChunks;
        adapter = LoadVSTPlugin(probe.path.c_str(), 0);
        ASSERT_NE(adapter, nullptr);
    }
    // The calls of one kind since the mark, as (index, value or opt).
    std::vector<std::pair<std::int32_t, double>> Calls(std::size_t mark, std::int32_t opcode)
    {
        std::vector<std::pair<std::int32_t, double>> calls;
        // A mark is a position in the probe's list of calls, so starting there skips what loading
        // and earlier steps recorded.
        for (std::size_t i = mark; i < probe.state->calls.size(); ++i)
        {
            const Probes::ProbeCall& call = probe.state->calls[i];
            // opt is the float argument, which carries a parameter's new value; for effSetChunk
            // the interesting number is in value, the byte count of the chunk.
            if (call.opcode == opcode)
                calls.emplace_back(call.index, opcode == Probes::kCallSetParameter ? call.opt : call.value);
        }
        return calls;
    }

    CProbeModule probe{"probe_effect"};
    std::unique_ptr<CVSTPluginAdapter> adapter;
};

TEST_F(VSTPluginAdapterStateTest, ParameterStatesWriteOneKeyPerParameterAndResetMissingOnes)
{
    Load(false);
    adapter->GetCaller().SetParameter(1, 0.75f);
    CMemDataObject state;
    ASSERT_TRUE(adapter->Serialize(state));
    for (const char* key :
         {"version", "bypassed", "uniqueID", "p0", "p1", "p2", "programNumber", "programName"})
        EXPECT_TRUE(state.HasValue(key)) << key;
    EXPECT_FALSE(state.HasValue("p3"));
    EXPECT_FALSE(state.HasValue("chunk"));
    double p1 = 0.0;
    state.ReadDouble("p1", p1);
    // 0.75 is exact in binary, so it passes through float and double unchanged and can be compared
    // for equality.
    EXPECT_EQ(p1, 0.75);

    CMemDataObject partial;
    partial.WriteInt("version", 2);
    partial.WriteBool("bypassed", false);
    partial.WriteInt("uniqueID", probe.Config().uniqueID);
    partial.WriteDouble("p0", 0.5);
    std::size_t mark = probe.Mark();
    // p1 stood at 0.75 and has no key in this record, so it has to be set to 0; skipping it would
    // leave a value from the earlier state in the restored one.
    EXPECT_TRUE(adapter->DeSerialize(partial));
    EXPECT_EQ(Calls(mark, Probes::kCallSetParameter),
              (std::vector<std::pair<std::int32_t, double>>{{0, 0.5}, {1, 0.0}, {2, 0.0}}));
}

TEST_F(VSTPluginAdapterStateTest, ChunkStatesCarryTheBankChunkAndVersionOneStatesAProgramChunk)
{
    Load(true);
    CMemDataObject state;
    ASSERT_TRUE(adapter->Serialize(state));
    EXPECT_TRUE(state.HasValue("chunk"));
    EXPECT_FALSE(state.HasValue("p0"));

    std::size_t mark = probe.Mark();
    ASSERT_TRUE(adapter->DeSerialize(state));
    // Index 0 marks a bank chunk and 1 a program chunk; 32 is the chunk's size in bytes.
    EXPECT_EQ(Calls(mark, effSetChunk), (std::vector<std::pair<std::int32_t, double>>{{0, 32.0}}));

    // A record without a version counts as version 1. Its chunk goes in as a program chunk, and
    // neither program number nor program name is sent.
    state.RemoveValue("version");
    mark = probe.Mark();
    ASSERT_TRUE(adapter->DeSerialize(state));
    EXPECT_EQ(Calls(mark, effSetChunk), (std::vector<std::pair<std::int32_t, double>>{{1, 32.0}}));
    EXPECT_TRUE(Calls(mark, effSetProgram).empty());
    EXPECT_TRUE(Calls(mark, effSetProgramName).empty());
    EXPECT_EQ(adapter->GetStateVersion(), 1);

    state.RemoveValue("chunk");
    EXPECT_FALSE(adapter->DeSerialize(state)) << "a chunk plug-in's state needs its chunk";
}

TEST_F(VSTPluginAdapterStateTest, AnotherPluginsStateOnlyAppliesItsBypass)
{
    Load(true);
    CMemDataObject state;
    ASSERT_TRUE(adapter->Serialize(state));
    // One off is enough to make this another plug-in's record. DeSerialize reports failure, yet
    // the bypass is applied.
    state.WriteInt("uniqueID", probe.Config().uniqueID + 1);
    state.WriteBool("bypassed", true);
    std::size_t mark = probe.Mark();
    EXPECT_FALSE(adapter->DeSerialize(state));
    EXPECT_TRUE(adapter->GetProcessor().IsBypassed());
    EXPECT_TRUE(Calls(mark, effSetChunk).empty());
    EXPECT_TRUE(Calls(mark, effSetProgram).empty());
}

// Stored values reach the effect only within its bounds: programs it has,
// names of 24 bytes cut at a character, finite values clamped to 0-1.
TEST_F(VSTPluginAdapterStateTest, StoredValuesAreCheckedBeforeTheyReachTheEffect)
{
    Load(false);
    CMemDataObject state;
    ASSERT_TRUE(adapter->Serialize(state));
    // The probe has the programs 0 and 1, so 2 is the first number outside and only 1 is sent.
    for (int program : {-1, 2, 1})
    {
        state.WriteInt("programNumber", program);
        std::size_t mark = probe.Mark();
        adapter->DeSerialize(state);
        EXPECT_EQ(Calls(mark, effSetProgram).size(), program == 1 ? 1u : 0u) << program;
    }
    // 23 letters and a two-byte character make 25 bytes, so the limit of 24 falls inside the
    // character and the cut has to come before it, after 23.
    state.WriteString("programName", (std::string(23, 'n') + "\xC3\xA9 and more").c_str());
    state.WriteDouble("p0", std::numeric_limits<double>::quiet_NaN());
    state.WriteDouble("p1", 7.0);
    state.WriteDouble("p2", -std::numeric_limits<double>::infinity());
    std::size_t mark = probe.Mark();
    adapter->DeSerialize(state);
    // A value that is not finite is not sent at all, unlike a missing key, which resets the
    // parameter to 0. So p0 and p2 cause no call, and 7.0 is clamped to 1.0.
    EXPECT_EQ(Calls(mark, Probes::kCallSetParameter),
              (std::vector<std::pair<std::int32_t, double>>{{1, 1.0}}));
    EXPECT_EQ(Calls(mark, effSetProgramName).size(), 1u);
}

// A parameter count the effect raises once started, within its bound or far
// beyond it, is not its state: a save writes the parameters it had when
// loaded; a state is applied to those, and not at all to an effect whose
// counts left their bounds.
TEST_F(VSTPluginAdapterStateTest, ParametersAnEffectAddsAfterLoadingAreNotItsState)
{
    for (std::int32_t raised : {kMaxVSTParamsOrPrograms, std::numeric_limits<std::int32_t>::max()})
    {
        SCOPED_TRACE(raised);
        probe.Config().numParamsWhenStarted = raised;
        Load(false);
        CStateLog log;
        adapter->SetMessageLog(&log);
        // Prepare starts the effect, which is when the probe raises its count; the assertion below
        // makes sure that it did.
        adapter->GetProcessor().Prepare(48000.0, {});
        ASSERT_EQ(adapter->GetCaller().GetEffect()->numParams, raised);
        std::size_t mark = probe.Mark();
        EXPECT_EQ(CStateKeyCounter::Count(*adapter), 8) << "version, bypassed, uniqueID, p0-p2, program";
        // Three reads, one for each parameter known at loading, show that the save did not walk
        // the raised count.
        EXPECT_EQ(Calls(mark, Probes::kCallGetParameter).size(), 3u);
        CMemDataObject state;
        ASSERT_TRUE(adapter->Serialize(state));
        EXPECT_TRUE(state.HasValue("p2"));
        EXPECT_FALSE(state.HasValue("p3"));

        // The bound itself still counts as inside. A count beyond it makes the restore fail with
        // one log line and without setting a parameter or program.
        const bool inBounds = raised <= kMaxVSTParamsOrPrograms;
        mark = probe.Mark();
        EXPECT_EQ(adapter->DeSerialize(state), inBounds);
        EXPECT_EQ(Calls(mark, Probes::kCallSetParameter).size(), inBounds ? 3u : 0u);
        EXPECT_EQ(Calls(mark, effSetProgram).size(), inBounds ? 1u : 0u);
        EXPECT_EQ(log.lines.size(), inBounds ? 0u : 1u);
        // The adapter belongs to the fixture but the log to this pass, so the adapter has to go
        // while its log still exists.
        adapter.reset();
    }
}

// A chunk the effect claims beyond what a state holds is left out with one
// line naming the plug-in; the rest of the state is written, nothing throws.
TEST_F(VSTPluginAdapterStateTest, AChunkClaimBeyondTheBoundIsLeftOutWithOneLine)
{
    // The cast comes before the shift because 1 << 40 does not fit a 32-bit int; the result is the
    // 1099511627776 looked for in the log line.
    probe.Config().chunkClaim = std::int64_t(1) << 40;
    Load(true);
    CStateLog log;
    adapter->SetMessageLog(&log);
    CMemDataObject state;
    EXPECT_TRUE(adapter->Serialize(state));
    EXPECT_FALSE(state.HasValue("chunk"));
    for (const char* key : {"version", "bypassed", "uniqueID", "programNumber", "programName"})
        EXPECT_TRUE(state.HasValue(key)) << key;
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("\"Probe\""), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("1099511627776"), std::string::npos) << log.lines[0];

    // With -1 the probe reports the chunk it really has. The adapter stays loaded, so the second
    // save has to ask the effect again and not reuse the earlier answer.
    probe.Config().chunkClaim = -1;
    CMemDataObject whole;
    ASSERT_TRUE(adapter->Serialize(whole));
    EXPECT_TRUE(whole.HasValue("chunk")) << "a chunk the effect really has is kept";
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(VSTStateDataTest, KeepsARecordKeyByKey)
{
    CMemDataObject record;
    record.WriteInt("version", 2);
    record.WriteBool("bypassed", true);
    record.WriteInt("uniqueID", 42);
    const unsigned char chunk[] = {1, 2, 3};
    record.WriteData("chunk", chunk, 3);
    record.WriteInt("programNumber", 1);
    record.WriteString("programName", "Mine");
    CVSTStateData data;
    ASSERT_TRUE(data.DeSerialize(record));
    CMemDataObject written;
    ASSERT_TRUE(data.Serialize(written));
    for (const char* key : {"version", "bypassed", "uniqueID", "chunk", "programNumber", "programName"})
        EXPECT_TRUE(written.HasValue(key)) << key;

    CMemDataObject parameters;
    parameters.WriteInt("version", 2);
    parameters.WriteBool("bypassed", false);
    parameters.WriteInt("uniqueID", 42);
    parameters.WriteInt("programNumber", 0);
    parameters.WriteString("programName", "");
    for (int i = 0; i < 5; ++i)
        parameters.WriteDouble(("p" + std::to_string(i)).c_str(), 0.5);
    // This record is whole, so it replaces the kept one instead of being merged into it; otherwise
    // the old chunk would stand beside the new parameter values.
    ASSERT_TRUE(data.DeSerialize(parameters));
    EXPECT_FALSE(data.GetValues().HasValue("chunk")) << "a whole record without a chunk drops the kept one";
    EXPECT_TRUE(data.GetValues().HasValue("p4"));

    parameters.RemoveValue("p2");
    parameters.RemoveValue("p3");
    parameters.RemoveValue("p4");
    ASSERT_TRUE(data.DeSerialize(parameters));
    EXPECT_TRUE(data.GetValues().HasValue("p1"));
    EXPECT_FALSE(data.GetValues().HasValue("p3"));
    EXPECT_FALSE(data.GetValues().HasValue("p4")) << "values of a longer earlier record are dropped";

    CMemDataObject partial;
    // The flag marks the record as partial: its one key is merged into what is kept, where a whole
    // record would have dropped p1.
    partial.SetFlag(true);
    partial.WriteBool("bypassed", true);
    EXPECT_TRUE(data.DeSerialize(partial));
    EXPECT_TRUE(data.GetValues().HasValue("p1")) << "a partial record keeps what it lacks";
    CVSTStateData copy(data);
    EXPECT_TRUE(copy.GetValues().HasValue("uniqueID"));
}
