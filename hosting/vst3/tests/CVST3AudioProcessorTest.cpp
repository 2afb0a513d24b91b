/*
 * Runs the VST 3 audio processor against a probe plug-in whose record holds both the settings a
 * test chooses and the calls, events and parameter points the plug-in received. A typical test
 * fills in the settings, loads the adapter, prepares the processor and hands it blocks, then
 * compares the output samples and the record. Outputs are often filled with 9.0 beforehand, so
 * that a sample nobody wrote stands out. The speaker arrangement and MIDI conversion tests need no
 * plug-in and compare tables of inputs and results.
 */
#include "dsp/CBufferMIDITarget.h"
#include "dsp/CDynamicAudioStreams.h"
#include "dsp/CMIDIEvent.h"
#include "foundation/core/ICommand.h"
#include "foundation/core/TSingletonInstance.h"
#include "hosting/tests/AudioStreams.h"
#include "hosting/vst3/CVST3PluginAdapter.h"
#include "hosting/vst3/VST3MIDIConversion.h"
#include "hosting/vst3/VST3PluginLoader.h"
#include "hosting/vst3/VST3SpeakerArrangement.h"
#include "hosting/vst3/tests/CVST3Probe.h"
#include "system/CCriticalSection.h"
#include "system/CMessageLoopThread.h"
#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <future>
#include <limits>
#include <thread>
#include <tuple>

using namespace Orvik::Audio;
using Orvik::Audio::PluginHost::Testing::Block;
using Orvik::Audio::PluginHost::Testing::Samples;
using Orvik::Audio::PluginHost::Testing::Streams;
using namespace Orvik::Audio::VST3Host;
using namespace Orvik::Audio::VST3Host::Testing;
using namespace OrvikExt::VST3;
using Probes::ProbeConfig;

namespace
{
// Builds a three-byte message unless told otherwise. Shorter ones pass their size, as program
// changes do with 2, and the unused bytes are still set. The time is counted in samples from the
// start of the block.
MIDI::CMIDIEvent Message(unsigned char status, unsigned char a, unsigned char b, double time = 0.0,
                         int size = 3)
{
    MIDI::CMIDIEvent message;
    message.data[0] = status;
    message.data[1] = a;
    message.data[2] = b;
    message.size = size;
    message.time = time;
    return message;
}
} // namespace

class VST3AudioProcessorTest : public ::testing::Test
{
protected:
    // The record is not owned by the fixture and stays readable after the adapter is gone, which
    // lets tests check the calls made during a release.
    void SetUp() override { state = &ResetProbe(); }
    // Assigning to the member would release a previous adapter only after the new one is loaded.
    // Tests that load twice therefore reset the adapter first, so that two instances never share
    // the record.
    void Load()
    {
        adapter = LoadVST3Plugin(ProbeBundle().c_str(), ProbeClass());
        ASSERT_NE(adapter, nullptr);
    }
    CVST3AudioProcessor& Processor() { return adapter->GetProcessor(); }
    // A maximum block size of 0 sets no limit, and the processor then splits long blocks itself.
    // The rate is fixed at 48000, on which the expected latency bound of 480000 samples rests.
    void Prepare(int maxBlockSize, int inputs = -1, int outputs = -1)
    {
        DSP::ProcessingSetup setup;
        setup.maxBlockSize = maxBlockSize;
        setup.inputChannels = inputs;
        setup.outputChannels = outputs;
        Processor().Prepare(48000.0, setup);
    }
    // Collects the sample count of each process call logged from the mark on. An empty result
    // means the plug-in was not called, while a single 0 means a call that carried parameters but
    // no audio. The lock is held because the probe can be called from another thread.
    std::vector<double> ProcessSizes(std::size_t mark)
    {
        std::vector<double> sizes;
        std::lock_guard<std::mutex> guard(state->lock);
        for (std::size_t k = mark; k < state->calls.size(); ++k)
        {
            if (state->calls[k].name == "process")
                sizes.push_back(state->calls[k].value);
        }
        return sizes;
    }
    // The current length of the log, used as the index where a later look begins. It loses its
    // meaning once the record is reset.
    std::size_t Mark() { return state->Names().size(); }

    Probes::ProbeState* state = nullptr;
    std::unique_ptr<CVST3PluginAdapter> adapter;
};

TEST(VST3SpeakerArrangementTest, DefaultArrangementsByChannelCount)
{
    // Each set bit stands for one speaker: 0x107 has four bits set and serves 4 channels. Counts
    // without an arrangement, here 0, 32 and -1, give 0.
    const std::pair<int, SpeakerArrangement> table[] = {
        {0, 0},        {1, 0x80000},     {2, 0x3},         {3, 0x7},      {4, 0x107},
        {5, 0x37},     {6, 0x3F},        {7, 0x13F},       {8, 0xFF},     {9, 0x2D037},
        {10, 0x2D03F}, {11, 0x2D83F},    {12, 0x2F83F},    {13, 0x2FE37}, {14, 0x2FE3F},
        {15, 0x7FFF},  {24, 0x7307FFFF}, {31, 0x7FFFFFFF}, {32, 0},       {-1, 0},
    };
    for (auto [channels, arrangement] : table)
    {
        EXPECT_EQ(DefaultSpeakerArrangement(channels), arrangement) << channels;
        // 32 and -1 are left out because their arrangement is 0, whose speaker count could not
        // equal them.
        if (channels > 0 && channels < 32)
        {
            EXPECT_EQ(CountSpeakers(arrangement), channels) << channels;
        }
    }
}

// Framework MIDI into VST 3 events or controller values.
TEST(VST3MIDIConversionTest, InputMessagesConvert)
{
    using Kind = CVST3InputEvent::Kind;
    // Which columns matter depends on the kind: events use the type, controllers and program
    // changes use the controller, and a row of kNone is checked for its kind alone.
    struct Row
    {
        MIDI::CMIDIEvent message;
        Kind kind;
        int type;
        int channel;
        int controller;
        double value;
    };
    // A note-on with velocity 0 is expected as a note-off. Pitch bend joins two 7-bit halves, low
    // one first: 0 and 64 give 64 * 128 + 0 = 8192 out of 16383. A program change keeps its plain
    // number 9 instead of a value from 0 to 1, and a pitch bend cut to two bytes converts to
    // nothing.
    const Row table[] = {
        {Message(0x91, 60, 127), Kind::kEvent, Event::kNoteOnEvent, 1, 0, 1.0},
        {Message(0x92, 60, 0), Kind::kEvent, Event::kNoteOffEvent, 2, 0, 0.0},
        {Message(0x83, 60, 64), Kind::kEvent, Event::kNoteOffEvent, 3, 0, 64 / 127.0},
        {Message(0xA0, 61, 127), Kind::kEvent, Event::kPolyPressureEvent, 0, 0, 1.0},
        {Message(0xB5, 7, 127), Kind::kController, 0, 5, 7, 1.0},
        {Message(0xC0, 9, 0, 0, 2), Kind::kProgramChange, 0, 0, kCtrlProgramChange, 9.0},
        {Message(0xE0, 0, 64), Kind::kController, 0, 0, kPitchBend, 8192 / 16383.0},
        {Message(0xE0, 127, 127), Kind::kController, 0, 0, kPitchBend, 1.0},
        {Message(0xE0, 0, 0, 0, 2), Kind::kNone, 0, 0, 0, 0.0},
        {Message(0xD4, 127, 0, 0, 2), Kind::kController, 0, 4, kAfterTouch, 1.0},
        {Message(0xF8, 0, 0, 0, 1), Kind::kNone, 0, 0, 0, 0.0},
    };
    for (const Row& row : table)
    {
        CVST3InputEvent converted = ConvertMIDIToVST3(row.message);
        SCOPED_TRACE(int(row.message.data[0]));
        EXPECT_EQ(converted.kind, row.kind);
        if (row.kind == Kind::kNone)
            continue;
        EXPECT_EQ(converted.channel, row.channel);
        if (row.kind == Kind::kEvent)
        {
            EXPECT_EQ(converted.event.type, row.type);
            double value = row.type == Event::kNoteOnEvent    ? converted.event.noteOn.velocity
                           : row.type == Event::kNoteOffEvent ? converted.event.noteOff.velocity
                                                              : converted.event.polyPressure.pressure;
            // The tolerance is wider than for controllers because events hold their values as
            // float, and 64 / 127 is not exact there.
            EXPECT_NEAR(value, row.value, 1e-6);
            // Read through noteOn for all three event types, which works because each of their
            // structures begins with channel and pitch.
            EXPECT_EQ(converted.event.noteOn.pitch, row.message.data[1]);
        }
        else
        {
            EXPECT_EQ(converted.controller, row.controller);
            EXPECT_NEAR(converted.value, row.value, 1e-9);
        }
    }
}

// VST 3 output events into framework MIDI; data bytes are clamped.
TEST(VST3MIDIConversionTest, OutputEventsConvert)
{
    // The value bytes are signed, so a negative value such as -3 reaches the conversion as it is
    // and can test the lower clamp.
    auto legacy = [](int number, int channel, int value, int value2)
    {
        Event event{};
        event.type = Event::kLegacyMIDICCOutEvent;
        event.midiCCOut = {uint8(number), int8(channel), int8(value), int8(value2)};
        return event;
    };
    Event noteOn{};
    noteOn.type = Event::kNoteOnEvent;
    noteOn.sampleOffset = 12;
    noteOn.noteOn = {3, 60, 0.0f, 0.5f, 0, -1};
    Event noteOff{};
    noteOff.type = Event::kNoteOffEvent;
    noteOff.noteOff = {20, 61, 2.0f, -1, 0.0f};
    Event pressure{};
    pressure.type = Event::kPolyPressureEvent;
    pressure.polyPressure = {0, 62, 1.0f, -1};
    Event data{};
    data.type = Event::kDataEvent;
    // Velocity 0.5 gives 0.5 * 127 = 63.5, rounded to 64, and 2.0 is clamped to 127. Channel 20
    // becomes channel 0 and is not wrapped to 4. After-touch and program change come out with two
    // bytes. Quarter frames and data events are refused.
    const std::tuple<Event, bool, std::vector<int>> table[] = {
        {noteOn, true, {0x93, 60, 64}},
        {noteOff, true, {0x80, 61, 127}},
        {pressure, true, {0xA0, 62, 127}},
        {legacy(kAfterTouch, 1, 100, 0), true, {0xD1, 100}},
        {legacy(kPitchBend, 2, 1, 64), true, {0xE2, 1, 64}},
        {legacy(kCtrlProgramChange, 0, 5, 0), true, {0xC0, 5}},
        {legacy(kCtrlPolyPressure, 0, 60, 90), true, {0xA0, 60, 90}},
        {legacy(7, 15, -3, 0), true, {0xBF, 7, 0}},
        {legacy(kCtrlQuarterFrame, 0, 1, 0), false, {}},
        {data, false, {}},
    };
    for (const auto& [event, converts, bytes] : table)
    {
        MIDI::CMIDIEvent message;
        ASSERT_EQ(ConvertVST3ToMIDI(event, message), converts);
        if (!converts)
            continue;
        ASSERT_EQ(message.size, int(bytes.size()));
        for (std::size_t k = 0; k < bytes.size(); ++k)
            EXPECT_EQ(message.data[k], bytes[k]) << k;
        // The sample offset becomes the message's time unchanged: 12 for the note-on, 0 for the
        // other rows.
        EXPECT_EQ(message.time, event.sampleOffset);
    }
}

// One stereo bus each way, accepting 1 to 2 channels: the alternatives
// are listed once each.
TEST_F(VST3AudioProcessorTest, BusesGiveTheMainConfigurationAndAlternativesWithoutDuplicates)
{
    state->config.maxChannels = 8;
    Load();
    const DSP::IProcessInfo& info = Processor().GetProcessInfo();
    EXPECT_EQ(info.GetInputs().GetCount(), 2);
    EXPECT_EQ(info.GetOutputs().GetCount(), 2);
    const auto& alternatives = info.GetIOConfigurations();
    // Up to 8 channels on either side make 8 * 8 = 64 pairs of input and output counts.
    EXPECT_EQ(alternatives.GetCount(), 64);
    for (int a = 0; a < alternatives.GetCount(); ++a)
    {
        // Starting at a + 1 compares each pair once and no entry with itself. Two entries may
        // share their input count or their output count, but not both.
        for (int b = a + 1; b < alternatives.GetCount(); ++b)
        {
            const DSP::IIOConfiguration& x = *alternatives.GetAt(a);
            const DSP::IIOConfiguration& y = *alternatives.GetAt(b);
            EXPECT_FALSE(x.GetInputs().GetCount() == y.GetInputs().GetCount() &&
                         x.GetOutputs().GetCount() == y.GetOutputs().GetCount())
                << a << " " << b;
        }
    }
}

// The side chain must not show up in the buses in use, where only the main input is listed, yet at
// least one alternative has to offer both inputs.
TEST_F(VST3AudioProcessorTest, SideChainBusesAreAlternativesOnly)
{
    state->config.sideChainInput = true;
    Load();
    const DSP::IProcessInfo& info = Processor().GetProcessInfo();
    EXPECT_EQ(info.GetInputBuses().GetCount(), 1);
    bool bothInputs = false;
    for (int k = 0; k < info.GetIOConfigurations().GetCount(); ++k)
        bothInputs = bothInputs || info.GetIOConfigurations().GetAt(k)->GetInputBuses().GetCount() == 2;
    EXPECT_TRUE(bothInputs);
}

// A mono host input feeds both channels of a stereo bus; a stereo output
// into one host output writes that one only; host outputs beyond a mono
// plug-in output get a copy of output 0.
TEST_F(VST3AudioProcessorTest, HostChannelsMeetBusChannels)
{
    Load();
    Prepare(256);
    DSP::CDynamicAudioStreams in = Streams(1, 256, 0.5f);
    DSP::CDynamicAudioStreams out = Streams(2, 256, 9.0f);
    DSP::ProcessContext block;
    block.inputs = &in;
    block.outputs = &out;
    block.samples = 256;
    Processor().Process(block);
    EXPECT_EQ(Samples(out, 0)[10], 0.5f);
    EXPECT_EQ(Samples(out, 1)[10], 0.5f);

    // The first adapter goes before the record is reset, so its release leaves nothing in the log,
    // and the mono settings are in place before the second load.
    adapter.reset();
    state->Reset();
    state->config.channels = 1;
    state->config.maxChannels = 1;
    Load();
    Prepare(256);
    in = Streams(1, 256, 0.25f);
    DSP::CDynamicAudioStreams three = Streams(3, 256, 9.0f);
    block.inputs = &in;
    block.outputs = &three;
    Processor().Process(block);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(Samples(three, k)[100], 0.25f) << k;
}

// With no maximum block size a long block goes in calls of 1024 samples,
// and an event at sample 1500 reaches the second call at offset 476.
TEST_F(VST3AudioProcessorTest, LongBlocksAreSplitAndEventsFollowTheirSubBlock)
{
    Load();
    Prepare(0);
    DSP::CDynamicAudioStreams in = Streams(2, 3000, 0.5f);
    DSP::CDynamicAudioStreams out = Streams(2, 3000, 9.0f);
    MIDI::CBufferMIDITarget midiIn(4);
    midiIn.SendEvent(Message(0x90, 60, 100, 1500));
    // Selection comes after the last SendEvent and before GetEvents is handed to the block; -1
    // lets the event at 1500 through.
    midiIn.SelectEventsBefore(-1);
    DSP::ProcessContext block;
    block.inputs = &in;
    block.outputs = &out;
    block.samples = 3000;
    block.midiInput = &midiIn.GetEvents();
    std::size_t mark = Mark();
    Processor().Process(block);
    EXPECT_EQ(ProcessSizes(mark), (std::vector<double>{1024, 1024, 952}));
    ASSERT_EQ(state->events.size(), 1u);
    // Calls are counted from 0, so 1 is the second sub-block. It starts at sample 1024, and 1500 -
    // 1024 = 476.
    EXPECT_EQ(state->events[0].call, 1);
    EXPECT_EQ(state->events[0].offset, 476);
    // The very last sample comes from the third call, which shows that the audio positions advance
    // along with the sub-blocks.
    EXPECT_EQ(Samples(out, 1)[2999], 0.5f);
}

// Mapped controllers become parameter changes at their offsets; a program
// change reaches the program-change parameter, but one without steps gets
// no point.
TEST_F(VST3AudioProcessorTest, ControllersAndProgramChangesBecomeParameterChanges)
{
    for (bool stepsZero : {false, true})
    {
        // Both rounds share one record, so settings and points of the first have to be cleared
        // before the second loads.
        state->Reset();
        state->config.midiMapping = true;
        state->config.programs = 5;
        state->config.programChangeStepsZero = stepsZero;
        Load();
        Prepare(512);
        DSP::CDynamicAudioStreams in = Streams(2, 512);
        DSP::CDynamicAudioStreams out = Streams(2, 512);
        MIDI::CBufferMIDITarget midiIn(8);
        midiIn.SendEvent(Message(0xB0, 7, 127, 10));
        midiIn.SendEvent(Message(0xE0, 0, 64, 20));
        // Controller 8 has no mapping in the probe. It is expected to vanish, leaving neither a
        // point nor an event.
        midiIn.SendEvent(Message(0xB0, 8, 127, 30));
        midiIn.SendEvent(Message(0xC0, 2, 0, 40, 2));
        midiIn.SelectEventsBefore(-1);
        DSP::ProcessContext block;
        block.inputs = &in;
        block.outputs = &out;
        block.samples = 512;
        block.midiInput = &midiIn.GetEvents();
        Processor().Process(block);
        std::vector<std::tuple<std::uint32_t, int, double>> points;
        for (const Probes::ProbeReceived& point : state->points)
            points.emplace_back(point.id, point.offset, point.value);
        std::vector<std::tuple<std::uint32_t, int, double>> expected = {
            {Probes::kMappedID, 10, 1.0}, {Probes::kMappedID + 1, 20, 8192 / 16383.0}};
        // Program 2 of 5 is scaled by the number of steps: 2 / (5 - 1) = 0.5. With zero steps
        // there is nothing to divide by, and the point must be missing.
        if (!stepsZero)
            expected.emplace_back(Probes::kProgramID, 40, 0.5);
        EXPECT_EQ(points, expected) << stepsZero;
        // Names the broken rule directly if a division by zero steps ever lets an infinite or
        // undefined value through.
        for (const auto& point : points)
        {
            EXPECT_TRUE(std::isfinite(std::get<2>(point)));
            EXPECT_GE(std::get<2>(point), 0.0);
            EXPECT_LE(std::get<2>(point), 1.0);
        }
        EXPECT_TRUE(state->events.empty());
        adapter.reset();
    }
}

// Output events reach the block's target at their place in the block, also
// from a later sub-block.
TEST_F(VST3AudioProcessorTest, OutputEventsReachTheBlocksTargetAtTheirTime)
{
    Load();
    Prepare(0);
    // Counted from 0, call 1 is the second one. The block of 2048 is split into two calls of 1024,
    // so offset 100 in that call lies at 1024 + 100 = 1124 in the block.
    state->sendNoteOnAt = 100;
    state->sendNoteOnInCall = 1;
    DSP::CDynamicAudioStreams in = Streams(2, 2048);
    DSP::CDynamicAudioStreams out = Streams(2, 2048);
    MIDI::CBufferMIDITarget midiOut(4);
    DSP::ProcessContext block;
    block.inputs = &in;
    block.outputs = &out;
    block.samples = 2048;
    block.midiOutput = &midiOut;
    Processor().Process(block);
    ASSERT_EQ(midiOut.GetCount(), 1);
    midiOut.SelectEventsBefore(-1);
    EXPECT_EQ(midiOut.GetEvents().GetAt(0)->GetData()[0], 0x92);
    EXPECT_EQ(midiOut.GetEvents().GetAt(0)->GetTime(), 1124.0);
}

// A plug-in with a bypass parameter is bypassed through it and never
// through the delay line.
TEST_F(VST3AudioProcessorTest, BypassParameterCarriesTheBypass)
{
    state->config.bypassParameter = true;
    Load();
    Prepare(256);
    CVST3AudioProcessor& processor = Processor();
    int bypass = processor.GetBypassParameterIndex();
    ASSERT_GE(bypass, 0);
    // The parameter shows the new value at once, before any block has carried it to the plug-in.
    processor.SetBypass(true);
    EXPECT_EQ(processor.GetParameterValue(bypass), 1.0);
    DSP::CDynamicAudioStreams in = Streams(2, 256, 0.5f);
    DSP::CDynamicAudioStreams out = Streams(2, 256, 9.0f);
    DSP::ProcessContext block;
    block.inputs = &in;
    block.outputs = &out;
    block.samples = 256;
    std::size_t mark = Mark();
    processor.Process(block);
    // One call means the plug-in still processes the block while bypassed; the delay line would
    // have left this empty.
    EXPECT_EQ(ProcessSizes(mark).size(), 1u);
    ASSERT_FALSE(state->points.empty());
    EXPECT_EQ(state->points.back().id, Probes::kBypassID);
    EXPECT_EQ(state->points.back().value, 1.0);

    // The plug-in's own edit of the parameter moves the bypass state.
    processor.SetParameterValue(bypass, 0.0);
    EXPECT_FALSE(processor.IsBypassed());
}

// Without one, bypass runs through a delay line of the plug-in's latency
// and only parameter changes reach it.
TEST_F(VST3AudioProcessorTest, BypassWithoutParameterDelaysTheInput)
{
    state->config.latency = 100;
    Load();
    Prepare(256);
    CVST3AudioProcessor& processor = Processor();
    processor.SetBypass(true);
    DSP::CDynamicAudioStreams in = Streams(2, 256);
    Samples(in, 0)[0] = 1.0f;
    DSP::CDynamicAudioStreams out = Streams(2, 256, 9.0f);
    MIDI::CBufferMIDITarget midiIn(4);
    midiIn.SendEvent(Message(0x90, 60, 100, 10));
    midiIn.SelectEventsBefore(-1);
    MIDI::CBufferMIDITarget midiOut(4);
    DSP::ProcessContext block;
    block.inputs = &in;
    block.outputs = &out;
    block.samples = 256;
    block.midiInput = &midiIn.GetEvents();
    block.midiOutput = &midiOut;
    std::size_t mark = Mark();
    processor.Process(block);
    // No parameter has changed yet, so the plug-in is not called at all.
    EXPECT_TRUE(ProcessSizes(mark).empty());
    // The impulse at sample 0 comes out at sample 100, the reported latency, with silence around
    // it.
    for (int k = 0; k < 256; ++k)
        ASSERT_EQ(Samples(out, 0)[k], k == 100 ? 1.0f : 0.0f) << k;
    // The incoming note goes past the bypassed plug-in to the output target.
    EXPECT_EQ(midiOut.GetCount(), 1);
    // Now there is something to deliver. The mark still covers both blocks, so the single 0 also
    // confirms that the first one made no call.
    processor.SetParameterValue(0, 0.75);
    processor.Process(block);
    EXPECT_EQ(ProcessSizes(mark), (std::vector<double>{0}));
}

// A latency beyond 10 s at the rate is taken as 10 s; one that rises while
// running is held to the size of the bypass lines until the next Prepare,
// so that the bypassed blocks allocate nothing.
TEST_F(VST3AudioProcessorTest, LatenciesAreBoundedAndARiseWhileRunningAllocatesNothing)
{
    // All three lie far above 10 * 48000 = 480000. The last would be -1 as a signed 32-bit number,
    // which is why the value reported as cut is compared in 64 bits.
    for (const std::uint32_t reported : {(1u << 30) + 1, (1u << 29) + 1, 0xFFFFFFFFu})
    {
        state->config.latency = reported;
        Load();
        Prepare(64);
        EXPECT_FALSE(adapter->HasFailed()) << reported;
        EXPECT_EQ(Processor().GetLatency(), 480000) << reported;
        EXPECT_EQ(Processor().GetLatencyBound().TakeCut(), std::int64_t(reported));
        adapter.reset();
    }

    state->config.latency = 32;
    Load();
    Prepare(256);
    CVST3AudioProcessor& processor = Processor();
    processor.SetBypass(true);
    DSP::CDynamicAudioStreams in = Streams(2, 256);
    DSP::CDynamicAudioStreams out = Streams(2, 256, 9.0f);
    const DSP::ProcessContext block = Block(in, out, 256);
    // This block runs outside the count, with a silent input, so the impulse set below is the only
    // one in the line.
    processor.Process(block);
    // The plug-in now reports more than the lines were sized for. The impulse must still come out
    // at 32, the delay from the last Prepare.
    state->config.latency = 100000;
    Samples(in, 0)[0] = 1.0f;
    const std::size_t allocations =
        Orvik::TestSupport::CAllocationCounter::CountDuring([&] { processor.Process(block); });
    EXPECT_EQ(allocations, 0u);
    for (int k = 0; k < 256; ++k)
        ASSERT_EQ(Samples(out, 0)[k], k == 32 ? 1.0f : 0.0f) << k;
    Prepare(256);
    // 100000 is below the bound of 480000, so the new Prepare takes it in full.
    EXPECT_EQ(processor.GetLatency(), 100000);
}

// Samples the plug-in writes that are not finite become 0 and are counted.
TEST_F(VST3AudioProcessorTest, SamplesThatAreNotFiniteBecomeZeroAndAreCounted)
{
    Load();
    Prepare(64);
    DSP::CDynamicAudioStreams in = Streams(2, 64, 0.5f);
    // The probe copies its input to its output, so bad samples put in here come back as samples
    // the plug-in wrote. The good one between them, at index 4, has to stay as it is.
    Samples(in, 0)[3] = std::numeric_limits<float>::quiet_NaN();
    Samples(in, 0)[5] = -std::numeric_limits<float>::infinity();
    DSP::CDynamicAudioStreams out = Streams(2, 64, 9.0f);
    const DSP::ProcessContext block = Block(in, out, 64);
    EXPECT_EQ(Processor().GetZeroedSampleCount(), 0);
    Processor().Process(block);
    EXPECT_EQ(Samples(out, 0)[3], 0.0f);
    EXPECT_EQ(Samples(out, 0)[5], 0.0f);
    EXPECT_EQ(Samples(out, 0)[4], 0.5f);
    EXPECT_EQ(Processor().GetZeroedSampleCount(), 2);
    Processor().Process(block);
    EXPECT_EQ(Processor().GetZeroedSampleCount(), 4) << "the count adds up over the blocks";
}

// After ten ticks without a block the tick delivers changed parameters in
// a call of 0 samples; a block gives the delivery back.
namespace
{
// Holds the shared idle thread in a command of its own while it lives, so
// that the thread's timed ticks cannot land among a test's own ticks.
class CSharedIdleThreadHold
{
public:
    // Returns only when the thread is inside Execute. Merely queueing the command would not be
    // enough, since a tick ahead of it could still run during the test.
    CSharedIdleThreadHold()
    {
        std::promise<void> started;
        std::future<void> running = started.get_future();
        m_loop.Acquire()->InvokeAsync(new CWait(std::move(started), m_release.get_future()), true);
        running.wait();
    }
    // Lets Execute return. This body runs before the members are destroyed, so the thread is no
    // longer held when m_loop gives up its instance.
    ~CSharedIdleThreadHold() { m_release.set_value(); }

private:
    class CWait : public Orvik::Core::ICommand
    {
    public:
        CWait(std::promise<void> started, std::future<void> release)
            : m_started(std::move(started)), m_release(std::move(release))
        {
        }
        // Meant to run once: setting the same promise a second time would throw.
        void Execute() override
        {
            m_started.set_value();
            m_release.wait();
        }

    private:
        std::promise<void> m_started;
        std::future<void> m_release;
    };

    Orvik::Core::TSingletonInstance<Orvik::System::CMessageLoopThread, CVST3AudioProcessor,
                                    Orvik::System::CCriticalSection>
        m_loop;
    std::promise<void> m_release;
};
} // namespace

TEST_F(VST3AudioProcessorTest, IdleTicksDeliverParametersOnlyAfterTenQuietTicks)
{
    Load();
    // As a local it ends before the fixture's adapter, so the idle thread is free again when the
    // adapter is released.
    const CSharedIdleThreadHold hold;
    Prepare(256);
    CVST3AudioProcessor& processor = Processor();
    processor.SetParameterValue(0, 0.3);
    std::size_t mark = Mark();
    // This tick and the nine of the loop make ten, none of which may call the plug-in; the
    // eleventh delivers the change.
    processor.IdleTick();
    for (int k = 1; k < CVST3AudioProcessor::kIdleTicksBeforeTakeOver; ++k)
        processor.IdleTick();
    EXPECT_TRUE(ProcessSizes(mark).empty());
    processor.IdleTick();
    EXPECT_EQ(ProcessSizes(mark), (std::vector<double>{0}));
    ASSERT_EQ(state->points.size(), 1u);
    EXPECT_EQ(state->points[0].value, 0.3);
    // With no host block behind the call, the context claims nothing but a valid system time.
    EXPECT_EQ(state->contextStates.back(), ProcessContext::kSystemTimeValid);
    // The change has been delivered, so a further tick finds nothing to send and the count stays
    // at one.
    processor.IdleTick();
    EXPECT_EQ(ProcessSizes(mark).size(), 1u);

    DSP::CDynamicAudioStreams in = Streams(2, 256);
    DSP::CDynamicAudioStreams out = Streams(2, 256);
    DSP::ProcessContext block;
    block.inputs = &in;
    block.outputs = &out;
    block.samples = 256;
    processor.Process(block);
    // Set after the block, so that a change is waiting. The silence of the next ten ticks then
    // comes from the restarted count and not from a lack of work.
    processor.SetParameterValue(0, 0.6);
    mark = Mark();
    for (int k = 0; k < CVST3AudioProcessor::kIdleTicksBeforeTakeOver; ++k)
        processor.IdleTick();
    EXPECT_TRUE(ProcessSizes(mark).empty());
}

TEST_F(VST3AudioProcessorTest, ThrowingProcessSilencesTheBlockAndIsNotCalledAgain)
{
    state->config.throwInProcess = true;
    Load();
    Prepare(256);
    DSP::CDynamicAudioStreams in = Streams(2, 256, 0.5f);
    DSP::CDynamicAudioStreams out = Streams(2, 256, 9.0f);
    DSP::ProcessContext block;
    block.inputs = &in;
    block.outputs = &out;
    block.samples = 256;
    Processor().Process(block);
    EXPECT_TRUE(adapter->HasFailed());
    EXPECT_EQ(Samples(out, 0)[0], 0.0f);
    // Taken after the failing call, so the list checked below covers the second block and the
    // release. Its lack of a process entry proves that the plug-in was left alone.
    std::size_t mark = Mark();
    // The first block already wrote zeros; refilling shows that the second one is silenced too.
    std::fill_n(Samples(out, 0), 256, 9.0f);
    Processor().Process(block);
    EXPECT_EQ(Samples(out, 0)[0], 0.0f);
    adapter.reset();
    // Released, it is only let go of: disconnected, terminated, its module left.
    std::vector<std::string> names = state->Names(mark);
    EXPECT_EQ(names,
              (std::vector<std::string>{"disconnect", "disconnect", "terminate", "terminate", "ModuleExit"}));
    // Every object the probe handed out has been given back, even after the failure.
    EXPECT_EQ(state->liveObjects, 0);
}

TEST_F(VST3AudioProcessorTest, SteadyBlocksAllocateNothing)
{
    state->config.midiMapping = true;
    state->config.extraParameters = 100;
    // Entries added to the probe's own record would be counted as allocations too.
    state->config.recordProcess = false;
    Load();
    Prepare(512);
    DSP::CDynamicAudioStreams in = Streams(2, 512, 0.5f);
    DSP::CDynamicAudioStreams out = Streams(2, 512);
    MIDI::CBufferMIDITarget midiIn(8);
    midiIn.SendEvent(Message(0x90, 60, 100, 10));
    midiIn.SendEvent(Message(0xB0, 7, 100, 20));
    midiIn.SelectEventsBefore(-1);
    MIDI::CBufferMIDITarget midiOut(64);
    DSP::ProcessContext block;
    block.inputs = &in;
    block.outputs = &out;
    block.samples = 512;
    block.midiInput = &midiIn.GetEvents();
    block.midiOutput = &midiOut;
    CVST3AudioProcessor& processor = Processor();
    // One block goes ahead uncounted, so only the steady state is measured.
    processor.Process(block);
    std::size_t allocations = Orvik::TestSupport::CAllocationCounter::CountDuring(
        [&]
        {
            for (int k = 0; k < 8; ++k)
            {
                // Neighbouring rounds give each parameter a different value, so all 100 change
                // before every block: parameter 0 goes 0, 1/7, 2/7 and so on, and returns to 0 in
                // the last round.
                for (int p = 0; p < 100; ++p)
                    processor.SetParameterValue(p, (k + p) % 7 / 7.0);
                processor.Process(block);
                // Emptied after each block so that the target's 64 places do not fill up over the
                // rounds.
                midiOut.Clear();
            }
        });
    EXPECT_EQ(allocations, 0u);
}
