#include "dsp/CBufferMIDITarget.h"
#include "dsp/CDynamicAudioStreams.h"
#include "dsp/CMIDIEvent.h"
#include "dsp/ITransportInfo.h"
#include "foundation/core/IMessageLog.h"
#include "hosting/tests/AudioStreams.h"
#include "hosting/vst2/CVSTPluginAdapter.h"
#include "hosting/vst2/VSTEffectCheck.h"
#include "hosting/vst2/VSTPluginLoader.h"
#include "hosting/vst2/tests/CProbeModule.h"
#include "plugin/vst2/abi/Opcodes.h"
#include "plugin/vst2/abi/VstSpeakerArrangement.h"
#include "plugin/vst2/abi/VstTimeInfo.h"
#include "testsupport/CAllocationCounter.h"
#include "testsupport/Sanitizers.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <climits>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using namespace Orvik::Audio;
using Orvik::Audio::PluginHost::Testing::Block;
using Orvik::Audio::PluginHost::Testing::Samples;
using Orvik::Audio::PluginHost::Testing::Streams;
using namespace Orvik::Audio::VSTHost;
using namespace Orvik::Audio::VSTHost::Testing;
using namespace OrvikExt::VSTPlugin;
namespace Probes = Orvik::Audio::VSTHost::Probes;

namespace
{
class CTransport : public DSP::ITransportInfo
{
public:
    double tempo = 0.0;
    int numerator = 0;
    int denominator = 0;
    bool playing = false;
    double GetTempo() const override { return tempo; }
    int GetTimeSigNumerator() const override { return numerator; }
    int GetTimeSigDenominator() const override { return denominator; }
    bool IsPlaying() const override { return playing; }
    bool IsCycleActive() const override { return false; }
    bool IsRecording() const override { return false; }
    std::int64_t GetSamplePosition() const override { return 4800; }
    double GetTimeInSeconds() const override { return 0.1; }
    double GetPPQPosition() const override { return 0.5; }
    double GetBarStartPosition() const override { return 0.0; }
    double GetCycleStart() const override { return 0.0; }
    double GetCycleEnd() const override { return 0.0; }
    int GetSMPTEFrameRate() const override { return 2; }
    double GetSMPTEOffset() const override { return 1.5; }
};

class CChannelsLog : public Orvik::Core::IMessageLog
{
public:
    void Log(int, const char* text, unsigned) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
};
} // namespace

// A loaded probe effect and its processor, with the blocks a test drives.
class VSTAudioProcessorTest : public ::testing::Test
{
protected:
    void Load()
    {
        adapter = LoadVSTPlugin(probe.path.c_str(), 0);
        ASSERT_NE(adapter, nullptr);
    }
    CVSTAudioProcessor& Processor() { return adapter->GetProcessor(); }
    void Prepare(int maxBlockSize, double rate = 48000.0)
    {
        DSP::ProcessingSetup setup;
        setup.maxBlockSize = maxBlockSize;
        Processor().Prepare(rate, setup);
    }
    std::vector<std::intptr_t> ProcessSizes(std::size_t mark)
    {
        std::vector<std::intptr_t> sizes;
        for (std::size_t i = mark; i < probe.state->calls.size(); ++i)
        {
            if (probe.state->calls[i].opcode == Probes::kCallProcess)
                sizes.push_back(probe.state->calls[i].value);
        }
        return sizes;
    }

    CProbeModule probe{"probe_effect"};
    std::unique_ptr<CVSTPluginAdapter> adapter;
};

TEST_F(VSTAudioProcessorTest, TailAnswersAreTranslated)
{
    Load();
    for (auto [answer, tail] : {std::pair<std::intptr_t, int>{0, -1}, {1, 0}, {48000, 48000}})
    {
        probe.Config().tailAnswer = answer;
        EXPECT_EQ(Processor().GetTailSize(), tail) << answer;
    }
}

// Without a prepared block size long blocks go in slices of 1024; with one
// they go whole.
TEST_F(VSTAudioProcessorTest, LongBlocksAreSlicedOnlyWithoutABlockSize)
{
    Load();
    for (auto [prepared, expected] :
         {std::pair<int, std::vector<std::intptr_t>>{0, {1024, 1024, 952}}, {512, {3000}}})
    {
        Prepare(prepared);
        DSP::CDynamicAudioStreams in = Streams(2, 3000, 0.5f);
        DSP::CDynamicAudioStreams out = Streams(2, 3000, 9.0f);
        DSP::ProcessContext block;
        block.inputs = &in;
        block.outputs = &out;
        block.samples = 3000;
        std::size_t mark = probe.Mark();
        Processor().Process(block);
        EXPECT_EQ(ProcessSizes(mark), expected) << "prepared with " << prepared;
        EXPECT_EQ(Samples(out, 1)[2999], 0.5f);
    }
}

// A mono input feeds both effect inputs; no inputs feed silence.
TEST_F(VSTAudioProcessorTest, MonoFeedsEveryInputAndMissingInputsAreSilent)
{
    Load();
    Prepare(64);
    DSP::CDynamicAudioStreams mono = Streams(1, 64, 0.25f);
    DSP::CDynamicAudioStreams out = Streams(2, 64, 9.0f);
    DSP::ProcessContext block;
    block.inputs = &mono;
    block.outputs = &out;
    block.samples = 64;
    Processor().Process(block);
    EXPECT_EQ(Samples(out, 0)[10], 0.25f);
    EXPECT_EQ(Samples(out, 1)[10], 0.25f);
    block.inputs = nullptr;
    Processor().Process(block);
    EXPECT_EQ(Samples(out, 0)[10], 0.0f);
    EXPECT_EQ(Samples(out, 1)[63], 0.0f);
}

// An effect that cannot bypass itself is bypassed by a delay of its latency,
// without being called; MIDI passes through.
TEST_F(VSTAudioProcessorTest, SoftBypassDelaysByTheLatencyWithoutCallingTheEffect)
{
    probe.Config().initialDelay = 100;
    Load();
    Prepare(256);
    ASSERT_NE(Processor().GetBypassChangedEvent(), nullptr);
    Processor().SetBypass(true);
    DSP::CDynamicAudioStreams in = Streams(2, 256);
    Samples(in, 0)[0] = 1.0f;
    DSP::CDynamicAudioStreams out = Streams(2, 256, 9.0f);
    MIDI::CBufferMIDITarget midiIn(8);
    MIDI::CMIDIEvent note;
    note.data[0] = 0x90;
    midiIn.SendEvent(note);
    MIDI::CBufferMIDITarget midiOut(8);
    DSP::ProcessContext block;
    block.inputs = &in;
    block.outputs = &out;
    block.samples = 256;
    block.midiInput = &midiIn.GetEvents();
    block.midiOutput = &midiOut;
    std::size_t mark = probe.Mark();
    Processor().Process(block);
    EXPECT_TRUE(ProcessSizes(mark).empty());
    for (int k = 0; k < 256; ++k)
        ASSERT_EQ(Samples(out, 0)[k], k == 100 ? 1.0f : 0.0f) << k;
    EXPECT_EQ(midiOut.GetCount(), 1);
}

// A latency beyond 10 s at the rate, or beyond what 256 MiB of bypass lines
// hold on all the channels (each ring rounded up to a power of two of
// samples, as it is allocated), is taken as that bound, so that preparing
// sizes no delay line beyond it; a negative one counts as 0.
TEST_F(VSTAudioProcessorTest, ReportedLatenciesAreBoundedWhereTheyEnter)
{
    struct Case
    {
        int channels;
        double rate;
        std::int32_t reported;
        int used;
    };
    const Case cases[] = {
        {2, 48000.0, (1 << 30) + 1, 480000}, {2, 48000.0, (1 << 29) + 1, 480000},
        {2, 48000.0, INT_MAX, 480000},       {2, 48000.0, -5, 0},
        {2, 48000.0, 480000, 480000},        {2, 768000.0, INT_MAX, 7680000},
        {128, 768000.0, INT_MAX, 524288},    {128, 768000.0, 524288, 524288},
        {15, 96000.0, INT_MAX, 960000},      {15, 768000.0, INT_MAX, 4194304},
        {127, 96000.0, INT_MAX, 524288},     {127, 768000.0, INT_MAX, 524288},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.channels << " channels at " << c.rate << " Hz, " << c.reported);
        probe.Config().numInputs = c.channels;
        probe.Config().numOutputs = c.channels;
        probe.Config().initialDelay = c.reported;
        Load();
        Prepare(64, c.rate);
        EXPECT_FALSE(adapter->HasFailed());
        EXPECT_EQ(Processor().GetLatency(), c.used);
        EXPECT_EQ(Processor().GetLatencyBound().TakeCut(), c.used < c.reported ? c.reported : -1);
        const DSP::CDelayLines& lines = Processor().GetBypassLines();
        EXPECT_EQ(lines.GetChannelCount(), c.channels);
        EXPECT_EQ(lines.GetMaxDelay(), c.used);
        // The rings are counted as allocated, a power of two of samples each.
        std::int64_t ringBytes = 0;
        for (int channel = 0; channel < lines.GetChannelCount(); ++channel)
        {
            EXPECT_GE(lines.GetRingSize(channel), c.used);
            ringBytes += std::int64_t(lines.GetRingSize(channel)) * std::int64_t(sizeof(float));
        }
        EXPECT_LE(ringBytes, PluginHost::CHostedLatency::kMaxBypassBytes);
        adapter.reset();
    }
}

// A latency that rises while running is held to the size of the delay lines
// until the next Prepare: the bypassed blocks allocate nothing.
TEST_F(VSTAudioProcessorTest, ALatencyRiseWhileRunningAllocatesNothing)
{
    probe.Config().initialDelay = 32;
    Load();
    Prepare(256);
    Processor().SetBypass(true);
    DSP::CDynamicAudioStreams in = Streams(2, 256);
    DSP::CDynamicAudioStreams out = Streams(2, 256, 9.0f);
    const DSP::ProcessContext block = Block(in, out, 256);
    Processor().Process(block);
    adapter->GetCaller().GetEffect()->initialDelay = 100000;
    Samples(in, 0)[0] = 1.0f;
    const std::size_t allocations =
        Orvik::TestSupport::CAllocationCounter::CountDuring([&] { Processor().Process(block); });
    EXPECT_EQ(allocations, 0u);
    for (int k = 0; k < 256; ++k)
        ASSERT_EQ(Samples(out, 0)[k], k == 32 ? 1.0f : 0.0f) << k;
    Prepare(256);
    EXPECT_EQ(Processor().GetLatency(), 100000);
}

// Samples the effect writes that are not finite become 0, on streams it
// writes directly and on strided ones copied back, and are counted.
TEST_F(VSTAudioProcessorTest, SamplesThatAreNotFiniteBecomeZeroAndAreCounted)
{
    Load();
    Prepare(64);
    DSP::CDynamicAudioStreams in = Streams(2, 64, 0.5f);
    Samples(in, 0)[3] = std::numeric_limits<float>::quiet_NaN();
    Samples(in, 1)[5] = std::numeric_limits<float>::infinity();
    DSP::CDynamicAudioStreams out = Streams(2, 64, 9.0f);
    const DSP::ProcessContext block = Block(in, out, 64);
    EXPECT_EQ(Processor().GetZeroedSampleCount(), 0);
    Processor().Process(block);
    EXPECT_EQ(Samples(out, 0)[3], 0.0f);
    EXPECT_EQ(Samples(out, 1)[5], 0.0f);
    EXPECT_EQ(Samples(out, 1)[4], 0.5f);
    EXPECT_EQ(Processor().GetZeroedSampleCount(), 2);
    Processor().Process(block);
    EXPECT_EQ(Processor().GetZeroedSampleCount(), 4) << "the count adds up over the blocks";
}

// An effect that bypasses itself is told on every call; it has no event.
TEST_F(VSTAudioProcessorTest, SelfBypassingEffectsAreToldEveryTime)
{
    probe.Config().canBypass = true;
    Load();
    EXPECT_EQ(Processor().GetBypassChangedEvent(), nullptr);
    Processor().SetBypass(true);
    Processor().SetBypass(true);
    EXPECT_EQ(probe.state->Count(effSetBypass), 2);
}

// At most 2048 events reach the effect; MIDI it sends between blocks reaches
// the next block's target, MIDI it sends in a block that block's target.
TEST_F(VSTAudioProcessorTest, MIDIIsBoundedAndRoutedToTheBlocksTarget)
{
    probe.Config().midiOutInBlock = 2;
    probe.Config().midiOutOnIdle = 3;
    Load();
    Prepare(64);
    MIDI::CBufferMIDITarget midiIn(3000);
    for (int i = 0; i < 3000; ++i)
        midiIn.SendEvent(MIDI::CMIDIEvent());
    adapter->GetCaller().Dispatch(effEditIdle);
    MIDI::CBufferMIDITarget midiOut(16);
    DSP::CDynamicAudioStreams in = Streams(2, 64);
    DSP::CDynamicAudioStreams out = Streams(2, 64);
    DSP::ProcessContext block;
    block.inputs = &in;
    block.outputs = &out;
    block.samples = 64;
    block.midiInput = &midiIn.GetEvents();
    block.midiOutput = &midiOut;
    Processor().Process(block);
    EXPECT_EQ(probe.state->lastEventsCount, 2048);
    EXPECT_EQ(midiOut.GetCount(), 5) << "3 kept from between blocks, 2 sent in the block";
}

// Arrangements by channel count; a refused arrangement keeps the main
// configuration.
TEST_F(VSTAudioProcessorTest, SpeakerArrangementsFollowTheChannelCounts)
{
    struct Case
    {
        int channels;
        std::int32_t type;
    };
    for (const Case& c : {Case{1, kSpeakerArrMono}, Case{2, kSpeakerArrStereo},
                          Case{6, kSpeakerArrUserDefined}, Case{10, kSpeakerArrUserDefined}})
    {
        CProbeModule local("probe_effect");
        local.Config().numInputs = c.channels;
        local.Config().numOutputs = c.channels;
        std::unique_ptr<CVSTPluginAdapter> loaded = LoadVSTPlugin(local.path.c_str(), 0);
        ASSERT_NE(loaded, nullptr);
        loaded->GetProcessor().Prepare(48000.0, {});
        EXPECT_EQ(local.state->inputArrangement[0], c.type) << c.channels;
        EXPECT_EQ(local.state->outputArrangement[1], c.channels);
    }
    // The probes share one module, so one configuration.
    probe.Config() = Probes::ProbeConfig();
    probe.Config().speakerAnswer = 0;
    Load();
    DSP::ProcessingSetup setup;
    setup.inputChannels = 1;
    Processor().Prepare(48000.0, setup);
    EXPECT_EQ(probe.state->inputArrangement[0], kSpeakerArrMono);
    EXPECT_EQ(Processor().GetCurrentIOConfiguration().GetInputs().GetCount(), 2);
}

// Time information: tempo 0 reads 100 without its bit, a signature 0/0 reads
// 4/4 without its bit; the changed bit marks the first playing block only.
TEST_F(VSTAudioProcessorTest, TimeInformationFillsDefaultsAndMarksTransportChanges)
{
    probe.Config().askTimeInBlock = true;
    Load();
    Prepare(64);
    CTransport transport;
    DSP::CDynamicAudioStreams in = Streams(2, 64);
    DSP::CDynamicAudioStreams out = Streams(2, 64);
    DSP::ProcessContext block;
    block.inputs = &in;
    block.outputs = &out;
    block.samples = 64;
    block.transport = &transport;
    auto run = [&]
    {
        Processor().Process(block);
        VstTimeInfo info;
        std::memcpy(&info, probe.state->lastTimeInfo, sizeof info);
        return info;
    };
    run();
    transport.playing = true;
    VstTimeInfo first = run();
    EXPECT_EQ(first.tempo, 100.0);
    EXPECT_EQ(first.flags & kVstTempoValid, 0);
    EXPECT_EQ(first.timeSigNumerator, 4);
    EXPECT_EQ(first.timeSigDenominator, 4);
    EXPECT_EQ(first.flags & kVstTimeSigValid, 0);
    EXPECT_NE(first.flags & kVstTransportPlaying, 0);
    EXPECT_NE(first.flags & kVstNanosValid, 0);
    EXPECT_NE(first.flags & kVstTransportChanged, 0);
    EXPECT_EQ(first.sampleRate, 48000.0);
    EXPECT_EQ(first.smpteFrameRate, kVstSmpte25fps);
    EXPECT_EQ(first.smpteOffset, 120);
    VstTimeInfo second = run();
    EXPECT_EQ(second.flags & kVstTransportChanged, 0);
}

// The steady state allocates nothing, with MIDI both ways and time information.
TEST_F(VSTAudioProcessorTest, SteadyStateDoesNotAllocate)
{
    probe.Config().askTimeInBlock = true;
    probe.Config().midiOutInBlock = 2;
    probe.Config().initialDelay = 32;
    Load();
    Prepare(512);
    CTransport transport;
    MIDI::CBufferMIDITarget midiIn(16);
    midiIn.SendEvent(MIDI::CMIDIEvent());
    MIDI::CBufferMIDITarget midiOut(64);
    DSP::CDynamicAudioStreams in = Streams(1, 512, 0.5f);
    DSP::CDynamicAudioStreams out = Streams(2, 512);
    DSP::ProcessContext block;
    block.inputs = &in;
    block.outputs = &out;
    block.samples = 512;
    block.transport = &transport;
    block.midiInput = &midiIn.GetEvents();
    block.midiOutput = &midiOut;
    Processor().Process(block);
    midiOut.Clear();
    std::size_t allocations = Orvik::TestSupport::CAllocationCounter::CountDuring(
        [&]
        {
            for (int i = 0; i < 8; ++i)
            {
                Processor().Process(block);
                midiOut.Clear();
                Processor().SetBypass(i % 2 == 0);
            }
        });
    EXPECT_EQ(allocations, 0u);
}

// A throwing processReplacing silences the block; the effect is called for
// nothing but effClose afterwards.
TEST_F(VSTAudioProcessorTest, AThrowingProcessSilencesTheBlockAndEndsTheCalls)
{
    probe.Config().processThrows = true;
    Load();
    Prepare(64);
    DSP::CDynamicAudioStreams in = Streams(2, 64, 0.5f);
    DSP::CDynamicAudioStreams out = Streams(2, 64, 9.0f);
    DSP::ProcessContext block;
    block.inputs = &in;
    block.outputs = &out;
    block.samples = 64;
    std::size_t mark = probe.Mark();
    Processor().Process(block);
    EXPECT_TRUE(adapter->HasFailed());
    for (int k = 0; k < 2; ++k)
        EXPECT_TRUE(out.GetAt(k)->IsSilent() || Samples(out, k)[0] == 0.0f);
    Processor().Process(block);
    adapter.reset();
    EXPECT_EQ(probe.CallsSince(mark), (std::vector<std::int32_t>{Probes::kCallProcess, effClose}));
}

// Counts that a running effect moves out of bounds silence the block
// without calling it.
TEST_F(VSTAudioProcessorTest, CountsMovedOutOfBoundsSilenceTheBlock)
{
    probe.Config().changeCountsAfter = 1;
    probe.Config().changedNumOutputs = kMaxVSTChannels + 1;
    Load();
    Prepare(64);
    DSP::CDynamicAudioStreams in = Streams(2, 64, 0.5f);
    DSP::CDynamicAudioStreams out = Streams(2, 64, 9.0f);
    DSP::ProcessContext block;
    block.inputs = &in;
    block.outputs = &out;
    block.samples = 64;
    Processor().Process(block);
    std::fill_n(Samples(out, 0), 64, 9.0f);
    std::size_t mark = probe.Mark();
    Processor().Process(block);
    EXPECT_TRUE(ProcessSizes(mark).empty());
    EXPECT_TRUE(out.GetAt(0)->IsSilent());
}

// An effect that adds channels while running (2 then 128 each way, with the
// latency of 10 s at 48 kHz) gets them without an allocation: the new inputs
// read silence and the new outputs go nowhere, so the host's streams beyond
// the prepared channels stay silent, until Prepare on the owner's side takes
// the counts up with one log line.
TEST_F(VSTAudioProcessorTest, ChannelsAddedAfterPrepareAllocateNothingAndStaySilentUntilPrepared)
{
    probe.Config().initialDelay = 480000;
    probe.Config().changeCountsAfter = 3;
    probe.Config().changedNumInputs = kMaxVSTChannels;
    probe.Config().changedNumOutputs = kMaxVSTChannels;
    Load();
    CChannelsLog log;
    adapter->SetMessageLog(&log);
    Prepare(64);
    DSP::CDynamicAudioStreams in = Streams(kMaxVSTChannels, 64, 0.5f);
    DSP::CDynamicAudioStreams out = Streams(kMaxVSTChannels, 64, 9.0f);
    const DSP::ProcessContext block = Block(in, out, 64);
    for (int k = 0; k < 3; ++k)
        Processor().Process(block);
    ASSERT_EQ(adapter->GetCaller().GetEffect()->numOutputs, kMaxVSTChannels);
    for (int k = 0; k < kMaxVSTChannels; ++k)
        std::fill_n(Samples(out, k), 64, 9.0f);
    std::size_t mark = probe.Mark();
    const std::size_t allocations =
        Orvik::TestSupport::CAllocationCounter::CountDuring([&] { Processor().Process(block); });
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(ProcessSizes(mark), (std::vector<std::intptr_t>{64}));
    EXPECT_EQ(Samples(out, 1)[63], 0.5f);
    for (int k = 2; k < kMaxVSTChannels; ++k)
        ASSERT_TRUE(out.GetAt(k)->IsSilent() || Samples(out, k)[0] == 0.0f) << k;
    EXPECT_EQ(Processor().GetPreparedOutputs(), 2);
    EXPECT_TRUE(log.lines.empty());

    Prepare(64);
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "The plug-in \"Probe\" changed its channels from 2 inputs and 2 outputs to 128 "
                             "and 128; they are prepared now."}));
    EXPECT_EQ(Processor().GetPreparedInputs(), kMaxVSTChannels);
    EXPECT_EQ(Processor().GetBypassLines().GetChannelCount(), kMaxVSTChannels);
    Processor().Process(block);
    for (int k = 0; k < kMaxVSTChannels; ++k)
        ASSERT_EQ(Samples(out, k)[63], 0.5f) << k;
}

// MIDI the effect sends from another thread while blocks run (and while
// bypassed blocks pass their own MIDI on) reaches the targets whole; process
// calls stay on the processing thread.
TEST_F(VSTAudioProcessorTest, MIDIFromAnotherThreadMeetsTheBlocksSafely)
{
    probe.Config().midiOutOnIdle = 1;
    Load();
    Prepare(64);
    constexpr int kBlocks = 300;
    MIDI::CBufferMIDITarget midiIn(1);
    midiIn.SendEvent(MIDI::CMIDIEvent());
    MIDI::CBufferMIDITarget midiOut(4096);
    DSP::CDynamicAudioStreams in = Streams(2, 64);
    DSP::CDynamicAudioStreams out = Streams(2, 64);
    DSP::ProcessContext block;
    block.inputs = &in;
    block.outputs = &out;
    block.samples = 64;
    block.midiInput = &midiIn.GetEvents();
    block.midiOutput = &midiOut;
    std::thread gui(
        [&]
        {
            for (int i = 0; i < kBlocks; ++i)
                adapter->GetCaller().Dispatch(effEditIdle);
        });
    int bypassed = 0;
    for (int i = 0; i < kBlocks; ++i)
    {
        Processor().SetBypass(i % 3 == 0);
        bypassed += Processor().IsBypassed();
        Processor().Process(block);
    }
    gui.join();
    Processor().SetBypass(false);
    block.midiInput = nullptr;
    Processor().Process(block);
    EXPECT_EQ(midiOut.GetCount(), kBlocks + bypassed);
    for (const Probes::ProbeCall& call : probe.state->calls)
    {
        if (call.opcode == Probes::kCallProcess)
        {
            ASSERT_EQ(call.thread, std::this_thread::get_id());
        }
    }
}

// A thread of the effect's own flips its input count between 2 and 1000 while
// blocks run: each block reads the counts once, so it either runs the effect
// on the channels it checked or is silent, and never points past its arrays.
TEST_F(VSTAudioProcessorTest, CountsFlippedWhileBlocksRunAreReadOncePerBlock)
{
    probe.Config().flipInputsTo = 1000;
    probe.Config().logProcess = false;
    Load();
    Prepare(64);
    DSP::CDynamicAudioStreams in = Streams(2, 64, 0.5f);
    DSP::CDynamicAudioStreams out = Streams(2, 64);
    const DSP::ProcessContext block = Block(in, out, 64);
    const int flipsBefore = probe.state->inputFlips.load();
    for (int k = 0; k < 200000; ++k)
    {
        std::fill_n(Samples(out, 0), 64, 9.0f);
        Processor().Process(block);
        ASSERT_TRUE(out.GetAt(0)->IsSilent() || Samples(out, 0)[63] == 0.5f) << k;
    }
    EXPECT_GT(probe.state->inputFlips.load(), flipsBefore);
}

// A thread of the effect's own flips its initialDelay between 0 and 48 while
// blocks run, bypassed and not: every read of it is one atomic load, so the
// latency is always one of the two.
TEST_F(VSTAudioProcessorTest, ALatencyWrittenWhileBlocksRunIsReadAtomically)
{
    probe.Config().flipDelayTo = 48;
    probe.Config().logProcess = false;
    Load();
    Prepare(64);
    DSP::CDynamicAudioStreams in = Streams(2, 64, 0.5f);
    DSP::CDynamicAudioStreams out = Streams(2, 64);
    const DSP::ProcessContext block = Block(in, out, 64);
    const int flipsBefore = probe.state->inputFlips.load();
    for (int k = 0; k < 20000; ++k)
    {
        Processor().SetBypass(k % 2 == 1);
        Processor().Process(block);
        const int latency = Processor().GetLatency();
        ASSERT_TRUE(latency == 0 || latency == 48) << latency;
    }
    EXPECT_GT(probe.state->inputFlips.load(), flipsBefore);
}

// Prepared for 8 channels at 768 kHz with the largest latency (rings of 32 MiB
// each), then for 128 and 8 again: the rings as allocated stay within the
// bypass bound after every Prepare.
TEST_F(VSTAudioProcessorTest, BypassLinesStayWithinTheBoundAcrossPrepares)
{
    probe.Config().numInputs = 8;
    probe.Config().numOutputs = 8;
    probe.Config().initialDelay = INT_MAX;
    Load();
    AEffect& effect = *adapter->GetCaller().GetEffect();
    for (int channels : {8, 128, 8})
    {
        SCOPED_TRACE(testing::Message() << channels << " channels");
        effect.numInputs = channels;
        effect.numOutputs = channels;
        Prepare(64, 768000.0);
        const DSP::CDelayLines& lines = Processor().GetBypassLines();
        ASSERT_EQ(lines.GetChannelCount(), channels);
        std::int64_t ringBytes = 0;
        for (int channel = 0; channel < channels; ++channel)
            ringBytes += std::int64_t(lines.GetRingSize(channel)) * std::int64_t(sizeof(float));
        EXPECT_LE(ringBytes, PluginHost::CHostedLatency::kMaxBypassBytes);
        EXPECT_EQ(lines.GetMaxDelay(), Processor().GetLatency());
    }
}

// 128 channels at 48 kHz with the largest latency (rings of 2 MiB each), a
// plug-in that touches no new memory, and the first 4096 blocks of 128
// samples, which write every page of the rings: the audio thread takes no
// page fault, the rings' pages having been written when they were prepared.
TEST_F(VSTAudioProcessorTest, TheAudioThreadTakesNoPageFaultInTheBypassRings)
{
    if (Orvik::TestSupport::kUnderThreadSanitizer)
        GTEST_SKIP() << "ThreadSanitizer maps its own shadow of the rings where they are first used";
    probe.Config().numInputs = kMaxVSTChannels;
    probe.Config().numOutputs = kMaxVSTChannels;
    probe.Config().initialDelay = INT_MAX;
    probe.Config().logProcess = false;
    Load();
    Prepare(128);
    ASSERT_EQ(Processor().GetBypassLines().GetRingSize(0), 1 << 19);
    DSP::CDynamicAudioStreams in = Streams(kMaxVSTChannels, 128, 0.5f);
    DSP::CDynamicAudioStreams out = Streams(kMaxVSTChannels, 128);
    const DSP::ProcessContext block = Block(in, out, 128);
    long faults = 0;
    int blocksWithFaults = 0;
    std::thread audio(
        [&]
        {
            for (int k = 0; k < 4096; ++k)
            {
                rusage before{};
                rusage after{};
                getrusage(RUSAGE_THREAD, &before);
                Processor().Process(block);
                getrusage(RUSAGE_THREAD, &after);
                faults += after.ru_minflt - before.ru_minflt;
                blocksWithFaults += after.ru_minflt != before.ru_minflt;
            }
        });
    audio.join();
    EXPECT_EQ(faults, 0) << "in " << blocksWithFaults << " blocks";
    EXPECT_EQ(Samples(out, kMaxVSTChannels - 1)[127], 0.5f);
}
