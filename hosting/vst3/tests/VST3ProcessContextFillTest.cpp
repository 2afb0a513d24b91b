/*
 * Checks the host's filling and advancing of a ProcessContext against a scripted transport. Each
 * case fills a zeroed context from the transport and a sample rate, then compares the state flags
 * and the positions. The second test goes on to advance the filled context by a block of samples,
 * so its expected values build on what the fill left there.
 */
#include "hosting/vst3/VST3ProcessContextFill.h"
#include "dsp/ITransportInfo.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Orvik::Audio;
using namespace Orvik::Audio::VST3Host;
using OrvikExt::VST3::ProcessContext;

namespace
{
// The public fields are what the tests vary. The fixed position of 2.5 quarter notes lies inside
// the first bar of 3/4, so one more quarter note crosses a bar line.
class CTransport : public DSP::ITransportInfo
{
public:
    bool playing = true;
    bool recording = false;
    bool cycle = false;
    int denominator = 4;
    double GetTempo() const override { return 120.0; }
    int GetTimeSigNumerator() const override { return 3; }
    int GetTimeSigDenominator() const override { return denominator; }
    bool IsPlaying() const override { return playing; }
    bool IsCycleActive() const override { return cycle; }
    bool IsRecording() const override { return recording; }
    std::int64_t GetSamplePosition() const override { return 4800; }
    double GetTimeInSeconds() const override { return 0.1; }
    double GetPPQPosition() const override { return 2.5; }
    double GetBarStartPosition() const override { return 0.0; }
    double GetCycleStart() const override { return 4.0; }
    double GetCycleEnd() const override { return 8.0; }
    int GetSMPTEFrameRate() const override { return 0; }
    double GetSMPTEOffset() const override { return 0.0; }
};
} // namespace

TEST(VST3ProcessContextFillTest, TransportStatesGiveTheirFlags)
{
    constexpr std::uint32_t kMusical = 0x2E00;
    constexpr std::uint32_t kSystemTime = ProcessContext::kSystemTimeValid;
    for (auto [playing, recording, cycle, state] :
         {std::tuple{true, false, false, kMusical | kSystemTime | ProcessContext::kPlaying},
          {false, true, false, kMusical | kSystemTime | ProcessContext::kRecording},
          {false, false, true, kMusical | kSystemTime | 0x1004u}})
    {
        CTransport transport;
        transport.playing = playing;
        transport.recording = recording;
        transport.cycle = cycle;
        ProcessContext context{};
        FillVST3ProcessContext(context, &transport, 48000.0);
        EXPECT_EQ(context.state, state);
        EXPECT_EQ(context.sampleRate, 48000.0);
        EXPECT_EQ(context.projectTimeSamples, 4800);
        // The cycle end stays at the context's initial zero while the cycle is off, although the
        // transport still reports 8.0.
        EXPECT_EQ(context.cycleEndMusic, cycle ? 8.0 : 0.0);
    }
    // Without a transport the state must equal the system time flag exactly, so no musical
    // position is claimed as valid.
    ProcessContext bare{};
    FillVST3ProcessContext(bare, nullptr, 44100.0);
    EXPECT_EQ(bare.state, kSystemTime);
    EXPECT_GT(bare.systemTime, 0);
}

// Half a second at 120 beats per minute is one quarter note in 3/4 and half
// of one in 3/8 (whose bars are 1.5 quarter notes); the bar start follows by
// whole bars; a stopped transport keeps its positions, the system time moves.
TEST(VST3ProcessContextFillTest, AdvancingMovesPositionsByWholeBars)
{
    // In 3/4 the position goes from 2.5 to 3.5 and the bar start from 0 to 3. In 3/8 it goes to
    // 3.0, exactly on a bar line, which counts as the start of the new bar.
    for (auto [denominator, playing, position, bar] :
         {std::tuple{4, true, 3.5, 3.0}, {8, true, 3.0, 3.0}, {4, false, 2.5, 0.0}})
    {
        CTransport transport;
        transport.denominator = denominator;
        transport.playing = playing;
        ProcessContext context{};
        FillVST3ProcessContext(context, &transport, 48000.0);
        const std::int64_t systemTime = context.systemTime;
        AdvanceVST3ProcessContext(context, 24000);
        EXPECT_DOUBLE_EQ(context.projectTimeMusic, position) << denominator << playing;
        EXPECT_DOUBLE_EQ(context.barPositionMusic, bar) << denominator << playing;
        EXPECT_EQ(context.projectTimeSamples, playing ? 4800 + 24000 : 4800);
        // 24000 samples at 48000 Hz are half a second, in nanoseconds.
        EXPECT_EQ(context.systemTime - systemTime, 500000000);
    }
    // An infinite position must not carry over into the bar start.
    ProcessContext broken{};
    broken.state = ProcessContext::kPlaying;
    broken.sampleRate = 48000.0;
    broken.projectTimeMusic = std::numeric_limits<double>::infinity();
    broken.timeSigNumerator = 4;
    broken.timeSigDenominator = 4;
    AdvanceVST3ProcessContext(broken, 100);
    EXPECT_EQ(broken.barPositionMusic, 0.0);
}
