/*
 * Checks how CFilterBypassManager fades between a filter and its dry input, with a spy filter that
 * the tests adjust through its fields. The filter is set up first and then handed to Prepare;
 * bypass is switched between calls to ProcessBlock. RunBlocks cuts a signal into blocks with fresh
 * streams, so delays and ramps that span blocks have to survive inside the manager. The gain is 1
 * for the filter alone and 0 for the dry signal.
 */
#include "dsp/CBufferMIDITarget.h"
#include "dsp/CFilterBypassManager.h"
#include "dsp/tests/SpyFilter.h"
#include "dsp/tests/StreamBuffers.h"

#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace Orvik::Audio::DSP;
using Orvik::Audio::DSP::Testing::CSpyFilter;
using Orvik::Audio::DSP::Testing::CStreamBuffers;

void SetUpFilter(CSpyFilter& filter)
{
    ProcessingSetup setup;
    setup.maxBlockSize = 128;
    filter.Setup(48000.0, setup);
}

// Runs blocks of n samples of a mono signal through the manager and returns
// the output channels end to end.
std::vector<std::vector<float>> RunBlocks(CFilterBypassManager& manager, const std::vector<float>& signal,
                                          int n, int inputs, int outputs)
{
    std::vector<std::vector<float>> result(outputs);
    for (std::size_t start = 0; start < signal.size(); start += n)
    {
        const int length = static_cast<int>(std::min<std::size_t>(n, signal.size() - start));
        std::vector<std::vector<float>> in(inputs);
        for (auto& channel : in)
        {
            channel.assign(signal.begin() + start, signal.begin() + start + length);
        }
        CStreamBuffers input(in);
        // Outputs start at 9, so a channel the manager leaves unwritten shows up in the comparison
        // instead of passing as silence.
        CStreamBuffers output(outputs, length, 9.0f);
        ProcessContext context;
        context.inputs = &input.Streams();
        context.outputs = &output.Streams();
        context.samples = length;
        manager.ProcessBlock(context);
        for (int c = 0; c < outputs; ++c)
        {
            result[c].insert(result[c].end(), output.Samples(c).begin(), output.Samples(c).end());
        }
    }
    return result;
}

// Starts at 1, so the first sample differs from silence and each value tells its position:
// signal[k] is k + 1.
std::vector<float> Counting(int length)
{
    std::vector<float> signal(length);
    for (int i = 0; i < length; ++i)
    {
        signal[i] = static_cast<float>(i + 1);
    }
    return signal;
}

TEST(FilterBypassManager, RampStepFollowsTheRampTimeOrTheLatency)
{
    CSpyFilter filter;
    SetUpFilter(filter);
    CFilterBypassManager manager;
    manager.Prepare(&filter, 48000.0, 128);
    manager.SetRampTime(10.0);
    // 10 ms at 48000 Hz are 480 samples, so the step is a hair under 1/480; the comparison is
    // exact.
    EXPECT_EQ(manager.GetStep(), static_cast<float>(999.999952502551 / 480000.0));
    filter.SetLatency(1024);
    // Preparing again picks up the new latency, which now sets the ramp: 1024 samples in place of
    // 480.
    manager.Prepare(&filter, 48000.0, 128);
    EXPECT_EQ(manager.GetStep(), 1.0f / 1024.0f);
    EXPECT_EQ(manager.GetLatency(), 1024);
}

// The delay of 256 samples spans more than two blocks of 100, so dry samples have to be kept from
// call to call. Bypass is set before the first block, so no ramp mixes into the result.
TEST(FilterBypassManager, BypassedFilterWithLatencyOutputsItsInputDelayed)
{
    CSpyFilter filter;
    filter.SetLatency(256);
    SetUpFilter(filter);
    CFilterBypassManager manager;
    manager.Prepare(&filter, 48000.0, 100);
    manager.SetRampTime(10.0);
    manager.SetBypass(true);
    EXPECT_TRUE(manager.IsAtRest());
    const std::vector<float> signal = Counting(1000);
    const auto out = RunBlocks(manager, signal, 100, 2, 2);
    for (int k = 0; k < 1000; ++k)
    {
        // Sample 255 is still 0, sample 256 is signal[0] = 1 and sample 999 is signal[743] = 744.
        const float expected = k < 256 ? 0.0f : signal[k - 256];
        ASSERT_EQ(out[0][k], expected) << k;
        ASSERT_EQ(out[1][k], expected) << k;
    }
}

TEST(FilterBypassManager, UnknownBlockSizeSizesFor512Samples)
{
    CSpyFilter filter;
    filter.SetLatency(100);
    SetUpFilter(filter);
    CFilterBypassManager manager;
    manager.Prepare(&filter, 48000.0, 0);
    manager.SetRampTime(1.0);
    CStreamBuffers input(2, 512, 0.5f);
    CStreamBuffers output(2, 512);
    ProcessContext context;
    context.inputs = &input.Streams();
    context.outputs = &output.Streams();
    context.samples = 512;
    filter.processed.reserve(16); // the spy's own records
    filter.skipped.reserve(16);
    const std::size_t allocations = Orvik::TestSupport::CAllocationCounter::CountDuring(
        [&]
        {
            for (int block = 0; block < 8; ++block)
            {
                // Blocks 1, 4 and 7 are bypassed, so the counted run switches in both directions.
                manager.SetBypass(block % 3 == 1);
                manager.ProcessBlock(context);
            }
        });
    EXPECT_EQ(allocations, 0u);
}

// Until a block has run, SetBypass takes effect without a ramp, so the second call finds the gain
// at rest and ends at 1.
TEST(FilterBypassManager, TogglingTwiceBeforeTheFirstBlockLeavesNoRamp)
{
    CSpyFilter filter;
    SetUpFilter(filter);
    CFilterBypassManager manager;
    manager.Prepare(&filter, 48000.0, 128);
    manager.SetRampTime(10.0);
    manager.SetBypass(true);
    manager.SetBypass(false);
    EXPECT_TRUE(manager.IsAtRest());
    EXPECT_EQ(manager.GetGain(), 1.0f);
}

TEST(FilterBypassManager, IdentityFilterPassesItsInputThroughTheRamp)
{
    CSpyFilter filter;
    SetUpFilter(filter);
    CFilterBypassManager manager;
    manager.Prepare(&filter, 48000.0, 128);
    manager.SetRampTime(1.0);
    // An active block comes first, because a toggle before it would jump instead of ramping.
    RunBlocks(manager, std::vector<float>(128, 0.5f), 128, 2, 2);
    manager.SetBypass(true);
    EXPECT_FALSE(manager.IsAtRest());
    // 1 ms is 48 samples, so the ramp ends inside the second block of 32. Dry and filtered samples
    // are equal, so the weights cancel out: g * 0.5 + (1 - g) * 0.5 is 0.5, up to rounding.
    const auto out = RunBlocks(manager, std::vector<float>(128, 0.5f), 32, 2, 2);
    for (float x : out[0])
    {
        ASSERT_NEAR(x, 0.5f, 1e-6f);
    }
    EXPECT_TRUE(manager.IsAtRest());
    EXPECT_EQ(manager.GetGain(), 0.0f);
}

TEST(FilterBypassManager, ReversingMidRampMovesTheGainByAtMostOneStepPerSample)
{
    // A silent filter that keeps its tail: the output is the dry signal
    // weighted by 1 - gain, so a constant 1 shows the gain sample by sample.
    CSpyFilter filter;
    filter.mute = true;
    filter.keepsTail = true;
    SetUpFilter(filter);
    CFilterBypassManager manager;
    manager.Prepare(&filter, 48000.0, 128);
    manager.SetRampTime(2.0); // 96 samples
    RunBlocks(manager, std::vector<float>(64, 1.0f), 64, 2, 2);
    // The gain falls by 1/96 per sample and is near 1 - 32/96 = 0.67 after block 0. Block 1 turns
    // it round from there, about 32 samples bring it back to 1, and the later blocks stay at rest.
    manager.SetBypass(true);
    std::vector<float> gains;
    for (int block = 0; block < 6; ++block)
    {
        if (block == 1)
        {
            manager.SetBypass(false);
        }
        const auto out = RunBlocks(manager, std::vector<float>(32, 1.0f), 32, 2, 2);
        for (float x : out[0])
        {
            gains.push_back(1.0f - x);
        }
    }
    const float step = manager.GetStep();
    ASSERT_GT(step, 0.0f);
    for (std::size_t k = 1; k < gains.size(); ++k)
    {
        // gains[32] is the first sample after the reversal; a gain restarted from 0 or 1 would
        // jump there by many steps. The factor 1.001 leaves room for float rounding.
        ASSERT_LE(std::fabs(gains[k] - gains[k - 1]), step * 1.001f) << k;
    }
    EXPECT_LT(gains[31], 0.7f); // faded towards bypass
    EXPECT_GT(gains[32], gains[31] - step * 1.001f);
    EXPECT_EQ(gains.back(), 1.0f); // back to the filter alone
    EXPECT_TRUE(manager.IsAtRest());
    EXPECT_FALSE(manager.IsBypassed());
}

// Output 1 has no input of its own, so it has to take the mono channel or it would keep its 9.
TEST(FilterBypassManager, MonoInStereoOutFilterBypassedFeedsBothOutputs)
{
    CSpyFilter filter{CProcessInfo(1, 2)};
    SetUpFilter(filter);
    CFilterBypassManager manager;
    manager.Prepare(&filter, 48000.0, 128);
    manager.SetBypass(true);
    const auto out = RunBlocks(manager, Counting(64), 64, 1, 2);
    EXPECT_EQ(out[0], Counting(64));
    EXPECT_EQ(out[1], Counting(64));
}

TEST(FilterBypassManager, BypassToSilenceOutputsSilenceAndGoesIdle)
{
    CSpyFilter filter;
    SetUpFilter(filter);
    CFilterBypassManager manager;
    manager.SetBypassToSilence(true);
    manager.Prepare(&filter, 48000.0, 128);
    manager.SetBypass(true);
    const auto out = RunBlocks(manager, Counting(64), 64, 2, 2);
    EXPECT_EQ(out[0], std::vector<float>(64, 0.0f));
    EXPECT_TRUE(manager.IsIdle());

    // Silent output alone does not make the manager idle: this filter keeps its tail and reports
    // it as endless with -1, so it still has to run.
    CSpyFilter tail;
    tail.keepsTail = true;
    tail.SetTail(-1);
    SetUpFilter(tail);
    CFilterBypassManager reverb;
    reverb.SetBypassToSilence(true);
    reverb.Prepare(&tail, 48000.0, 128);
    RunBlocks(reverb, Counting(64), 64, 2, 2);
    reverb.SetBypass(true); // no ramp time: at once
    RunBlocks(reverb, Counting(64), 64, 2, 2);
    EXPECT_FALSE(reverb.IsIdle()); // its tail sounds without end
}

TEST(FilterBypassManager, PassedThroughMIDIGoesAroundABypassedFilter)
{
    CSpyFilter filter;
    filter.passesMIDI = true;
    SetUpFilter(filter);
    CFilterBypassManager manager;
    manager.Prepare(&filter, 48000.0, 128);
    manager.SetBypass(true);

    Orvik::Audio::MIDI::CBufferMIDITarget events(4);
    events.SendEvent(Orvik::Audio::MIDI::CMIDIEvent());
    events.SendEvent(Orvik::Audio::MIDI::CMIDIEvent());
    events.SelectEventsBefore(-1);
    Orvik::Audio::MIDI::CBufferMIDITarget received(4);
    CStreamBuffers input(2, 16);
    CStreamBuffers output(2, 16);
    ProcessContext context;
    context.inputs = &input.Streams();
    context.outputs = &output.Streams();
    context.samples = 16;
    context.midiInput = &events.GetEvents();
    context.midiOutput = &received;
    manager.ProcessBlock(context);
    EXPECT_EQ(received.GetCount(), 2);

    // Active, the filter gets the events itself.
    CFilterBypassManager active;
    CSpyFilter tail;
    tail.passesMIDI = true;
    tail.SetTail(-1);
    SetUpFilter(tail);
    active.Prepare(&tail, 48000.0, 128);
    // The context is used again, so received still holds the 2 events of the bypassed run;
    // forwarding them around the active filter too would make 4.
    active.ProcessBlock(context);
    EXPECT_EQ(tail.midiSeen, 2);
    EXPECT_EQ(received.GetCount(), 2);
}
} // namespace
