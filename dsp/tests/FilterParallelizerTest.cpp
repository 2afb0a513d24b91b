/*
 * Checks how CFilterParallelizer delays, sums, switches off and silences branches that run side by
 * side. Each test that listens to output adds spy branches, calls Setup, pushes short stereo
 * blocks through Process or ProcessSilence and compares samples with hand-computed sums. The gains
 * make a branch recognisable, so a result of 2.75 tells that 0.25 and 2.5 both took part, while
 * CSummingSpy records what reached the summing stage. Stack filters are added with false and heap
 * ones with true, which hands over ownership.
 */
#include "dsp/CFilterParallelizer.h"
#include "dsp/tests/SpyFilter.h"
#include "dsp/tests/StreamBuffers.h"

#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace Orvik::Audio::DSP;
using Orvik::Audio::DSP::Testing::CSpyFilter;
using Orvik::Audio::DSP::Testing::CStreamBuffers;
using Orvik::TestSupport::CAllocationCounter;

// A branch that writes its inputs times gain and reports the given latency
// (without delaying anything itself).
class CGainBranch : public CSpyFilter
{
public:
    explicit CGainBranch(float gain, int latency = 0) : m_gain(gain) { SetLatency(latency); }
    IFilter* Clone() const override { return new CGainBranch(*this); }
    void ProcessBlock(const ProcessContext& context) override
    {
        for (int c = 0; c < context.outputs->GetCount(); ++c)
        {
            const float* in = context.inputs->GetAt(c)->GetConstSamples();
            float* out = context.outputs->GetAt(c)->GetSamples();
            for (int k = 0; k < context.samples; ++k)
            {
                out[k] = m_gain * in[k];
            }
            context.outputs->GetAt(c)->SetSilent(false);
        }
    }

private:
    float m_gain;
};

// A summing filter that records its calls and adds its inputs into its
// outputs.
class CSummingSpy : public CSpyFilter
{
public:
    struct Call
    {
        bool empty;
        // The first sample of input 0; 0 for the empty call.
        float first;
        // The outputs the call was given.
        const void* outputs;
    };

    IFilter* Clone() const override { return new CSummingSpy(*this); }
    void Process(const ProcessContext& context) override
    {
        const bool empty = CFilterParallelizer::IsEmptyContext(context);
        // The condition keeps the empty call from reading input 0; such a call is recorded with 0
        // instead.
        calls.push_back(
            {empty, empty ? 0.0f : context.inputs->GetAt(0)->GetConstSamples()[0], context.outputs});
        if (!empty)
        {
            AddAudioStreams(*context.inputs, *context.outputs, context.samples);
        }
    }
    bool ProcessSilence(const ProcessContext& context) override
    {
        Process(context);
        return false;
    }

    std::vector<Call> calls;
};

ProcessingSetup ParallelSetup(int maxBlockSize)
{
    ProcessingSetup setup;
    setup.maxBlockSize = maxBlockSize;
    return setup;
}

// The context only points at the streams, so both buffers must outlive it. Non-const references
// keep temporaries from being passed.
ProcessContext Block(CStreamBuffers& inputs, CStreamBuffers& outputs, int samples)
{
    ProcessContext context;
    context.inputs = &inputs.Streams();
    context.outputs = &outputs.Streams();
    context.samples = samples;
    return context;
}

TEST(FilterParallelizerTest, BranchesAreAlignedOnTheLargestLatency)
{
    // The early branch must be delayed by 100 samples to line up with the late one. Because the
    // late branch reports 100 but passes its input straight on, its 10 appears at sample 0, and
    // the early branch's 1 at sample 100, index 36 of the second block.
    CFilterParallelizer parallelizer(2);
    CGainBranch early(1.0f, 0);
    CGainBranch late(10.0f, 100);
    parallelizer.AddFilter(&early, false);
    parallelizer.AddFilter(&late, false);
    parallelizer.Setup(48000.0, ParallelSetup(64));
    EXPECT_EQ(parallelizer.GetLatency(), 100);

    // An impulse at sample 0, run in blocks of 64 so that the delayed copy
    // crosses a block boundary.
    std::vector<float> left;
    for (int block = 0; block < 3; ++block)
    {
        CStreamBuffers in(2, 64);
        in.Samples(0)[0] = block == 0 ? 1.0f : 0.0f;
        in.Samples(1)[0] = block == 0 ? 1.0f : 0.0f;
        CStreamBuffers out(2, 64);
        parallelizer.Process(Block(in, out, 64));
        left.insert(left.end(), out.Samples(0).begin(), out.Samples(0).end());
    }
    for (int k = 0; k < static_cast<int>(left.size()); ++k)
    {
        const float expected = k == 0 ? 10.0f : k == 100 ? 1.0f : 0.0f;
        EXPECT_EQ(left[k], expected) << k;
    }

    CSummingSpy summer;
    summer.SetLatency(7);
    parallelizer.SetSummingFilter(&summer, false);
    // The summing filter comes after the aligned branches, so its latency is added to the largest
    // branch latency: 100 + 7.
    EXPECT_EQ(parallelizer.GetLatency(), 107);
}

TEST(FilterParallelizerTest, MonoBranchIsAddedIntoEveryChannel)
{
    CFilterParallelizer parallelizer(2);
    CGainBranch stereo(1.0f);
    CSpyFilter mono(MakeChannelsProcessInfo(1));
    parallelizer.AddFilter(&stereo, false);
    parallelizer.AddFilter(&mono, false);
    parallelizer.Setup(48000.0, ParallelSetup(16));
    ASSERT_EQ(parallelizer.GetCurrentIOConfiguration().GetOutputs().GetCount(), 2);

    CStreamBuffers in({std::vector<float>(16, 0.5f), std::vector<float>(16, 2.0f)});
    CStreamBuffers out(2, 16);
    // The mono branch works on the left input and its 0.5 goes to both sides: 0.5 + 0.5 = 1.0 and
    // 2.0 + 0.5 = 2.5. Averaged inputs would give 1.75 and 3.25.
    parallelizer.Process(Block(in, out, 16));
    EXPECT_EQ(out.Samples(0)[3], 1.0f);
    EXPECT_EQ(out.Samples(1)[3], 2.5f);
}

TEST(FilterParallelizerTest, SilentBlocksDeliverTheDelayedSignalThenOnlyForwardValues)
{
    CFilterParallelizer parallelizer(2);
    CGainBranch early(1.0f, 0);
    CGainBranch late(10.0f, 100);
    parallelizer.AddFilter(&early, false);
    // The export applies to the filter added last, so it must stand between the two AddFilter
    // calls for parameter 0 to reach the early branch.
    parallelizer.ExportLastFilterParams(nullptr, nullptr, nullptr);
    parallelizer.AddFilter(&late, false);
    parallelizer.Setup(48000.0, ParallelSetup(64));

    CStreamBuffers in(2, 64);
    in.Samples(0)[40] = 1.0f;
    CStreamBuffers out(2, 64);
    parallelizer.Process(Block(in, out, 64));
    EXPECT_EQ(out.Samples(0)[40], 10.0f);

    // The early branch's impulse leaves its delay line at sample 140.
    const bool expected[] = {true, true, false, false};
    // Sample 140 lies in the third block overall (128 to 191), which is silent block 1, at index
    // 12. Block 0 already returns true because the delay line still holds the impulse; from block
    // 2 on the line is drained.
    for (int block = 0; block < 4; ++block)
    {
        // The fill of 9 exposes an output that was left unwritten; zeros are expected even from
        // the blocks that return false.
        CStreamBuffers silentOut(2, 64, 9.0f);
        ProcessContext silent = Block(in, silentOut, 64);
        silent.inputs = nullptr;
        EXPECT_EQ(parallelizer.ProcessSilence(silent), expected[block]) << block;
        EXPECT_EQ(silentOut.Samples(0)[12], block == 1 ? 1.0f : 0.0f) << block;
    }

    // Nothing left to process: the variations' current and then next
    // snapshot still reach the members.
    CFilterPropertiesVariations variations;
    variations.Init(parallelizer, 1);
    variations.GetNextProperties().GetParamsValues().SetAt(0, 4.0);
    variations.GetNextProperties().GetDirtyFlags(kFilterParams).GetAt(0)->SetDirty();
    variations.ComputeRamps(64, nullptr, nullptr);
    ProcessContext changing = Block(in, out, 64);
    changing.inputs = nullptr;
    changing.variations = &variations;
    const std::size_t blocks = early.processed.size();
    EXPECT_FALSE(parallelizer.ProcessSilence(changing));
    EXPECT_EQ(early.params.empty() ? 0.0 : early.params[0], 4.0);
    EXPECT_EQ(early.processed.size(), blocks);
}

TEST(FilterParallelizerTest, TailsTable)
{
    const struct
    {
        int first;
        int second;
        int summing;
        int expected;
    } cases[] = {{0, 0, 500, 0}, {100, 0, 500, 600}, {-1, 0, 500, -1}, {100, 0, -1, -1}};
    // The summing tail counts only once a branch has a tail: 0 and 0 give 0, but 100 gives 100 +
    // 500 = 600. A -1 from either stage becomes the result itself and is not added, which would
    // give 499 or 99.
    for (const auto& row : cases)
    {
        CFilterParallelizer parallelizer(3);
        CSpyFilter first;
        CSpyFilter second;
        CSummingSpy summer;
        first.SetTail(row.first);
        second.SetTail(row.second);
        summer.SetTail(row.summing);
        parallelizer.AddFilter(&first, false);
        parallelizer.AddFilter(&second, false);
        parallelizer.SetSummingFilter(&summer, false);
        EXPECT_EQ(parallelizer.GetTailSize(), row.expected) << row.first << " " << row.second;
    }
}

// Two branches (gains 1 and 10) with a summing filter; the second branch can
// be switched off through an "On" parameter.
struct SummedParallelizer
{
    explicit SummedParallelizer(bool secondOn)
    {
        // The spies' own records must not allocate inside counted blocks.
        for (CSpyFilter* branch : {static_cast<CSpyFilter*>(&first), static_cast<CSpyFilter*>(&second)})
        {
            branch->processed.reserve(16);
            branch->skipped.reserve(16);
        }
        summer.calls.reserve(64);
        parallelizer.AddFilter(&first, false);
        parallelizer.AddFilter(&second, false);
        // Applies to the filter added last, so it has to follow the second AddFilter. secondOn
        // becomes the parameter's default.
        parallelizer.AddLastFilterBypassParam("On", secondOn, nullptr);
        parallelizer.SetSummingFilter(&summer, false);
        parallelizer.Setup(48000.0, ParallelSetup(32));
        // The defaults are handed in before the first block, so a second branch that starts
        // switched off is off from the first sample.
        CFilterProperties values;
        values.InitFromDefaults(parallelizer);
        parallelizer.SetInputProperties(values);
    }

    CFilterParallelizer parallelizer{3};
    CGainBranch first{1.0f};
    CGainBranch second{10.0f};
    CSummingSpy summer;
};

TEST(FilterParallelizerTest, SummingFilterGetsTheEmptyContextThenOneCallPerBranch)
{
    SummedParallelizer fixture(true);
    CStreamBuffers in(2, 32, 0.25f);
    CStreamBuffers out(2, 32);
    for (int block = 0; block < 2; ++block)
    {
        fixture.parallelizer.Process(Block(in, out, 32));
    }
    // Three calls per block: the empty context opens each block, not just the first. The count is
    // asserted because the loop below indexes all six records.
    ASSERT_EQ(fixture.summer.calls.size(), 6u);
    for (int block = 0; block < 2; ++block)
    {
        const CSummingSpy::Call* calls = fixture.summer.calls.data() + 3 * block;
        EXPECT_TRUE(calls[0].empty);
        EXPECT_FALSE(calls[1].empty);
        // An input of 0.25 times the gains 1 and 10 gives 0.25, then 2.5, so the values also show
        // the branch order.
        EXPECT_EQ(calls[1].first, 0.25f);
        EXPECT_EQ(calls[2].first, 2.5f);
        EXPECT_EQ(calls[1].outputs, calls[2].outputs);
    }
    EXPECT_EQ(out.Samples(0)[31], 2.75f);
    EXPECT_EQ(out.Samples(1)[0], 2.75f);
}

TEST(FilterParallelizerTest, WritesFromAnInactiveBranchAreDiscarded)
{
    for (bool summing : {true, false})
    {
        SummedParallelizer fixture(false);
        CFilterParallelizer plain(2);
        CGainBranch first(1.0f);
        CGainBranch second(10.0f);
        plain.AddFilter(&first, false);
        plain.AddFilter(&second, false);
        plain.AddLastFilterBypassParam("On", false, nullptr);
        plain.Setup(48000.0, ParallelSetup(32));
        CFilterProperties values;
        values.InitFromDefaults(plain);
        plain.SetInputProperties(values);
        CFilterParallelizer& parallelizer = summing ? fixture.parallelizer : plain;
        // Item 1 is the second branch. It must be idle before any block runs, or the samples below
        // would prove nothing about discarding.
        ASSERT_TRUE(parallelizer.GetItem(1).bypassManager->IsIdle());

        CStreamBuffers in(2, 32, 0.25f);
        CStreamBuffers out(2, 32);
        parallelizer.Process(Block(in, out, 32));
        // Had the second branch leaked through, this would be 0.25 + 2.5 = 2.75.
        EXPECT_EQ(out.Samples(0)[0], 0.25f) << summing;
        EXPECT_EQ(out.Samples(1)[31], 0.25f) << summing;
        if (summing)
        {
            // The inactive branch is still handed over, into other outputs.
            ASSERT_EQ(fixture.summer.calls.size(), 3u);
            EXPECT_NE(fixture.summer.calls[2].outputs, fixture.summer.calls[1].outputs);
        }
    }
}

TEST(FilterParallelizerTest, BlocksWithVariationsAndSilenceAllocateNothing)
{
    SummedParallelizer fixture(true);
    CFilterParallelizer& parallelizer = fixture.parallelizer;
    // The first branch is delayed by more than a block.
    fixture.second.SetLatency(100);
    ProcessingSetup setup = ParallelSetup(32);
    setup.variationsCount = 1;
    // The fixture's own Setup saw neither the latency of 100 nor a variations count, so Setup is
    // repeated before any block runs.
    parallelizer.Setup(48000.0, setup);
    CFilterPropertiesVariations variations;
    variations.Init(parallelizer, 1);
    CStreamBuffers in(2, 32, 0.25f);
    CStreamBuffers out(2, 32);
    parallelizer.SetInputProperties(variations.GetCurrentProperties());
    // One block outside the count gives first-use allocations a chance to happen before measuring
    // starts.
    parallelizer.Process(Block(in, out, 32));

    const std::size_t allocations = CAllocationCounter::CountDuring(
        [&]
        {
            for (int block = 0; block < 4; ++block)
            {
                // Parameter 0 is the On switch, so the second branch is told to go off, on, off
                // and on during the counted blocks.
                variations.GetNextProperties().GetParamsValues().SetAt(0, block % 2);
                variations.GetNextProperties().GetDirtyFlags(kFilterParams).GetAt(0)->SetDirty();
                variations.ComputeRamps(32, nullptr, nullptr);
                ProcessContext context = Block(in, out, 32);
                context.variations = &variations;
                parallelizer.SetInputProperties(variations.GetCurrentProperties());
                parallelizer.Process(context);
                ProcessContext silent = context;
                silent.inputs = nullptr;
                parallelizer.ProcessSilence(silent);
                // Commit comes last because Process and ProcessSilence use the same ramps, and
                // committing drops the rows.
                variations.Commit(true);
            }
        });
    EXPECT_EQ(allocations, 0u);
}

TEST(FilterParallelizerTest, ClonesRunOnTwoThreadsAtOnce)
{
    CFilterParallelizer original(3);
    original.AddFilter(new CGainBranch(1.0f), true);
    original.AddFilter(new CGainBranch(10.0f, 16), true);
    original.SetSummingFilter(new CSummingSpy, true);
    std::vector<float> results[2];
    auto run = [&original](std::vector<float>& result)
    {
        // Both threads clone the shared original at once, so Clone must not modify it. Everything
        // after that uses the thread's own clone and buffers.
        std::unique_ptr<IFilter> clone(original.Clone());
        clone->Setup(48000.0, ParallelSetup(32));
        CStreamBuffers in(2, 32, 0.5f);
        CStreamBuffers out(2, 32);
        for (int block = 0; block < 50; ++block)
        {
            clone->Process(Block(in, out, 32));
        }
        // Only the last block is kept. The 16 samples of delay on the first branch have filled by
        // then, so sample 0 is 0.5 * 1 + 0.5 * 10 = 5.5 instead of the 5.0 at the very start.
        result = out.Samples(1);
    };
    // std::thread copies its arguments, and a copy could not bind to the lambda's non-const
    // reference, hence std::ref.
    std::thread other(run, std::ref(results[0]));
    run(results[1]);
    other.join();
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[1][0], 5.5f);
}
} // namespace
