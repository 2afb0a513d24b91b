/*
 * Tests CVSTPlug from the outside, through the host of CVSTTestHost, with spy filters as the audio
 * graph. A test's Open puts a filter and a timer provider into globals, and CreateEffect, called
 * as the entry point, builds the plug from them. Blocks then travel from the host through the plug
 * into the filter, and the tests compare what the filter saw with what the host got back. Tests
 * that run audio call Open, then Resume, then Block, with MIDI for a block sent before it. The
 * filters live on the heap, and their records are read while the effect is open.
 */
#include "plugin/vst2/CVSTPlug.h"

#include "plugin/vst2/abi/Opcodes.h"
#include "plugin/vst2/abi/VstPinProperties.h"
#include "plugin/vst2/abi/VstSpeakerArrangement.h"
#include "plugin/vst2/abi/VstTimeInfo.h"
#include "plugin/vst2/testhost/CVSTTestHost.h"

#include "dsp/IMIDITarget.h"
#include "dsp/ITransportInfo.h"
#include "dsp/tests/SpyFilter.h"
#include "plugin/CAudioPluginDefaultSettings.h"
#include "plugin/CPluginDescription.h"
#include "testsupport/CAllocationCounter.h"
#include "testsupport/CManualTimerProvider.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace OrvikExt::VSTPlugin::Tests
{
namespace
{
using Orvik::Audio::DSP::CProcessInfo;
using Orvik::Audio::DSP::Testing::CSpyFilter;
using VSTHost::CHostCall;
using VSTHost::CVSTTestHost;

// Sends every MIDI event of the block back out.
class CEchoFilter : public CSpyFilter
{
public:
    using CSpyFilter::CSpyFilter;
    void ProcessBlock(const Orvik::Audio::DSP::ProcessContext& context) override
    {
        // The base class runs first, so the spy's own records and output are the same as without
        // the echo.
        CSpyFilter::ProcessBlock(context);
        if (context.midiInput && context.midiOutput)
            context.midiOutput->SendEvents(*context.midiInput);
    }
};

// Reads the block's tempo when it has transport information.
class CTransportFilter : public CSpyFilter
{
public:
    void ProcessBlock(const Orvik::Audio::DSP::ProcessContext& context) override
    {
        CSpyFilter::ProcessBlock(context);
        hadTransport = context.transport != nullptr;
        // Without transport the tempo falls back to 0, so a value from an earlier block cannot
        // pass for a current one.
        tempo = context.transport ? context.transport->GetTempo() : 0.0;
    }
    bool hadTransport = false;
    double tempo = 0.0;
};

// A filter whose internal state cannot be written.
class CFailingStateFilter : public CSpyFilter
{
public:
    // Both directions of the state report failure, which lets a test see what the host gets when
    // saving breaks off.
    Orvik::Serialization::ISerializable* GetInternalState() override { return &m_state; }

private:
    class CState : public Orvik::Serialization::ISerializable
    {
    public:
        bool Serialize(Orvik::Serialization::IWriteDataStream&) const override { return false; }
        bool DeSerialize(const Orvik::Serialization::IReadDataStream&) override { return false; }
    };
    CState m_state;
};

// Counts the publications of its output values.
class CPublishingFilter : public CSpyFilter
{
public:
    void OnUpdateOutputValues() override { ++publications; }
    int publications = 0;
};

// What the next effect is built from.
CSpyFilter* g_filter = nullptr;
Orvik::System::ITimerProvider* g_timers = nullptr;

// Has the signature of a module's entry point, so the host opens it as it would a loaded one. That
// signature leaves no room for further arguments, which is why filter and timers come from
// globals.
AEffect* CreateEffect(AudioMasterCallback audioMaster)
{
    Orvik::Audio::Plugin::CPluginDescription description;
    description.filter = g_filter;
    description.timerProvider = g_timers;
    return (new CVSTPlug(audioMaster, description))->getAeffect();
}

VstSpeakerArrangement Arrangement(int type, int channels)
{
    VstSpeakerArrangement arrangement{};
    arrangement.type = type;
    arrangement.numChannels = channels;
    return arrangement;
}

// Holds the host and a pointer to the current filter. Timers are manual by default, so timed work
// runs when a test calls Tick; the latency test asks for real ones to get a report from another
// thread.
class CVSTPlugTest : public testing::Test
{
protected:
    // With a filter of two inputs and two outputs unless told otherwise.
    void Open(CSpyFilter* filter = nullptr, bool realTimers = false)
    {
        m_filter = filter ? filter : new CSpyFilter();
        g_filter = m_filter;
        g_timers = realTimers ? nullptr : &m_timers;
        ASSERT_TRUE(m_host.Open(&CreateEffect));
    }

    // One block over the given host buffers.
    void Block(std::vector<std::vector<float>>& in, std::vector<std::vector<float>>& out)
    {
        std::vector<float*> inputs;
        std::vector<float*> outputs;
        for (auto& channel : in)
            inputs.push_back(channel.data());
        for (auto& channel : out)
            outputs.push_back(channel.data());
        // The frame count is the length of the first output channel, so there must be at least one
        // and all channels need that length. Unlike Process this does not split, so the length
        // must stay within the size given to Resume.
        m_host.ProcessBlock(inputs.data(), outputs.data(), static_cast<std::int32_t>(out[0].size()));
    }

    // Declared before the host, so it is destroyed after it: the effect, closed by the host's
    // destructor, can still use its timers.
    Orvik::TestSupport::CManualTimerProvider m_timers;
    CVSTTestHost m_host;
    CSpyFilter* m_filter = nullptr;
};

TEST_F(CVSTPlugTest, SilentInputsTakeTheSilentRoadUpToTheThreshold)
{
    Open();
    m_host.Resume(48000.0f, 64);
    std::vector<std::vector<float>> in(2, std::vector<float>(64, 1e-10f));
    std::vector<std::vector<float>> out(2, std::vector<float>(64));
    // The threshold is on the magnitude and includes 1e-10 itself, with either sign. The changed
    // sample is the last of the last channel, so the second block is processed only if the check
    // reads the whole input.
    in[1][63] = -1e-10f;
    Block(in, out);
    EXPECT_TRUE(m_filter->processed.empty());
    EXPECT_EQ(m_filter->skipped.size(), 1u);
    in[1][63] = 2e-10f;
    Block(in, out);
    EXPECT_EQ(m_filter->processed.size(), 1u);
}

TEST_F(CVSTPlugTest, ConfigurationInputsTheHostDoesNotConnectReadZeros)
{
    const Orvik::Audio::DSP::CIOConfiguration stereo[] = {
        Orvik::Audio::DSP::CIOConfiguration(2, 2, "Stereo")};
    Open(new CSpyFilter(CProcessInfo(1, stereo, 0)));
    VstSpeakerArrangement monoIn = Arrangement(kSpeakerArrMono, 1);
    VstSpeakerArrangement stereoOut = Arrangement(kSpeakerArrStereo, 2);
    // The input arrangement travels in the value argument and the output arrangement in the
    // pointer. The filter offers just two in and two out, so the mono input is accepted with the
    // second input left unconnected.
    EXPECT_EQ(
        m_host.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<std::intptr_t>(&monoIn), &stereoOut),
        1);
    m_host.Resume(48000.0f, 32);
    std::vector<std::vector<float>> in(2, std::vector<float>(32, 0.5f));
    // Outputs start at 7.0, so a channel that the effect leaves unwritten would show. The second
    // input holds 0.5 as well, yet must not be read.
    std::vector<std::vector<float>> out(2, std::vector<float>(32, 7.0f));
    Block(in, out);
    ASSERT_EQ(m_filter->processed.size(), 1u);
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_EQ(out[0][i], 0.5f);
        EXPECT_EQ(out[1][i], 0.0f) << "the second input is not connected";
    }
}

TEST_F(CVSTPlugTest, HostOutputsBeyondTheConfigurationAreZero)
{
    Open();
    VstSpeakerArrangement mono = Arrangement(kSpeakerArrMono, 1);
    EXPECT_EQ(m_host.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<std::intptr_t>(&mono), &mono), 1);
    m_host.Resume(48000.0f, 32);
    std::vector<std::vector<float>> in(2, std::vector<float>(32, 0.5f));
    std::vector<std::vector<float>> out(2, std::vector<float>(32, 7.0f));
    Block(in, out);
    // The filter runs with one channel while the host still passes two buffers; the second must be
    // overwritten with zeros, not left at 7.0.
    EXPECT_EQ(m_filter->OutputChannels(), 1);
    EXPECT_EQ(out[0][5], 0.5f);
    EXPECT_EQ(out[1][5], 0.0f);
}

TEST_F(CVSTPlugTest, MoreChannelsThanTheEffectHasAreRefused)
{
    Open();
    VstSpeakerArrangement many = Arrangement(kSpeakerArrUserDefined, 6);
    VstSpeakerArrangement stereo = Arrangement(kSpeakerArrStereo, 2);
    // Six inputs exceed the effect's two, so the call as a whole is refused. The pins checked next
    // show that the sides are treated apart: the input loses its arrangement, while the stereo
    // output keeps one.
    EXPECT_EQ(m_host.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<std::intptr_t>(&many), &stereo),
              0);
    VstPinProperties pin;
    ASSERT_EQ(m_host.Dispatch(effGetInputProperties, 0, 0, &pin), 1);
    EXPECT_EQ(pin.flags & kVstPinUseSpeaker, 0) << "the refused side's arrangement is forgotten";
    ASSERT_EQ(m_host.Dispatch(effGetOutputProperties, 0, 0, &pin), 1);
    EXPECT_NE(pin.flags & kVstPinUseSpeaker, 0);
}

TEST_F(CVSTPlugTest, MidiReachesTheGraphForOneBlockAndComesBackOut)
{
    Open(new CEchoFilter());
    m_host.Resume(48000.0f, 64);
    std::vector<std::vector<float>> in(2, std::vector<float>(64, 0.25f));
    std::vector<std::vector<float>> out(2, std::vector<float>(64));
    // The first number is the event's frame offset within the next block of 64, followed by the
    // four raw bytes. Offsets and bytes have to survive the way in and out unchanged.
    m_host.SendMidi({{3, {0x90, 60, 100, 0}}, {10, {0x80, 60, 0, 0}}, {12, {0xB0, 7, 90, 0}}});
    Block(in, out);
    EXPECT_EQ(m_filter->midiSeen, 3);
    std::vector<VSTHost::CHostMidiEvent> echoed = m_host.TakeMidiOut();
    ASSERT_EQ(echoed.size(), 3u);
    EXPECT_EQ(echoed[0].deltaFrames, 3);
    EXPECT_EQ(echoed[0].bytes[0], 0x90);
    EXPECT_EQ(echoed[2].bytes[2], 90);
    // No new events were sent, so a second block that saw any would mean the first block's list
    // had been kept.
    Block(in, out);
    EXPECT_EQ(m_filter->midiSeen, 0);
    EXPECT_TRUE(m_host.TakeMidiOut().empty());
}

TEST_F(CVSTPlugTest, NormalizedHostValuesReachTheFilter)
{
    Open();
    m_host.Resume(48000.0f, 64);
    EXPECT_EQ(m_host.GetParameterName(1), "A");
    // Host index 1 is the filter's first parameter, params[0]. The figures fit a linear range of
    // -10 to 10: 0.75 gives -10 + 0.75 * 20 = 5, and for the next parameter -2.5 gives 7.5 / 20 =
    // 0.375.
    m_host.SetParameter(1, 0.75f);
    EXPECT_FLOAT_EQ(m_host.GetParameter(1), 0.75f);
    EXPECT_EQ(m_host.GetParameterDisplay(1), "5.00");
    std::vector<std::vector<float>> in(2, std::vector<float>(64, 0.25f));
    std::vector<std::vector<float>> out(2, std::vector<float>(64));
    Block(in, out);
    ASSERT_EQ(m_filter->params.size(), 2u);
    EXPECT_DOUBLE_EQ(m_filter->params[0], 5.0);
    EXPECT_TRUE(m_host.SetParameterText(2, "-2.5"));
    EXPECT_FLOAT_EQ(m_host.GetParameter(2), 0.375f);
}

TEST_F(CVSTPlugTest, ALatencyChangeIsReportedFromTheIdleThreadNotTheAudioThread)
{
    Open(nullptr, true);
    m_host.Resume(48000.0f, 64);
    EXPECT_EQ(m_host.GetEffect()->initialDelay, 0);
    // The new latency is set between blocks, and the block run on the audio thread follows it. The
    // host must be told exactly once, from neither that thread nor this one.
    m_filter->SetLatency(480);
    std::thread::id audioThread;
    std::thread audio(
        [&]
        {
            audioThread = std::this_thread::get_id();
            std::vector<std::vector<float>> in(2, std::vector<float>(64, 0.25f));
            std::vector<std::vector<float>> out(2, std::vector<float>(64));
            Block(in, out);
        });
    audio.join();
    std::vector<CHostCall> calls;
    // The change reaches the host from another thread; a watchdog far above
    // any machine's pace ends the wait for one that never comes.
    const auto watchdog = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (calls.empty() && std::chrono::steady_clock::now() < watchdog)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The log hands out a copy made under its lock, so polling while another thread adds calls
        // is fine.
        calls = m_host.GetCalls().GetCalls(audioMasterIOChanged);
    }
    ASSERT_EQ(calls.size(), 1u);
    // The host read this from the effect's record at the moment of the call, so the record has to
    // be updated before the host is notified.
    EXPECT_EQ(calls[0].initialDelay, 480);
    EXPECT_NE(calls[0].thread, audioThread);
    EXPECT_NE(calls[0].thread, std::this_thread::get_id());
}

TEST_F(CVSTPlugTest, TheGraphSeesTheTransportOnlyWhenTheHostSendsIt)
{
    VstTimeInfo time{};
    time.tempo = 133.0;
    time.flags = kVstTempoValid;
    // Time information is available in both rounds; just the capability text differs. The second
    // round alone may therefore show the tempo, which proves that the effect goes by the host's
    // canDo answer.
    m_host.SetTimeInfo(&time);
    for (bool sends : {false, true})
    {
        m_host.SetHostCapabilities(sends ? std::set<std::string>{"sendVstTimeInfo"}
                                         : std::set<std::string>{});
        auto* filter = new CTransportFilter();
        Open(filter);
        m_host.Resume(48000.0f, 64);
        m_host.Process(std::vector<std::vector<float>>(2, std::vector<float>(64, 0.5f)));
        EXPECT_EQ(filter->hadTransport, sends);
        EXPECT_EQ(filter->tempo, sends ? 133.0 : 0.0);
        m_host.Close();
    }
}

TEST_F(CVSTPlugTest, OutputsArePublishedAtTheGlobalRefreshRate)
{
    auto* filter = new CPublishingFilter();
    Open(filter);
    auto& global = static_cast<CVSTPlug*>(m_host.GetEffect()->object)
                       ->GetInternals()
                       .GetStaticSettings()
                       .GetGlobalSettings();
    // These settings are reached through the effect but are global, so the old rate is kept and
    // put back at the end. The checks in between are EXPECTs, which do not leave the test before
    // that.
    const double previous = global.GetOutputRefreshRate();
    std::vector<std::vector<float>> in(2, std::vector<float>(480, 0.25f));
    std::vector<std::vector<float>> out(2, std::vector<float>(480));
    struct Case
    {
        double rate;
        int publications;
    };
    // 40 blocks of 480 samples at 48 kHz.
    for (const Case c : {Case{10.0, 4}, Case{50.0, 20}, Case{100.0, 40}})
    {
        SCOPED_TRACE(c.rate);
        global.SetOutputRefreshRate(c.rate);
        m_host.Resume(48000.0f, 480);
        // Reset after Resume, so a publication made while starting up is not counted.
        filter->publications = 0;
        for (int i = 0; i < 40; ++i)
            Block(in, out);
        EXPECT_EQ(c.publications, filter->publications);
        m_host.Suspend();
    }
    global.SetOutputRefreshRate(previous);
}

TEST_F(CVSTPlugTest, TextToParameterProbesAndRejects)
{
    Open();
    // A null text asks whether the parameter can be set from text at all, and the answer is 1. The
    // calls after it cover text that is no number and an index beyond either end; a valid text
    // must still work afterwards.
    EXPECT_EQ(m_host.Dispatch(effString2Parameter, 1, 0, nullptr), 1);
    EXPECT_FALSE(m_host.SetParameterText(1, "abc"));
    EXPECT_FALSE(m_host.SetParameterText(99, "1"));
    EXPECT_FALSE(m_host.SetParameterText(-1, "1"));
    EXPECT_TRUE(m_host.SetParameterText(1, "3"));
    EXPECT_EQ(m_host.GetParameterDisplay(1), "3.00");
}

TEST_F(CVSTPlugTest, AChunkThatCannotBeWrittenLeavesTheHostWithNothing)
{
    Open(new CFailingStateFilter());
    // Starts as a non-null marker that is never read through, so the null found afterwards must
    // have been written by the effect.
    void* data = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(m_host.Dispatch(effGetChunk, 0, 0, &data), 0);
    EXPECT_EQ(data, nullptr);
}

TEST_F(CVSTPlugTest, AChunkEndsWithItsZeroAndRestoresTheParameters)
{
    Open();
    m_host.SetParameter(1, 0.75f);
    std::vector<char> chunk = m_host.GetChunk();
    ASSERT_GT(chunk.size(), 1u);
    EXPECT_EQ(chunk.back(), 0);
    // The size counts the terminating zero, and no other zero comes earlier, so the chunk can be
    // read as one C string.
    EXPECT_EQ(std::strlen(chunk.data()) + 1, chunk.size());
    // Moved away from the saved 0.75 first, so the value found after SetChunk can only come from
    // the chunk.
    m_host.SetParameter(1, 0.25f);
    EXPECT_TRUE(m_host.SetChunk(chunk));
    EXPECT_FLOAT_EQ(m_host.GetParameter(1), 0.75f);
    EXPECT_FALSE(m_host.SetChunk({0})) << "an empty text is no state";
    EXPECT_FALSE(m_host.SetChunk({'<', 'x', 0}));
}

TEST_F(CVSTPlugTest, AChunkIsReadWithinItsSize)
{
    Open();
    // No terminating zero: the reader stays within the given bytes (the
    // address checker watches the heap block of exactly that size).
    const char text[] = "<Preset/>";
    // The block has exactly 9 bytes, the text without its zero, so reading one byte too many
    // leaves the allocation. The answer is not checked, as this call is about the reading; a size
    // of 0 must be refused even with a valid pointer.
    auto* chunk = new char[sizeof(text) - 1];
    std::memcpy(chunk, text, sizeof(text) - 1);
    m_host.Dispatch(effSetChunk, 0, static_cast<std::intptr_t>(sizeof(text) - 1), chunk);
    delete[] chunk;
    EXPECT_EQ(m_host.Dispatch(effSetChunk, 0, 0, const_cast<char*>(text)), 0);
}

TEST_F(CVSTPlugTest, SteadyStateBlocksWithAutomationAndLearnedControllersAllocateNothing)
{
    Open(new CEchoFilter());
    auto& internals = static_cast<CVSTPlug*>(m_host.GetEffect()->object)->GetInternals();
    auto& controller = internals.GetMIDIController();
    // Parameter "B" follows controller 7 on any channel, and changes go back out.
    auto* learned = controller.GetInputSettings().GetAt(2);
    learned->SetType(0);
    learned->SetChannel(0);
    learned->SetNumber(7);
    learned->SetMIDIEnabled(true);
    controller.SetMIDIOutForInputParamsEnabled(true);
    m_host.Resume(48000.0f, 128);
    std::vector<std::vector<float>> in(2, std::vector<float>(128, 0.25f));
    std::vector<std::vector<float>> out(2, std::vector<float>(128));
    std::vector<VSTHost::CHostMidiEvent> midi{{0, {0xB0, 7, 0, 0}}, {64, {0xB0, 7, 0, 0}}};
    m_host.SendMidi(midi);
    // A few uncounted blocks come first, so buffers that grow on first use have their size before
    // counting starts.
    for (int i = 0; i < 8; ++i)
        Block(in, out);
    // The spy's own records.
    m_filter->processed.reserve(1000);
    m_filter->skipped.reserve(1000);
    std::vector<float*> inputs{in[0].data(), in[1].data()};
    std::vector<float*> outputs{out[0].data(), out[1].data()};
    std::size_t allocations = 0;
    for (int i = 0; i < 500; ++i)
    {
        // Both controller values change from round to round: for i = 20 they are 20 and 140 % 128
        // = 12, so the learned parameter keeps moving.
        midi[0].bytes[2] = static_cast<unsigned char>(i % 128);
        midi[1].bytes[2] = static_cast<unsigned char>((i * 7) % 128);
        m_host.SendMidi(midi);
        // Counts just the parameter changes and the block. Sending the MIDI and the timer's tick
        // stay outside, as they are not part of what must run without allocating.
        allocations += Orvik::TestSupport::CAllocationCounter::CountDuring(
            [&]
            {
                m_host.SetParameter(1, static_cast<float>(i % 100) / 100.0f);
                // Switches between 0 and 1 every 25 rounds, so the loop covers both states and the
                // changes between them.
                m_host.SetParameter(0, i % 50 < 25 ? 0.0f : 1.0f);
                m_host.ProcessBlock(inputs.data(), outputs.data(), 128);
            });
        // The shared message-loop thread's turn: learned gestures reach the host.
        m_timers.Tick();
    }
    EXPECT_EQ(allocations, 0u);
    // These checks show that gestures, MIDI output and the learned controller were really at work;
    // a count of zero from an idle effect would prove nothing.
    EXPECT_FALSE(m_host.GetCalls().GetCalls(audioMasterBeginEdit).empty());
    EXPECT_FALSE(m_host.TakeMidiOut().empty());
    ASSERT_EQ(m_filter->params.size(), 2u);
    EXPECT_NE(m_filter->params[1], 2.0) << "the learned controller moved B";
}

// The counterpart of the test before: zero allocations mean something only if the counter notices
// the effect's own. Saving a chunk has to allocate, and the sum of a call without and a call with
// a place for the data must be above zero.
TEST_F(CVSTPlugTest, TheCounterSeesTheEffectsAllocations)
{
    Open();
    std::size_t allocations = Orvik::TestSupport::CAllocationCounter::CountDuring(
        [&] { m_host.Dispatch(effGetChunk, 0, 0, nullptr); });
    void* data = nullptr;
    allocations += Orvik::TestSupport::CAllocationCounter::CountDuring(
        [&] { m_host.Dispatch(effGetChunk, 0, 0, &data); });
    EXPECT_GT(allocations, 0u);
}
} // namespace
} // namespace OrvikExt::VSTPlugin::Tests
