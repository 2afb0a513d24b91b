/*
 * Feeds the loaded module bad, extreme and concurrent input through a test host and checks that
 * parameters, prepared rate and sound stay within bounds. The fixture supplies an open effect; a
 * test then sets parameters by value, by text or by MIDI controller and runs audio, whose output
 * must be finite. The allocation test first rewrites the saved state so that odd parameters follow
 * controllers, loads it back, and then counts allocations while both kinds of automation run. The
 * last test does its automation on one thread while another processes blocks.
 */
#include "plugin/vst2/abi/Opcodes.h"
#include "plugin/vst2/tests/ModuleFixture.h"

#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>

namespace OrvikExt::VSTPlugin::Tests
{
namespace
{
using EntryRuleTest = ModuleFixture;
using Orvik::TestSupport::CAllocationCounter;

// The host indices of the input parameters: every parameter but the
// output readings, "Bypass" (index 0) first.
std::int32_t InputCount(VSTHost::CVSTTestHost& host)
{
    std::int32_t count = 0;
    // rfind with position 0 can match only at the start, so this is a prefix test. The count is
    // also the index of the first output reading, which relies on the inputs lying before the
    // outputs; with no such name it ends at numParams.
    while (count < host.GetEffect()->numParams && host.GetParameterName(count).rfind("OUT:", 0) != 0)
        ++count;
    return count;
}

bool AllFinite(const std::vector<std::vector<float>>& channels)
{
    // Returns at the first NaN or infinity; a list without samples counts as finite.
    for (const auto& channel : channels)
        for (float sample : channel)
            if (!std::isfinite(sample))
                return false;
    return true;
}

// The state with every odd input parameter learned by a controller whose
// range reaches far beyond the parameter's: parameter i follows controller
// i % 128 on channel 1 + i / 128 (the default pairs), from -1e6 to 1e6.
std::vector<char> LearnOddParameters(const std::vector<char>& chunk, std::int32_t inputs)
{
    // The chunk is read as zero-terminated text, so it must hold a terminator and anything behind
    // the first zero byte is dropped.
    std::string text(chunk.data());
    const std::string defaultFlag = "MIDIInputDefault=\"1\"";
    const std::size_t flag = text.find(defaultFlag);
    // An empty result means that the state lacks the expected text; the caller asserts on it
    // before loading anything.
    if (flag == std::string::npos)
        return {};
    text.replace(flag, defaultFlag.size(), "MIDIInputDefault=\"0\" midiOutForInputParamsEnabled=\"1\"");
    std::string settings = "<MIDIInputSettings settingCount=\"" + std::to_string(inputs) + "\">";
    for (std::int32_t i = 0; i < inputs; ++i)
    {
        // Parameter 199 gets channel 1 + 199 / 128 = 2, number 199 % 128 = 71 and MIDI enabled,
        // since it is odd; parameter 198 gets number 70 with MIDI disabled.
        settings += "<setting" + std::to_string(i) + " channel=\"" + std::to_string(1 + i / 128) +
                    "\" version=\"3\" number=\"" + std::to_string(i % 128) + "\" midiEnabled=\"" +
                    (i % 2 == 1 ? "1" : "0") +
                    "\" automationEnabled=\"1\" curve=\"Linear\" min=\"-1000000\""
                    " max=\"1000000\" type=\"CC\"/>";
    }
    settings += "</MIDIInputSettings>";
    // The last closing tag is taken, so the settings land behind everything else the preset holds.
    const std::size_t end = text.rfind("</Preset>");
    if (end == std::string::npos)
        return {};
    text.insert(end, settings);
    // One more than the size copies the terminator too, so the result can be read as a C string
    // like the chunk it came from.
    return std::vector<char>(text.c_str(), text.c_str() + text.size() + 1);
}

TEST_F(EntryRuleTest, TextsThatAreNotFiniteAreRefusedAndFiniteOnesClamped)
{
    // A refused row expects the 50 that was set beforehand, a taken row the clamped value. 1e300
    // is too large for a float but finite as a double, so it clamps to 500.0; -1e999 overflows a
    // double as well and is refused like inf.
    const struct
    {
        const char* name;
        const char* text;
        bool taken;
        const char* display;
    } cases[] = {
        {"Wet", "nan", false, "50"},
        {"Wet", "inf", false, "50"},
        {"Wet", "-1e999", false, "50"},
        {"Wet", "150", true, "100"},
        {"Wet", "-3", true, "0"},
        {"Wet", "50", true, "50"},
        {"Pre-Delay", "1e300", true, "500.0"},
        {"Pre-Delay", "-1e300", true, "0.0"},
        {"IR Start 1", "-50", true, "0.0"},
        {"IR Normalize 1", "7", true, "Amplitude"},
        {"Comb Freq 1", "1e9", true, "22.0 k"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " = " + c.text);
        const std::int32_t index = Parameter(c.name);
        // A known value first, so that an unchanged display proves that the refused text left the
        // parameter alone.
        if (!c.taken)
            ASSERT_TRUE(m_host.SetParameterText(index, "50"));
        EXPECT_EQ(m_host.SetParameterText(index, c.text), c.taken);
        EXPECT_EQ(m_host.GetParameterDisplay(index), c.display);
        // The host's text extension parses as the effect does.
        char text[128] = {};
        // The extension can write its answer into the buffer it reads, so it gets a writable copy
        // with room to spare instead of the literal.
        std::snprintf(text, sizeof(text), "%s", c.text);
        EXPECT_EQ(m_host.Dispatch(effVendorSpecific, 27, index, text) != 0, c.taken);
    }
    m_host.Resume(48000.0f, 256);
    // The sound runs with the parameters where the table left them, for example Comb Freq 1 at its
    // upper end of 22.0 k.
    EXPECT_TRUE(AllFinite(m_host.Process({Noise(4096, 1, 0.5f), Noise(4096, 2, 0.5f)})));
}

TEST_F(EntryRuleTest, AHostValueThatIsNotFiniteSetsTheDefault)
{
    const std::int32_t wet = Parameter("Wet");
    const std::int32_t delay = Parameter("Pre-Delay");
    // 30 is the default of neither parameter, so the displays of 100 and 0.0 below show a reset
    // and not a value left unchanged.
    ASSERT_TRUE(m_host.SetParameterText(wet, "30"));
    ASSERT_TRUE(m_host.SetParameterText(delay, "30"));
    m_host.SetParameter(wet, std::numeric_limits<float>::quiet_NaN());
    m_host.SetParameter(delay, std::numeric_limits<float>::infinity());
    EXPECT_EQ(m_host.GetParameterDisplay(wet), "100");
    EXPECT_EQ(m_host.GetParameterDisplay(delay), "0.0");
    // 7 is finite but above the normalized range of 0 to 1, and the display shows 100, the top of
    // the parameter's range.
    m_host.SetParameter(wet, 7.0f);
    EXPECT_EQ(m_host.GetParameterDisplay(wet), "100");
    m_host.Resume(48000.0f, 256);
    EXPECT_TRUE(AllFinite(m_host.Process({Noise(4096, 3, 0.5f), Noise(4096, 4, 0.5f)})));
}

// The dry pre-delay's latency shows the rate the effect prepared with.
TEST_F(EntryRuleTest, ASampleRateOutsideEightKilohertzTo768KilohertzIsRefused)
{
    // A pre-delay of 100 ms makes the latency a tenth of the rate: 4800 samples at 48000 Hz, 800
    // at 8000 Hz and 76800 at 768000 Hz.
    ASSERT_TRUE(m_host.SetParameterText(Parameter("Pre-Delay"), "100"));
    m_host.Resume(48000.0f, 256);
    ASSERT_EQ(m_host.GetEffect()->initialDelay, 4800);
    // 768001 and 7999 lie just outside the two bounds, which the second table shows to be accepted
    // themselves.
    const float refused[] = {std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             1e9f,
                             768001.0f,
                             7999.0f,
                             0.0f,
                             -48000.0f};
    for (float rate : refused)
    {
        SCOPED_TRACE(rate);
        m_host.Suspend();
        m_host.Resume(rate, 256);
        // A refused rate leaves the effect prepared as before, so the latency still belongs to
        // 48000 Hz and blocks still run.
        EXPECT_EQ(m_host.GetEffect()->initialDelay, 4800);
        EXPECT_TRUE(AllFinite(m_host.Process({Noise(1024, 5, 0.5f), Noise(1024, 6, 0.5f)})));
    }
    const std::pair<float, std::int32_t> taken[] = {{8000.0f, 800}, {768000.0f, 76800}};
    for (const auto& [rate, latency] : taken)
    {
        m_host.Suspend();
        m_host.Resume(rate, 256);
        EXPECT_EQ(m_host.GetEffect()->initialDelay, latency) << rate;
    }
}

// Every input parameter moves over its whole range: the even ones from the
// host, the odd ones from learned controllers whose ranges reach beyond the
// parameters'. (The two roads notify a parameter's listeners on different
// threads, so each parameter takes one of them.)
TEST_F(EntryRuleTest, AutomatingEveryParameterOverItsWholeRangeAllocatesNothing)
{
    constexpr int kBlock = 256;
    const std::int32_t inputs = InputCount(m_host);
    // The exact count matters below, where the last setting is looked up by its index, 199.
    ASSERT_EQ(inputs, 200);
    const std::vector<char> learned = LearnOddParameters(m_host.GetChunk(), inputs);
    ASSERT_FALSE(learned.empty());
    ASSERT_TRUE(m_host.SetChunk(learned));
    // The state is read back from the effect, so the search shows what it took in and not merely
    // what was sent.
    const std::vector<char> stored = m_host.GetChunk();
    ASSERT_NE(std::string(stored.data())
                  .find("<setting199 channel=\"2\" version=\"3\" number=\"71\" "
                        "midiEnabled=\"1\""),
              std::string::npos)
        << "the effect took the learned controllers";
    m_host.Resume(48000.0f, kBlock);

    // All audio buffers exist before the counting starts, so the test's own data adds nothing to
    // the count. Four inputs and two outputs are the effect's channel counts.
    std::vector<std::vector<float>> in{Noise(kBlock, 7, 0.3f), Noise(kBlock, 8, 0.3f), Noise(kBlock, 9, 0.3f),
                                       Noise(kBlock, 10, 0.3f)};
    std::vector<std::vector<float>> out(2, std::vector<float>(kBlock));
    float* inputBuffers[] = {in[0].data(), in[1].data(), in[2].data(), in[3].data()};
    float* outputBuffers[] = {out[0].data(), out[1].data()};
    // Sized once for one event per input parameter; later steps overwrite the events in place.
    std::vector<VSTHost::CHostMidiEvent> midi(static_cast<std::size_t>(inputs));
    const auto controllers = [&](int step)
    {
        for (std::int32_t i = 0; i < inputs; ++i)
        {
            // Neighbouring parameters lie 5 apart and each moves by 13 a step, wrapping at 128:
            // step 2 gives parameter 3 the value (26 + 15) % 128 = 41. As 13 and 128 share no
            // factor, no value repeats for a parameter within the 48 steps.
            const int value = (step * 13 + i * 5) % 128;
            // The status byte and number must match the learned pairs: parameter 199 is sent as
            // 0xB1, a control change on channel 2, with number 71. The position i % kBlock keeps
            // the event inside the block. Even parameters get events too, but their settings have
            // MIDI turned off.
            midi[static_cast<std::size_t>(i)] = {i % kBlock,
                                                 {static_cast<unsigned char>(0xB0 + i / 128),
                                                  static_cast<unsigned char>(i % 128),
                                                  static_cast<unsigned char>(value), 0}};
        }
    };
    // The first blocks size the host's event list and run the first ramps.
    controllers(0);
    for (int i = 0; i < 8; ++i)
    {
        m_host.SendMidi(midi);
        m_host.ProcessBlock(inputBuffers, outputBuffers, kBlock);
    }

    bool finite = true;
    std::size_t allocations = 0;
    for (int step = 0; step < 48; ++step)
    {
        // Filling the events and checking the output stay outside the counted call, which covers
        // just the setting, sending and processing.
        controllers(step);
        allocations += CAllocationCounter::CountDuring(
            [&]
            {
                // The twelve values run from 0 to 1 with both ends included: parameter 2 gets 11 /
                // 11 = 1 at step 5 and 0 at step 6. Over 48 steps an even parameter goes through
                // all twelve four times.
                for (std::int32_t i = 0; i < inputs; i += 2)
                    m_host.SetParameter(i, static_cast<float>((step + i * 3) % 12) / 11.0f);
                m_host.SendMidi(midi);
                m_host.ProcessBlock(inputBuffers, outputBuffers, kBlock);
            });
        finite = finite && AllFinite(out);
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_TRUE(finite);
    // The counter sees the module: a chunk request allocates there.
    void* data = nullptr;
    EXPECT_GT(CAllocationCounter::CountDuring([&] { m_host.Dispatch(effGetChunk, 0, 0, &data); }), 0u);
}

// The host's thread automates every input parameter, by value and by text,
// while the audio thread runs blocks.
TEST_F(EntryRuleTest, AHostThreadAutomatesEveryParameterWhileBlocksRun)
{
    constexpr int kBlock = 128;
    const std::int32_t inputs = InputCount(m_host);
    m_host.Resume(48000.0f, kBlock);
    std::atomic<bool> running{true};
    std::thread audio(
        [&]
        {
            // These buffers belong to the audio thread alone; the two threads share the effect and
            // the running flag.
            std::vector<std::vector<float>> in(4, std::vector<float>(kBlock, 0.25f));
            std::vector<std::vector<float>> out(2, std::vector<float>(kBlock));
            float* inputBuffers[] = {in[0].data(), in[1].data(), in[2].data(), in[3].data()};
            float* outputBuffers[] = {out[0].data(), out[1].data()};
            while (running)
                m_host.ProcessBlock(inputBuffers, outputBuffers, kBlock);
        });
    for (int pass = 0; pass < 4; ++pass)
    {
        for (std::int32_t i = 0; i < inputs; ++i)
        {
            // The value moves in quarters from 0 to 1, then the text pushes the same parameter
            // towards its upper end on even passes and its lower end on odd ones, so both ways of
            // setting it meet the running blocks.
            m_host.SetParameter(i, static_cast<float>((pass + i) % 5) / 4.0f);
            m_host.SetParameterText(i, pass % 2 == 0 ? "1e300" : "-1e300");
        }
    }
    // The flag must drop before the join, or the audio loop would never end. After the join this
    // thread has the effect to itself for the final check.
    running = false;
    audio.join();
    EXPECT_TRUE(AllFinite(m_host.Process({Noise(2048, 11, 0.5f), Noise(2048, 12, 0.5f)})));
}
} // namespace
} // namespace OrvikExt::VSTPlugin::Tests
