/*
 * Drives a spy filter through setup, sound, silence and property changes, and checks what the base
 * filter passed on to it. The spy records setups, skipped blocks and parameter changes, and its
 * processing copies inputs to outputs, so a test can tell from the samples which inputs it was
 * given. Setup comes before any block. After that, silent blocks are either computed or skipped,
 * depending on the tail and on whether sound came first.
 */
#include "dsp/CEmptyStreams.h"
#include "dsp/CFilterPropertiesVariations.h"
#include "dsp/tests/SpyFilter.h"
#include "dsp/tests/StreamBuffers.h"

#include "foundation/core/CCharString.h"
#include "foundation/core/MTRefCountItem.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace Orvik::Audio::DSP;
using Orvik::Audio::DSP::Testing::CSpyFilter;
using Orvik::Audio::DSP::Testing::CStreamBuffers;

ProcessingSetup MakeSetup(int inputs = -1, int outputs = -1, int index = -1)
{
    ProcessingSetup setup;
    setup.maxBlockSize = 512;
    setup.inputChannels = inputs;
    setup.outputChannels = outputs;
    setup.ioConfigurationIndex = index;
    return setup;
}

TEST(BaseCoreDSPFilter, SetupChoosesTheConfigurationAndClampsTheChannels)
{
    struct Case
    {
        int index;
        int inputs;
        int expected;
    };
    // Configuration 1 of a two-channel filter has 2 inputs; index 5 is
    // beyond the list of 2 and selects the main configuration.
    const Case cases[] = {{1, -1, 2}, {1, 4, 2}, {1, 1, 1}, {0, -1, 1}, {0, 2, 1}, {5, -1, 2}};
    for (const Case& c : cases)
    {
        CSpyFilter filter;
        filter.Setup(48000.0, MakeSetup(c.inputs, c.inputs, c.index));
        EXPECT_EQ(filter.InputChannels(), c.expected) << c.index << " " << c.inputs;
        EXPECT_EQ(filter.OutputChannels(), c.expected) << c.index << " " << c.inputs;
        // The index is reported as it was requested, even the 5 that fell back to the main
        // configuration.
        EXPECT_EQ(filter.GetIOConfigurationIndex(), c.index);
    }
    CSpyFilter filter;
    filter.Setup(48000.0, MakeSetup(-1, -1, 5));
    // The fallback is the process info object itself seen through its configuration interface,
    // hence the comparison of addresses.
    EXPECT_EQ(&filter.GetCurrentIOConfiguration(),
              static_cast<const IIOConfiguration*>(&filter.GetProcessInfo()));
    filter.Setup(48000.0, MakeSetup(-1, -1, 5));
    filter.Setup(44100.0, MakeSetup(-1, -1, 5));
    // The second setup repeats the first and counts as no change; the third differs only in its
    // sample rate, and that is enough.
    EXPECT_EQ(filter.setupChanges, (std::vector<bool>{true, false, true}));
}

TEST(BaseCoreDSPFilter, SetupWithDefaultsAppliesEveryParameter)
{
    CSpyFilter filter;
    ProcessingSetup setup = MakeSetup();
    setup.applyDefaultInputs = true;
    filter.Setup(48000.0, setup);
    EXPECT_EQ(filter.params, (std::vector<double>{1.0, 2.0}));
}

// Which silent blocks a filter processes (p) or skips (s) after one block
// with sound, by tail.
TEST(BaseCoreDSPFilter, SilenceAndTailTable)
{
    struct Case
    {
        int tail;
        bool soundFirst;
        const char* expected;
    };
    // A silent block is computed while the silence counted before it is shorter than the tail.
    // With a tail of 1000 the counts before the blocks are 0, 512 and 1024, so two are computed; a
    // tail of 1025 still admits the third. A tail of -1 has no end, but it needs sound to begin,
    // so without a first block of sound everything is skipped.
    const Case cases[] = {
        {0, true, "ssss"},  {1000, true, "ppss"}, {1024, true, "ppss"},  {1025, true, "ppps"},
        {-1, true, "pppp"}, {-1, false, "ssss"},  {1000, false, "ssss"},
    };
    for (const Case& c : cases)
    {
        CSpyFilter filter;
        filter.SetTail(c.tail);
        filter.Setup(48000.0, MakeSetup());
        CStreamBuffers inputs(2, 512, 0.5f);
        CStreamBuffers outputs(2, 512, 1.0f);
        ProcessContext context;
        context.inputs = &inputs.Streams();
        context.outputs = &outputs.Streams();
        context.samples = 512;
        if (c.soundFirst)
        {
            filter.Process(context);
        }
        std::string seen;
        for (int block = 0; block < 4; ++block)
        {
            // The spy logs its skipped blocks, so a longer log means this one was skipped. Exactly
            // one of the two outcomes must hold for a block.
            const std::size_t skippedBefore = filter.skipped.size();
            const bool computed = filter.ProcessSilence(context);
            const bool skipped = filter.skipped.size() > skippedBefore;
            EXPECT_NE(computed, skipped);
            seen += computed ? 'p' : 's';
            if (skipped)
            {
                // The outputs held sound before, so a zero here shows that skipping clears them
                // rather than leaving old samples behind.
                EXPECT_EQ(outputs.Samples(0)[0], 0.0f);
                EXPECT_TRUE(outputs.Stream(1).IsSilent());
            }
        }
        EXPECT_EQ(seen, c.expected) << "tail " << c.tail;
        EXPECT_TRUE(filter.IsProcessingSilence());
    }
}

TEST(BaseCoreDSPFilter, ProcessedSilenceGetsSilentInputsOfTheConfiguration)
{
    CSpyFilter filter;
    // An endless tail makes the silent block below reach the spy's processing instead of being
    // skipped.
    filter.SetTail(-1);
    filter.Setup(48000.0, MakeSetup());
    CStreamBuffers inputs(2, 64, 0.5f);
    CStreamBuffers outputs(2, 64, 1.0f);
    ProcessContext context;
    context.inputs = &inputs.Streams();
    context.outputs = &outputs.Streams();
    context.samples = 64;
    filter.Process(context);
    EXPECT_EQ(outputs.Samples(1)[63], 0.5f);
    EXPECT_TRUE(filter.ProcessSilence(context));
    // The spy copied the silent stand-ins, not the context's inputs.
    EXPECT_EQ(outputs.Samples(1)[63], 0.0f);
}

TEST(BaseCoreDSPFilter, SkippedBlockAppliesTheCurrentThenTheNextSnapshot)
{
    CSpyFilter filter;
    filter.Setup(48000.0, MakeSetup());
    CFilterPropertiesVariations variations;
    variations.Init(filter, 1);
    variations.GetNextProperties().GetParamsValues().SetAt(0, 5.0);
    // The new value has to be flagged as well, because the dirty flags decide whether a filter is
    // told of a change.
    variations.GetNextProperties().GetDirtyFlags(kFilterParams).GetAt(0)->SetDirty();
    variations.ComputeRamps(32, nullptr, nullptr);
    CStreamBuffers outputs(2, 32);
    ProcessContext context;
    context.outputs = &outputs.Streams();
    context.samples = 32;
    context.variations = &variations;
    EXPECT_FALSE(filter.ProcessSilence(context));
    // Both snapshots reach the parameter hook even though no audio is computed. The filter
    // therefore ends on the new 5.0, while the second parameter keeps its default of 2.0.
    EXPECT_EQ(filter.paramsChanges, 2);
    EXPECT_EQ(filter.params, (std::vector<double>{5.0, 2.0}));
}

TEST(BaseCoreDSPFilter, NullOutputsLeaveTheSilenceCountAlone)
{
    CSpyFilter filter;
    filter.SetTail(100);
    filter.Setup(48000.0, MakeSetup());
    CStreamBuffers inputs(2, 64, 0.5f);
    CStreamBuffers outputs(2, 64);
    ProcessContext context;
    context.inputs = &inputs.Streams();
    context.outputs = &outputs.Streams();
    context.samples = 64;
    filter.Process(context);
    ProcessContext noOutputs = context;
    noOutputs.outputs = nullptr;
    // Five blocks of 64 make 320 samples, well past the tail of 100. Had they been counted, the
    // next block would already be skipped.
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_FALSE(filter.ProcessSilence(noOutputs));
    }
    // Still within the tail: 0 samples counted so far.
    EXPECT_TRUE(filter.ProcessSilence(context));
    // 64 samples are counted by now, still below 100. After this block the count is 128, so the
    // following one is skipped.
    EXPECT_TRUE(filter.ProcessSilence(context));
    EXPECT_FALSE(filter.ProcessSilence(context));
}

TEST(BaseCoreDSPFilter, OnlyParameterChangesReachTheParameterHook)
{
    CSpyFilter filter;
    filter.Setup(48000.0, MakeSetup());
    CFilterProperties properties;
    properties.InitFromDefaults(filter);
    // Starts from a clean state, so that the flag set next is the only one that can cause a call.
    properties.ClearDirty();
    properties.GetDirtyFlags(kFilterStrings).GetAt(0)->SetDirty();
    filter.SetInputProperties(properties);
    EXPECT_EQ(filter.paramsChanges, 0);
    properties.GetDirtyFlags(kFilterParams).GetAt(1)->SetDirty();
    // The string flag is still set here, so the single call must come from the parameter flag.
    filter.SetInputProperties(properties);
    EXPECT_EQ(filter.paramsChanges, 1);
}

TEST(BaseCoreDSPFilter, DefaultAnswersAndSharedEmptyOutputs)
{
    CSpyFilter a;
    CSpyFilter b;
    // Two filters return the very same object, so these empty outputs are shared between
    // instances. The different kinds remain separate objects, and the casts to void pointers allow
    // addresses of unrelated types to be compared.
    EXPECT_EQ(&a.GetOutputStringsDirty(), &b.GetOutputStringsDirty());
    EXPECT_NE(static_cast<const void*>(&a.GetOutputStringsDirty()),
              static_cast<const void*>(&a.GetOutputCurvesDirty()));
    EXPECT_NE(static_cast<const void*>(&a.GetOutputParamsValues()),
              static_cast<const void*>(&a.GetPrivateOutputParamsValues()));
    EXPECT_EQ(a.GetOutputCurvesValues().GetCount(), 0);
    EXPECT_EQ(a.GetOutputParamsValues().GetAt(0), 0.0);
    EXPECT_EQ(a.GetReservedValue(), -1);
    EXPECT_EQ(a.GetReservedObject(), nullptr);
    EXPECT_FALSE(a.HandlesBypass());
    EXPECT_EQ(a.GetInternalState(), nullptr);
    EXPECT_EQ(a.GetOutputDataSync(), nullptr);
    // Clone returns a bare pointer that the caller has to delete, so it is wrapped at once.
    std::unique_ptr<IFilter> clone(a.Clone());
    EXPECT_EQ(clone->GetInputParamsInfo().GetCount(), 2);
    EXPECT_STREQ(clone->GetInputParamsInfo().GetAt(1)->GetName(), "B");
}
} // namespace
