/*
 * Runs a plug-in wrapper with an oversampling ratio over a fake plug-in and checks audio, MIDI,
 * transport, latency and allocations on both the host side and the inner side. A fixture holds the
 * record, the fake, the wrapper and the host buffers; a test takes a block context from it, passes
 * that to the wrapper's processor, then reads the host outputs or what the fake recorded. Inputs
 * keep their contents between blocks, while outputs are refilled with a canary. Preparation must
 * come before blocks are resampled; without it they pass through at the host's size.
 */
#include "hosting/CAudioPluginWrapper.h"
#include "hosting/tests/FakePlugin.h"

#include "dsp/CMIDIEvent.h"
#include "dsp/tests/StreamBuffers.h"
#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace Orvik::Audio::PluginHost::Testing
{
namespace
{
// Lies far outside the test signals, which stay within 1 in magnitude, so a sample still equal to
// it after a block was not written.
constexpr float kCanary = 123.0f;
constexpr int kBlock = 256;

// A wrapper over a fake plug-in (pass-through unless changed), prepared at
// 48 kHz for blocks of up to kBlock samples, with host buffers.
struct COversampled
{
    // The record is declared before the fake and the wrapper, so it exists when the fake is built
    // on it and is destroyed after the wrapper.
    COversampled(double ratio, int quality)
        : fake(new CFakePlugin(record)), wrapper(fake, ratio, quality), in(2, kBlock), out(2, kBlock)
    {
        // What the fake records takes no allocation of the blocks.
        record.blockSizes.reserve(256);
        record.transportPositions.reserve(256);
        record.midiTimes.reserve(256);
    }

    // The host rate is fixed at 48 kHz, so a ratio of 2 makes the plug-in run at 96 kHz. Tests of
    // the unprepared state simply leave this call out.
    void Prepare(int maxBlock = kBlock)
    {
        DSP::ProcessingSetup setup;
        setup.maxBlockSize = maxBlock;
        wrapper.GetProcessor().Prepare(48000.0, setup);
    }

    // One block of n samples; the outputs are canary-filled first.
    DSP::ProcessContext Block(int n)
    {
        for (int c = 0; c < 2; ++c)
        {
            std::fill(out.Samples(c).begin(), out.Samples(c).end(), kCanary);
            // The flag belongs to the stream and outlasts a block, so it is reset together with
            // the samples.
            out.Stream(c).silent = false;
        }
        // The context points into the fixture's buffers, so n must not exceed kBlock. Transport
        // and MIDI are not set here; a test that needs them adds them to the returned context.
        DSP::ProcessContext block;
        block.inputs = &in.Streams();
        block.outputs = &out.Streams();
        block.samples = n;
        return block;
    }

    CFakeRecord record;
    CFakePlugin* fake;
    CAudioPluginWrapper wrapper;
    DSP::Testing::CStreamBuffers in;
    DSP::Testing::CStreamBuffers out;
};

// Time and musical position are derived from the one position field, so they agree: 48000 samples
// give 1 second and, at 120 bpm, 2 quarter notes. The position does not advance with the blocks; a
// test sets it.
class CTransport : public virtual DSP::ITransportInfo
{
public:
    double GetTempo() const override { return 120.0; }
    int GetTimeSigNumerator() const override { return 4; }
    int GetTimeSigDenominator() const override { return 4; }
    bool IsPlaying() const override { return true; }
    bool IsCycleActive() const override { return false; }
    bool IsRecording() const override { return false; }
    std::int64_t GetSamplePosition() const override { return position; }
    double GetTimeInSeconds() const override { return position / 48000.0; }
    double GetPPQPosition() const override { return position / 48000.0 * 2.0; }
    double GetBarStartPosition() const override { return 0.0; }
    double GetCycleStart() const override { return 0.0; }
    double GetCycleEnd() const override { return 0.0; }
    int GetSMPTEFrameRate() const override { return 0; }
    double GetSMPTEOffset() const override { return 0.0; }

    std::int64_t position = 0;
};

// Finds the click in the joined output of several blocks and compares its place with the reported
// latency, for twelve pairs of ratio and quality.
TEST(Oversampling, APassThroughPlugInComesOutDelayedByTheLatency)
{
    for (const double ratio : {2.0, 4.0, 8.0, 16.0})
    {
        for (const int quality : {0, 1, 2})
        {
            COversampled run(ratio, quality);
            run.Prepare();
            const int latency = run.wrapper.GetProcessor().GetLatency();
            ASSERT_GT(latency, 0);
            // A click at sample 10 of each channel, then silence.
            std::vector<float> left;
            std::vector<float> right;
            // Enough blocks to hold the delayed click whatever the latency: 300 gives 1 + 3 = 4
            // blocks or 1024 samples, and the click is due at 310.
            const int blocks = latency / kBlock + 3;
            for (int b = 0; b < blocks; ++b)
            {
                for (int c = 0; c < 2; ++c)
                {
                    std::fill(run.in.Samples(c).begin(), run.in.Samples(c).end(), 0.0f);
                }
                if (b == 0)
                {
                    run.in.Samples(0)[10] = 1.0f;
                    run.in.Samples(1)[10] = -0.5f;
                }
                run.wrapper.GetProcessor().Process(run.Block(kBlock));
                for (int k = 0; k < kBlock; ++k)
                {
                    ASSERT_NE(run.out.Samples(0)[k], kCanary) << "ratio " << ratio << " block " << b;
                    ASSERT_NE(run.out.Samples(1)[k], kCanary) << "ratio " << ratio << " block " << b;
                }
                left.insert(left.end(), run.out.Samples(0).begin(), run.out.Samples(0).end());
                right.insert(right.end(), run.out.Samples(1).begin(), run.out.Samples(1).end());
            }
            // The search compares magnitudes but the signed value is tested below, so a click that
            // came out inverted would fail.
            const auto peak = std::max_element(left.begin(), left.end(),
                                               [](float a, float b) { return std::fabs(a) < std::fabs(b); });
            const int at = static_cast<int>(peak - left.begin());
            EXPECT_NEAR(at, 10 + latency, 1) << "ratio " << ratio << " quality " << quality;
            EXPECT_NEAR(*peak, 1.0f, 0.2f) << "ratio " << ratio << " quality " << quality;
            // The right channel is read at the left channel's peak, which shows that both have the
            // same delay and gain. A left peak of 0.9 calls for -0.45 here.
            EXPECT_NEAR(right[at], -0.5f * *peak, 0.02f);
            // The 20 samples before the peak are left out because the click may spread there;
            // everything earlier must be near silence.
            for (int k = 0; k < at - 20; ++k)
            {
                ASSERT_LT(std::fabs(left[k]), 1e-3f) << "leading silence, ratio " << ratio;
            }
        }
    }
}

TEST(Oversampling, BlocksAllocateNothingOncePrepared)
{
    COversampled run(4.0, 1);
    run.Prepare();
    CTransport transport;
    // Warm-up blocks run outside the count, so a one-time allocation in the first blocks is not
    // held against the steady state.
    for (int b = 0; b < 4; ++b)
    {
        run.wrapper.GetProcessor().Process(run.Block(kBlock));
    }
    const std::size_t allocations = TestSupport::CAllocationCounter::CountDuring(
        [&]
        {
            for (int b = 0; b < 8; ++b)
            {
                // Full and half blocks alternate, 256 then 128 samples, so a change of block size
                // is covered too. The transport is attached only in the counted blocks.
                DSP::ProcessContext block = run.Block(b % 2 == 0 ? kBlock : kBlock / 2);
                block.transport = &transport;
                run.wrapper.GetProcessor().Process(block);
            }
        });
    EXPECT_EQ(allocations, 0u);
}

TEST(Oversampling, LatencyAndTailAreInHostSamples)
{
    COversampled run(2.0, 1);
    run.fake->processor.latency = 100;
    run.fake->processor.tail = -1;
    // The plug-in's 100 inner samples are 50 host samples at ratio 2. No queue delay is added
    // until the wrapper is prepared.
    EXPECT_EQ(run.wrapper.GetProcessor().GetLatency(), 50) << "before preparation";
    run.Prepare();
    const auto& processor = run.wrapper.GetWrapperProcessor();
    EXPECT_GE(processor.GetQueueDelay(), processor.GetUpsamplerLatency() + processor.GetDownsamplerLatency());
    EXPECT_EQ(processor.GetLatency(), 50 + processor.GetQueueDelay());
    EXPECT_EQ(processor.GetTailSize(), -1);
    // Changed after preparation and seen at once, so the tail is read from the plug-in on request
    // and not stored by Prepare. 101 / 2 is 50.5, which becomes 51.
    run.fake->processor.tail = 101;
    EXPECT_EQ(processor.GetTailSize(), 51) << "halves away from zero";
    EXPECT_DOUBLE_EQ(run.record.preparedRate, 96000.0);
    EXPECT_EQ(run.record.preparedSetup.maxBlockSize, 2 * kBlock);
}

// A ratio of 8 would turn 64 samples into 512; an unprepared wrapper must hand over 64.
TEST(Oversampling, BeforePreparationBlocksReachThePlugInUnchanged)
{
    COversampled run(8.0, 0);
    run.wrapper.GetProcessor().Process(run.Block(64));
    ASSERT_EQ(run.record.blockSizes.size(), 1u);
    EXPECT_EQ(run.record.blockSizes[0], 64);
}

// Loud input fills the converters first, then blocks with null inputs must fade to silence instead
// of repeating the old samples.
TEST(Oversampling, ABlockWithoutInputsFeedsSilence)
{
    COversampled run(2.0, 1);
    run.Prepare();
    std::fill(run.in.Samples(0).begin(), run.in.Samples(0).end(), 0.75f);
    std::fill(run.in.Samples(1).begin(), run.in.Samples(1).end(), 0.75f);
    for (int b = 0; b < 8; ++b)
    {
        run.wrapper.GetProcessor().Process(run.Block(kBlock));
    }
    // The inner streams keep no trace of the last inputs.
    for (int b = 0; b < 8; ++b)
    {
        DSP::ProcessContext block = run.Block(kBlock);
        block.inputs = nullptr;
        run.wrapper.GetProcessor().Process(block);
    }
    // The plug-in still runs on a full inner block of 512 samples when the host gives no inputs.
    EXPECT_EQ(run.record.blockSizes.back(), 2 * kBlock);
    // Only the last of the eight blocks is tested, since the earlier ones may still carry the
    // delayed end of the loud input.
    for (int k = 0; k < kBlock; ++k)
    {
        ASSERT_LT(std::fabs(run.out.Samples(0)[k]), 1e-4f);
    }
}

TEST(Oversampling, HostOutputsWithAStrideAreWritten)
{
    COversampled run(2.0, 1);
    run.Prepare();
    std::vector<float> interleaved(2 * kBlock, kCanary);
    // The two streams share one buffer of 512 floats: one takes the even elements and the other
    // the odd ones. Together they cover it, so one leftover canary means that a sample was missed
    // or the stride ignored.
    DSP::CAudioStream strided(interleaved.data(), kBlock, 0, 2);
    DSP::CAudioStream other(interleaved.data(), kBlock, 1, 2);
    DSP::CAudioStream records[] = {strided, other};
    DSP::CAudioStreams outputs(2, records, false);
    DSP::ProcessContext block = run.Block(kBlock);
    block.outputs = &outputs;
    run.wrapper.GetProcessor().Process(block);
    for (float x : interleaved)
    {
        ASSERT_NE(x, kCanary);
    }
}

// An event at host time t reaches the plug-in at (t + up) x ratio, and its echo reaches the host
// at t + up + down. Events that fall past the end of a block are held for the next and counted
// from its start.
TEST(Oversampling, MIDIIsRetimedBothWays)
{
    const double ratio = 4.0;
    COversampled run(ratio, 1);
    run.Prepare();
    const auto& processor = run.wrapper.GetWrapperProcessor();
    const double up = processor.GetUpsamplerLatency();
    const double down = processor.GetDownsamplerLatency();

    Core::Array<MIDI::CMIDIEvent> events;
    events.SetCount(2);
    events.GetData()[0].SetTime(0.0);
    // Beyond this block's inner length: it arrives in the next block.
    events.GetData()[1].SetTime(kBlock - 0.25);
    Containers::TConstVectorAdapter<MIDI::CMIDIEvent, MIDI::IConstMIDIEvent, Core::Array<MIDI::CMIDIEvent>,
                                    Core::TIdentityConverter<MIDI::IConstMIDIEvent, MIDI::CMIDIEvent>>
        input(events);
    MIDI::CBufferMIDITarget hostOut(16);
    hostOut.growable = true;

    // Past the converters' start, so each block's inner length is r x N.
    for (int b = 0; b < 8; ++b)
    {
        run.wrapper.GetProcessor().Process(run.Block(kBlock));
    }
    // Drops what the warm-up may have recorded, so the counts below start from zero.
    run.record.midiTimes.clear();
    DSP::ProcessContext block = run.Block(kBlock);
    block.midiInput = &input;
    block.midiOutput = &hostOut;
    run.wrapper.GetProcessor().Process(block);
    ASSERT_EQ(run.record.midiTimes.size(), 1u);
    EXPECT_DOUBLE_EQ(run.record.midiTimes[0], ratio * up);
    // The plug-in echoes each event; the host gets it back at t / r + the
    // downsampler's latency, once it is due.
    hostOut.SelectEventsBefore(-1.0);
    ASSERT_EQ(hostOut.GetCount(), 1);
    EXPECT_NEAR(hostOut.GetEvents().GetAt(0)->GetTime(), up + down, 1e-9);
    // Emptied so that the count after the next block covers that block's events alone.
    hostOut.Clear();

    DSP::ProcessContext next = run.Block(kBlock);
    Core::Array<MIDI::CMIDIEvent> none;
    Containers::TConstVectorAdapter<MIDI::CMIDIEvent, MIDI::IConstMIDIEvent, Core::Array<MIDI::CMIDIEvent>,
                                    Core::TIdentityConverter<MIDI::IConstMIDIEvent, MIDI::CMIDIEvent>>
        empty(none);
    next.midiInput = &empty;
    next.midiOutput = &hostOut;
    run.wrapper.GetProcessor().Process(next);
    ASSERT_EQ(run.record.midiTimes.size(), 2u);
    // With an upsampler latency of 10 the time is 265.75 x 4 = 1063, less the 1024 inner samples
    // of the first block, so 39.
    EXPECT_NEAR(run.record.midiTimes[1], (kBlock - 0.25 + up) * ratio - ratio * kBlock, 1e-9);

    hostOut.SelectEventsBefore(-1.0);
    ASSERT_EQ(hostOut.GetCount(), 1);
    // The event was sent at 255.75, which is -0.25 as seen from the start of this block, hence the
    // quarter sample less than for the first event.
    EXPECT_NEAR(hostOut.GetEvents().GetAt(0)->GetTime(), up + down - 0.25, 1e-9);

    // A block without MIDI input drops the events carried over into it.
    run.wrapper.GetProcessor().Process(block);
    // The context processed just before still refers to both input events, so it delivers the
    // first and carries the second over. This block has no MIDI input, and the carried event is
    // dropped here.
    DSP::ProcessContext bare = run.Block(kBlock);
    run.wrapper.GetProcessor().Process(bare);
    DSP::ProcessContext after = run.Block(kBlock);
    after.midiInput = &empty;
    run.wrapper.GetProcessor().Process(after);
    // Had the carried event survived the block without input, it would make a fourth entry.
    EXPECT_EQ(run.record.midiTimes.size(), 3u) << "only the first event of the third block arrived";
}

TEST(Oversampling, TheTransportIsSeenAtTheInnerRate)
{
    const double ratio = 2.0;
    COversampled run(ratio, 1);
    run.Prepare();
    const auto& processor = run.wrapper.GetWrapperProcessor();
    CTransport transport;
    transport.position = 48000;
    DSP::ProcessContext block = run.Block(kBlock);
    block.transport = &transport;
    run.wrapper.GetProcessor().Process(block);
    ASSERT_EQ(run.record.transportPositions.size(), 1u);
    // The audio the plug-in sees is late by the upsampler's latency, so the position is moved back
    // by it before scaling. A latency of 20.5 would give 47979.5 x 2 = 95959.
    EXPECT_EQ(run.record.transportPositions[0],
              std::llround((48000.0 - processor.GetUpsamplerLatency()) * ratio));

    // A delay of 480 host samples at 48 kHz is 0.01 seconds, or 0.02 quarter notes at this tempo.
    // The tempo itself is not scaled by the ratio.
    const CAudioPluginWrapper::CLocalTransportInfoWrapper local(transport, ratio, 480.0, 48000.0);
    EXPECT_DOUBLE_EQ(local.GetTimeInSeconds(), 1.0 - 0.01);
    // 120 bpm in 4/4: two quarter notes a second.
    EXPECT_DOUBLE_EQ(local.GetPPQPosition(), 2.0 - 0.02);
    EXPECT_EQ(local.GetTempo(), 120.0);
}
} // namespace
} // namespace Orvik::Audio::PluginHost::Testing
