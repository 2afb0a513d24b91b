/*
 * Runs the built module inside a test host and checks its audio: reported latency, speaker
 * arrangements, block splitting, allocations, silence handling and state restore. Tests set
 * parameters by text, call Resume with a sample rate and block size, then render through Process
 * or ProcessBlock. A change of rate or arrangement is made between Suspend and the next Resume.
 * Exact comparisons of the output rest on both renders starting from the same state.
 */
#include "plugin/vst2/abi/Opcodes.h"
#include "plugin/vst2/abi/VstSpeakerArrangement.h"
#include "plugin/vst2/tests/ModuleFixture.h"

#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace OrvikExt::VSTPlugin::Tests
{
namespace
{
using AudioTest = ModuleFixture;
using Orvik::TestSupport::CAllocationCounter;

VstSpeakerArrangement SpeakerArrangement(int type, int channels)
{
    VstSpeakerArrangement arrangement{};
    arrangement.type = type;
    arrangement.numChannels = channels;
    return arrangement;
}

TEST_F(AudioTest, TheDryPreDelayIsReportedAsLatencyAtEachSampleRate)
{
    ASSERT_TRUE(m_host.SetParameterText(Parameter("Pre-Delay"), "100"));
    // The expected latencies depend on compensation being on, so this default is checked first.
    // 100 ms is then 4800 samples at 48000 Hz and 9600 at 96000 Hz.
    EXPECT_EQ(m_host.GetParameterDisplay(Parameter("Latency Comp")), "On");
    m_host.Resume(48000.0f, 512);
    EXPECT_EQ(m_host.GetEffect()->initialDelay, 4800);
    m_host.Suspend();
    m_host.Resume(96000.0f, 512);
    EXPECT_EQ(m_host.GetEffect()->initialDelay, 9600);
}

TEST_F(AudioTest, ALatencyChangeWhileRunningReachesTheHostFromTheIdleThread)
{
    m_host.Resume(48000.0f, 512);
    ASSERT_EQ(m_host.GetEffect()->initialDelay, 0);
    // Drops the calls recorded so far, so that the single audioMasterIOChanged counted below
    // belongs to the parameter change.
    m_host.GetCalls().Clear();
    ASSERT_TRUE(m_host.SetParameterText(Parameter("Pre-Delay"), "100"));
    std::thread::id audioThread;
    std::thread audio(
        [&]
        {
            // Written on the audio thread and read only after the join, so it needs no lock.
            audioThread = std::this_thread::get_id();
            m_host.Process(std::vector<std::vector<float>>(2, std::vector<float>(2048, 0.1f)));
        });
    audio.join();
    EXPECT_EQ(m_host.GetEffect()->initialDelay, 4800);
    std::vector<VSTHost::CHostCall> calls;
    // The change reaches the host from another thread; a watchdog far above
    // any machine's pace ends the wait for one that never comes.
    const auto watchdog = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (calls.empty() && std::chrono::steady_clock::now() < watchdog)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        calls = m_host.GetCalls().GetCalls(audioMasterIOChanged);
    }
    ASSERT_EQ(calls.size(), 1u);
    // The delay recorded with the call is already the new one: the effect must update initialDelay
    // before it notifies the host.
    EXPECT_EQ(calls[0].initialDelay, 4800);
    // The notice must come from neither the audio thread nor this one, which leaves a thread of
    // the module's own.
    EXPECT_NE(calls[0].thread, audioThread);
    EXPECT_NE(calls[0].thread, std::this_thread::get_id());
}

TEST_F(AudioTest, MonoAndStereoArrangementsReachTheOutputs)
{
    // The dry path passes the input: stereo stays apart, mono feeds both sides.
    std::vector<float> left = Noise(4096, 1, 0.5f);
    // The two sides must differ, or the stereo check would fail and the mono check would prove
    // nothing.
    std::vector<float> right = Noise(4096, 2, 0.5f);
    VstSpeakerArrangement stereo = SpeakerArrangement(kSpeakerArrStereo, 2);
    // VST2 passes the input arrangement in the value argument and the output arrangement in the
    // pointer.
    ASSERT_EQ(m_host.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<std::intptr_t>(&stereo), &stereo),
              1);
    m_host.Resume(48000.0f, 256);
    auto out = m_host.Process({left, right, {}, {}});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_GT(Energy(out[0]), 0.0);
    EXPECT_NE(out[0], out[1]);
    m_host.Suspend();

    VstSpeakerArrangement mono = SpeakerArrangement(kSpeakerArrMono, 1);
    // Only the input becomes mono; the output stays stereo, so there are still two sides to
    // compare.
    ASSERT_EQ(m_host.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<std::intptr_t>(&mono), &stereo),
              1);
    m_host.Resume(48000.0f, 256);
    // The right signal is still supplied. Equal outputs therefore show that it no longer reaches
    // them.
    out = m_host.Process({left, right, {}, {}});
    EXPECT_GT(Energy(out[0]), 0.0);
    EXPECT_EQ(out[0], out[1]) << "one input channel feeds both sides";
}

// Some hosts pass more frames than the block size they announced: the
// effect renders them as the announced blocks would.
TEST_F(AudioTest, ABlockLongerThanAnnouncedRendersAsAnnouncedBlocksWould)
{
    std::vector<float> left = Noise(1000, 3, 0.5f);
    std::vector<float> right = Noise(1000, 4, 0.5f);
    m_host.Resume(48000.0f, 64);
    // The reference render: 1000 frames at an announced size of 64 make 15 full blocks and a rest
    // of 40.
    const std::vector<std::vector<float>> announced = m_host.Process({left, right});
    m_host.Suspend();
    // Suspending and resuming puts the effect back to its starting state, without which the second
    // render could carry over sound from the first.
    m_host.Resume(48000.0f, 64);
    std::vector<std::vector<float>> longer(2, std::vector<float>(left.size()));
    // The effect reads four input channels, so the array needs four valid pointers; the last two
    // repeat the first pair.
    float* inputs[4] = {left.data(), right.data(), left.data(), right.data()};
    float* outputs[2] = {longer[0].data(), longer[1].data()};
    m_host.ProcessBlock(inputs, outputs, static_cast<std::int32_t>(left.size()));
    EXPECT_EQ(longer, announced);
}

TEST_F(AudioTest, SteadyStateBlocksWithAutomationAndMidiAllocateNothing)
{
    m_host.Resume(48000.0f, 256);
    // Parameter lookups, buffers and the MIDI list are prepared up front so that their own
    // allocations stay out of the count.
    std::int32_t wet = Parameter("Wet");
    std::int32_t gain = Parameter("Out Gain");
    std::vector<std::vector<float>> in{Noise(256, 3, 0.3f), Noise(256, 4, 0.3f), Noise(256, 5, 0.3f),
                                       Noise(256, 6, 0.3f)};
    std::vector<std::vector<float>> out(2, std::vector<float>(256));
    float* inputs[] = {in[0].data(), in[1].data(), in[2].data(), in[3].data()};
    float* outputs[] = {out[0].data(), out[1].data()};
    // Warm-up blocks let first-use work finish before counting starts.
    for (int i = 0; i < 50; ++i)
        m_host.ProcessBlock(inputs, outputs, 256);
    std::vector<VSTHost::CHostMidiEvent> midi{{0, {0xB0, 7, 64, 0}}, {10, {0x90, 60, 100, 0}}};
    // The host's own event list is sized by the first send.
    m_host.SendMidi(midi);
    std::size_t allocations = CAllocationCounter::CountDuring(
        [&]
        {
            for (int i = 0; i < 400; ++i)
            {
                // The periods 100 and 37 share no factor, so no pair of values repeats within the
                // 400 rounds and both parameters keep moving.
                m_host.SetParameter(wet, static_cast<float>(i % 100) / 100.0f);
                m_host.SetParameter(gain, static_cast<float>(i % 37) / 37.0f);
                m_host.SendMidi(midi);
                m_host.ProcessBlock(inputs, outputs, 256);
            }
        });
    EXPECT_EQ(allocations, 0u);
    // The counter sees the module: a chunk request allocates there.
    void* data = nullptr;
    EXPECT_GT(CAllocationCounter::CountDuring([&] { m_host.Dispatch(effGetChunk, 0, 0, &data); }), 0u);
}
TEST_F(AudioTest, InputsWithinTheSilenceThresholdTakeTheSilentRoad)
{
    // The dry path passes its input on the normal road only.
    m_host.Resume(48000.0f, 256);
    // Feeds 4096 frames of pure silence first, so the quiet block follows a settled effect.
    m_host.Process(std::vector<std::vector<float>>(2, std::vector<float>(4096)));
    // 1e-10 itself still counts as silence, so nothing of it may reach the output; 2e-10 below is
    // over the threshold and must be heard.
    auto quiet = m_host.Process(std::vector<std::vector<float>>(2, std::vector<float>(256, 1e-10f)));
    EXPECT_EQ(Energy(quiet[0]) + Energy(quiet[1]), 0.0);
    auto audible = m_host.Process(std::vector<std::vector<float>>(2, std::vector<float>(256, 2e-10f)));
    EXPECT_GT(Energy(audible[0]) + Energy(audible[1]), 0.0);
}

TEST_F(AudioTest, ARestoredChunkRendersBitIdenticalOutput)
{
    std::vector<std::vector<float>> input{Noise(20000, 7, 0.5f), Noise(20000, 8, 0.5f)};
    // Both hosts report the offline level, so the two renders run under the same conditions.
    m_host.processLevel = kVstProcessLevelOffline;
    ASSERT_TRUE(m_host.SetParameterText(Parameter("Pre-Delay"), "12.5"));
    ASSERT_TRUE(m_host.SetParameterText(Parameter("Dry"), "70"));
    ASSERT_TRUE(m_host.SetParameterText(Parameter("Out Gain"), "-3.5"));
    ASSERT_TRUE(m_host.SetParameterText(Parameter("Pan 1"), "-40"));
    // Taken after the four edits, so the chunk carries values the new instance can only get from
    // it.
    std::vector<char> chunk = m_host.GetChunk();
    ASSERT_FALSE(chunk.empty());
    m_host.Resume(44100.0f, 512);
    std::vector<std::vector<float>> first = m_host.Process(input);
    m_host.Close();

    VSTHost::CVSTTestHost restored;
    restored.processLevel = kVstProcessLevelOffline;
    ASSERT_TRUE(restored.Open(m_module));
    ASSERT_TRUE(restored.SetChunk(chunk));
    restored.Resume(44100.0f, 512);
    std::vector<std::vector<float>> second = restored.Process(input);
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 would count as different.
    for (std::size_t c = 0; c < first.size(); ++c)
        EXPECT_EQ(0, std::memcmp(first[c].data(), second[c].data(), first[c].size() * sizeof(float))) << c;
    // Two silent renders would match as well, so the output must hold some signal.
    EXPECT_GT(Energy(first[0]), 0.0);
}

} // namespace
} // namespace OrvikExt::VSTPlugin::Tests
