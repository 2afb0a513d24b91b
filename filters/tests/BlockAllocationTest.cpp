/*
 * Runs a gain filter through 3000 blocks under a bypass manager and counts the allocations made
 * meanwhile. A new gain is written to the next properties and marked dirty; it is then either
 * committed at once or turned into ramps that travel to the manager in the block's context. After
 * each block the variations are committed, so the following block starts from the settled values.
 * Setup lies outside the counted part and may allocate.
 */
#include "filters/CGain.h"

#include "dsp/CFilterBypassManager.h"
#include "dsp/CFilterPropertiesVariations.h"
#include "dsp/SlopeLimits.h"
#include "dsp/tests/StreamBuffers.h"

#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
using namespace Orvik::Audio::DSP;
using Orvik::Audio::DSP::Filters::CGain;
using Orvik::Audio::DSP::Filters::CGainSettings;
using Orvik::Audio::DSP::Testing::CStreamBuffers;
using Orvik::TestSupport::CAllocationCounter;

// The plug-in core's block cycle around a gain filter: parameter ramps,
// bypass switching with ramps, silent blocks, block lengths from 0 to the
// prepared maximum. Nothing in it allocates from the first block on.
TEST(BlockCycle, ManyBlocksWithRampsAndBypassSwitchingAllocateNothing)
{
    constexpr int kMaxBlock = 256;
    CGainSettings settings;
    settings.channels = 2;
    CGain gain(settings);
    ProcessingSetup setup;
    setup.maxBlockSize = kMaxBlock;
    gain.Setup(48000.0, setup);

    CFilterPropertiesVariations variations;
    variations.Init(gain, setup.variationsCount);
    gain.SetInputProperties(*variations.GetNext());
    variations.Commit(true);
    CDynamicParamsValues rise;
    CDynamicParamsValues fall;
    FillSlopeLimits(gain, 48000.0, rise, fall);
    // A rise of 12 dB at this rate needs 1200 samples, more than the longest block of 256 holds.
    rise.SetAt(0, 0.01); // dB per sample

    CFilterBypassManager manager;
    manager.Prepare(&gain, 48000.0, kMaxBlock);
    manager.SetRampTime(10.0);

    CStreamBuffers inputs(2, kMaxBlock, 0.25f);
    CStreamBuffers silent(2, kMaxBlock, 0.0f);
    CStreamBuffers outputs(2, kMaxBlock);
    bool processed = false;

    const std::size_t allocations = CAllocationCounter::CountDuring(
        [&]
        {
            bool bypassed = false;
            for (int block = 0; block < 3000; ++block)
            {
                // 257 is prime, so any 257 blocks in a row take each length from 0 to 256 once:
                // block 0 has 0 samples, block 1 has 37, block 7 has 2.
                const int n = (block * 37) % (kMaxBlock + 1);
                if (block % 5 == 0)
                {
                    // The gain steps through 0, -24 and -12 dB at blocks 0, 5 and 10, then
                    // repeats.
                    variations.GetNextProperties().GetParamsValues().SetAt(0, (block % 3) * -12.0);
                    variations.GetNextProperties().GetDirtyFlags(kFilterParams).GetAt(0)->SetDirty();
                }
                const IConstFilterPropertiesVariations* blockVariations = nullptr;
                if (variations.GetNextProperties().IsDirty())
                {
                    // Block 0 is empty, so its change is committed without a ramp; block 1 is the
                    // first with samples, and the change at block 5 is ramped.
                    if (processed)
                    {
                        variations.GetCurrentProperties().ClearDirty();
                        variations.ComputeRamps(n, &rise, &fall);
                        blockVariations = &variations;
                    }
                    else
                    {
                        variations.Commit(false);
                    }
                }
                if (block % 7 == 0)
                {
                    bypassed = !bypassed;
                }
                manager.SetBypass(bypassed);
                ProcessContext context;
                context.outputs = &outputs.Streams();
                context.samples = n;
                context.variations = blockVariations;
                // The periods 5, 7 and 11 share no factor, so the events meet in every combination
                // within 385 blocks; block 245, for one, changes the gain, switches the bypass and
                // is silent.
                if (block % 11 == 3)
                {
                    context.inputs = &silent.Streams();
                    manager.ProcessSilentBlock(context);
                }
                else
                {
                    context.inputs = &inputs.Streams();
                    manager.ProcessBlock(context);
                }
                processed = processed || n > 0;
                variations.Commit(true);
            }
        });
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(manager.GetLatency(), 0);
}
} // namespace
