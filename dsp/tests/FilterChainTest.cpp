/*
 * Runs small chains of spy filters and checks how CFilterChain routes channels, adds up latencies
 * and tails, and treats silent blocks. Members are added first, then Setup fixes the block size
 * and the internal pool streams, and only then do Process and ProcessSilence get blocks. Channels
 * that a member does not write travel on to the next one, partly through the pool. Two spy
 * subclasses make routing and silence visible in the output samples, and an allocation counter
 * checks that processing leaves the heap alone.
 */
#include "dsp/CFilterChain.h"
#include "dsp/tests/SpyFilter.h"
#include "dsp/tests/StreamBuffers.h"

#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace Orvik::Audio::DSP;
using Orvik::Audio::DSP::Testing::CSpyFilter;
using Orvik::Audio::DSP::Testing::CStreamBuffers;
using Orvik::TestSupport::CAllocationCounter;

// A 4-in/2-out member that adds ten times its side chain (inputs 2 and 3)
// to its main channels.
class CSideChainMixer : public CSpyFilter
{
public:
    CSideChainMixer() : CSpyFilter(CProcessInfo(4, 2)) {}
    // Copies as the mixer's own type, so a clone keeps the ProcessBlock below.
    IFilter* Clone() const override { return new CSideChainMixer(*this); }
    // Needs four input and two output streams, as it reads and writes them without checking the
    // counts.
    void ProcessBlock(const ProcessContext& context) override
    {
        for (int c = 0; c < 2; ++c)
        {
            const float* main = context.inputs->GetAt(c)->GetConstSamples();
            const float* side = context.inputs->GetAt(c + 2)->GetConstSamples();
            float* out = context.outputs->GetAt(c)->GetSamples();
            for (int k = 0; k < context.samples; ++k)
            {
                // Both inputs are read at k before k is written, so an output may share its buffer
                // with its main input.
                out[k] = main[k] + 10.0f * side[k];
            }
            // The silent flag is kept beside the samples, so written sound has to be marked for
            // readers that go by the flag.
            context.outputs->GetAt(c)->SetSilent(false);
        }
    }
};

// A member whose silent blocks follow a script: it answers `sounds` and
// then writes 0.5 to its outputs.
class CScriptedSilence : public CSpyFilter
{
public:
    // The return value tells the chain whether the outputs now hold sound. On false they are left
    // as they were, so the caller must not take them for silence.
    bool ProcessSilence(const ProcessContext& context) override
    {
        ++silentCalls;
        if (sounds)
        {
            for (int c = 0; c < context.outputs->GetCount(); ++c)
            {
                std::fill_n(context.outputs->GetAt(c)->GetSamples(), context.samples, 0.5f);
                context.outputs->GetAt(c)->SetSilent(false);
            }
        }
        return sounds;
    }
    bool NeedsProcessing(const ProcessContext&) const override { return needsProcessing; }
    bool sounds = false;
    bool needsProcessing = false;
    int silentCalls = 0;
};

ProcessingSetup BlockSetup(int maxBlockSize)
{
    ProcessingSetup setup;
    setup.maxBlockSize = maxBlockSize;
    return setup;
}

// The context only points at the streams, so both buffers must outlive it. Null inputs make the
// block for ProcessSilence, which gets no input samples.
ProcessContext Block(CStreamBuffers* inputs, CStreamBuffers& outputs, int samples)
{
    ProcessContext context;
    context.inputs = inputs != nullptr ? &inputs->Streams() : nullptr;
    context.outputs = &outputs.Streams();
    context.samples = samples;
    return context;
}

// The first member has two outputs, so inputs 2 and 3 can reach the second only if the chain
// carries them past it. Output 0 is then 1 + 10 * 3 = 31 and output 1 is 2 + 10 * 4 = 42.
TEST(FilterChainTest, SideChainTravelsThroughPoolStreams)
{
    CFilterChain chain(2);
    CSpyFilter first(CProcessInfo(4, 2));
    CSideChainMixer second;
    chain.AddFilter(&first, false);
    chain.AddFilter(&second, false);
    chain.Setup(48000.0, BlockSetup(8));
    EXPECT_EQ(chain.GetCurrentIOConfiguration().GetInputs().GetCount(), 4);
    EXPECT_EQ(chain.GetCurrentIOConfiguration().GetOutputs().GetCount(), 2);

    CStreamBuffers in({{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}, {4, 4, 4, 4}});
    CStreamBuffers out(2, 4, 9.0f);
    chain.Process(Block(&in, out, 4));
    EXPECT_EQ(out.Samples(0), (std::vector<float>(4, 31.0f)));
    EXPECT_EQ(out.Samples(1), (std::vector<float>(4, 42.0f)));
    EXPECT_EQ(first.processed.size(), 1u);
}

TEST(FilterChainTest, UnwrittenChannelsPassThroughAndPoolStartsSilent)
{
    CFilterChain stereo(1);
    CSpyFilter mono(CProcessInfo(1, 1));
    stereo.AddFilter(&mono, false);
    // Widens the chain beyond its mono member, before Setup. The member writes channel 0 only, so
    // the chain itself has to copy 4, 5, 6 to output 1 in place of the 9s.
    stereo.SetProcessInfo(CProcessInfo(2, 2));
    stereo.Setup(48000.0, BlockSetup(4));
    CStreamBuffers in({{1, 2, 3}, {4, 5, 6}});
    CStreamBuffers out(2, 3, 9.0f);
    stereo.Process(Block(&in, out, 3));
    EXPECT_EQ(out.Samples(0), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(out.Samples(1), (std::vector<float>{4, 5, 6}));

    // 1 in, 2 out: one pool stream, silent after a member that writes both outputs.
    CFilterChain widening(1);
    CSpyFilter both(CProcessInfo(1, 2));
    widening.AddFilter(&both, false);
    widening.Setup(48000.0, BlockSetup(4));
    CStreamBuffers monoIn({{1, 2, 3}});
    CStreamBuffers wideOut(2, 3, 9.0f);
    widening.Process(Block(&monoIn, wideOut, 3));
    EXPECT_EQ(wideOut.Samples(0), (std::vector<float>{1, 2, 3}));
}

TEST(FilterChainTest, LatenciesAddAndTailsAddAlongMembersWithOutputs)
{
    CFilterChain latencies(3);
    CSpyFilter a, b, c;
    a.SetLatency(64);
    c.SetLatency(128);
    for (CSpyFilter* member : {&a, &b, &c})
    {
        latencies.AddFilter(member, false);
    }
    latencies.Setup(48000.0, BlockSetup(16));
    EXPECT_EQ(latencies.GetLatency(), 192);

    // The meter has no outputs, so its tail counts from the tails before it but is not handed on.
    // The first row compares 100 + 30 = 130 with 100 + 50 = 150 and gives 150; the last compares
    // 10 + 5 with 10 + 200 and gives 210. One endless tail, -1, makes the whole chain endless.
    const struct
    {
        int tails[3];
        int expected;
    } cases[] = {{{100, 50, 30}, 150}, {{100, -1, 30}, -1}, {{0, 0, 0}, 0}, {{10, 200, 5}, 210}};
    for (const auto& row : cases)
    {
        CFilterChain chain(3);
        CSpyFilter first, meter(CProcessInfo(2, 0)), last;
        first.SetTail(row.tails[0]);
        meter.SetTail(row.tails[1]);
        last.SetTail(row.tails[2]);
        chain.AddFilter(&first, false);
        chain.AddFilter(&meter, false);
        chain.AddFilter(&last, false);
        chain.Setup(48000.0, BlockSetup(16));
        EXPECT_EQ(chain.GetTailSize(), row.expected) << row.tails[0] << " " << row.tails[1];
    }
    EXPECT_EQ(CFilterChain(0).GetTailSize(), 0);
    EXPECT_EQ(CFilterChain(0).GetLatency(), 0);
}

// The quiet member answers false, the next one writes 0.5 and answers true. From there on the
// block holds sound, so the reader has to get an ordinary block of 4 samples and pass the 0.5 on.
TEST(FilterChainTest, SilentBlockHandsOverToProcessAfterTheFirstSoundingMember)
{
    CFilterChain chain(3);
    CScriptedSilence quiet, sounding;
    CSpyFilter reader;
    sounding.sounds = true;
    chain.AddFilter(&quiet, false);
    chain.AddFilter(&sounding, false);
    chain.AddFilter(&reader, false);
    chain.Setup(48000.0, BlockSetup(4));
    CStreamBuffers in(2, 4);
    CStreamBuffers out(2, 4, 9.0f);
    chain.Process(Block(&in, out, 4));
    // Drops the record of the block before, so that only the silent block is counted below.
    reader.processed.clear();

    EXPECT_TRUE(chain.ProcessSilence(Block(nullptr, out, 4)));
    EXPECT_EQ(quiet.silentCalls, 1);
    EXPECT_EQ(sounding.silentCalls, 1);
    EXPECT_EQ(reader.processed, (std::vector<int>{4}));
    EXPECT_EQ(out.Samples(1), (std::vector<float>(4, 0.5f)));
}

// One silent block has to reach the member after sound, since the member may still have something
// to give. It answers false, so the next silent block leaves the member out and its call count
// stays at 1.
TEST(FilterChainTest, SilenceIsSkippedOnceABlockProducedNothing)
{
    CFilterChain chain(1);
    CScriptedSilence member;
    chain.AddFilter(&member, false);
    chain.Setup(48000.0, BlockSetup(4));
    CStreamBuffers in(2, 4, 1.0f);
    CStreamBuffers out(2, 4, 9.0f);
    chain.Process(Block(&in, out, 4));

    EXPECT_FALSE(chain.ProcessSilence(Block(nullptr, out, 4))) << "the block after sound still runs";
    EXPECT_EQ(member.silentCalls, 1);
    EXPECT_FALSE(chain.ProcessSilence(Block(nullptr, out, 4)));
    EXPECT_EQ(member.silentCalls, 1) << "then only the outputs are silenced";
    EXPECT_TRUE(out.Stream(0).IsSilent());
}

TEST(FilterChainTest, PoolStreamsFollowTheSetupBlockSize)
{
    // With -1, an unknown size, the pool has to hold blocks of 256 samples. The row with 0 runs an
    // empty block; its buffers still get one sample each through std::max.
    const struct
    {
        int maxBlockSize;
        int blocks;
    } cases[] = {{-1, 256}, {0, 0}, {64, 64}};
    for (const auto& row : cases)
    {
        CFilterChain chain(1);
        CSpyFilter member(CProcessInfo(4, 2));
        member.processed.reserve(4);
        chain.AddFilter(&member, false);
        chain.Setup(48000.0, BlockSetup(row.maxBlockSize));
        // The pool is only reachable through a block; one of the largest
        // announced size must not allocate.
        CStreamBuffers in(4, std::max(row.blocks, 1), 1.0f);
        CStreamBuffers out(2, std::max(row.blocks, 1));
        ProcessContext context = Block(&in, out, row.blocks);
        EXPECT_EQ(CAllocationCounter::CountDuring([&] { chain.Process(context); }), 0u) << row.maxBlockSize;
    }
}

TEST(FilterChainTest, BlocksWithVariationsAllocateNothing)
{
    CFilterChain chain(2);
    CSpyFilter first(CProcessInfo(4, 2));
    CSideChainMixer second;
    // The spies' own records must not allocate inside the counted blocks.
    for (CSpyFilter* member : {static_cast<CSpyFilter*>(&first), static_cast<CSpyFilter*>(&second)})
    {
        member->processed.reserve(16);
        member->skipped.reserve(16);
    }
    chain.AddFilter(&first, false);
    chain.ExportLastFilterParams("First ", nullptr, nullptr);
    chain.AddLastFilterBypassParam("First On", true, nullptr);
    chain.AddFilter(&second, false);
    chain.ExportLastFilterParams(nullptr, " Second", nullptr);
    chain.ExportLastFilterStrings(nullptr, nullptr);
    ProcessingSetup setup = BlockSetup(32);
    // Has to match the count given to variations.Init below.
    setup.variationsCount = 1;
    chain.Setup(48000.0, setup);

    CFilterPropertiesVariations variations;
    variations.Init(chain, 1);
    // Each new value is paired with its dirty flag. Value 2 is the "First On" switch that follows
    // the first member's own parameters; setting it to 0 is what leaves that member bypassed at
    // the end.
    variations.GetNextProperties().GetParamsValues().SetAt(0, 3.0);
    variations.GetNextProperties().GetDirtyFlags(kFilterParams).GetAt(0)->SetDirty();
    variations.GetNextProperties().GetParamsValues().SetAt(2, 0.0);
    variations.GetNextProperties().GetDirtyFlags(kFilterParams).GetAt(2)->SetDirty();
    CStreamBuffers in(4, 32, 0.25f);
    CStreamBuffers silentIn(4, 32);
    CStreamBuffers out(2, 32);
    chain.SetInputProperties(variations.GetCurrentProperties());
    // The first split of each member may grow a flag list once.
    ProcessContext warm = Block(&in, out, 32);
    chain.Process(warm);

    const std::size_t allocations = CAllocationCounter::CountDuring(
        [&]
        {
            for (int block = 0; block < 4; ++block)
            {
                // Ramps are computed for the block's 32 samples before the chain runs, and Commit
                // closes the round after both blocks have used them.
                variations.ComputeRamps(32, nullptr, nullptr);
                ProcessContext context = Block(&in, out, 32);
                context.variations = &variations;
                chain.SetInputProperties(variations.GetCurrentProperties());
                chain.Process(context);
                chain.ProcessSilence(Block(nullptr, out, 32));
                variations.Commit(true);
            }
        });
    EXPECT_EQ(allocations, 0u);
    EXPECT_TRUE(chain.GetItem(0).bypassManager->IsBypassed());
    // An empty list gives 0.0 and fails the check instead of being read out of range.
    EXPECT_DOUBLE_EQ(second.params.empty() ? 0.0 : second.params[0], 1.0);
}
} // namespace
