/*
 * Runs seven slot filters through one shared loop and fails for any whose processing allocates
 * memory. Each filter is built, set up and given its buffers before counting starts, so only
 * parameter ramps, block processing, commits and output refreshes are counted. The snapshots
 * object is built on the set-up filter, feeds ramps into a block's context and is committed once
 * that block is done.
 */
#include "filters/CCombFilter.h"
#include "filters/CLevel.h"
#include "filters/CMuteFilter.h"
#include "filters/CPreDelayFilter.h"
#include "filters/CSimplePan.h"
#include "filters/CStereoChannelSelect.h"
#include "filters/CStereoSpread.h"
#include "filters/tests/SlotFilterHarness.h"

#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
using namespace Orvik::Audio::DSP;
using namespace Orvik::Audio::DSP::Filters;
using namespace Orvik::Audio::DSP::Testing;
using Orvik::TestSupport::CAllocationCounter;

// Blocks of every length up to the prepared maximum, with and without
// parameter ramps, and the output refresh between them: after set-up none
// of the slot filters allocates.
TEST(SlotFilters, ProcessingAllocatesNothing)
{
    constexpr int kMaxBlock = 256;
    const std::function<IFilter*()> makers[] = {
        [] { return new CMuteFilter(2); },
        [] { return new CStereoChannelSelect(); },
        [] { return new CStereoSpread(); },
        [] { return new CSimplePan(); },
        [] { return new CLevel(2); },
        [] { return new CPreDelayFilter(CPreDelaySettings()); },
        [] { return new CCombFilter(CCombFilterSettings()); },
    };
    for (const auto& make : makers)
    {
        std::unique_ptr<IFilter> filter(make());
        SetUpFilter(*filter, 48000.0, -1, -1, kMaxBlock);
        CParamSnapshots snapshots(*filter);
        const auto& params = filter->GetInputParamsInfo();
        CStreamBuffers inputs(2, kMaxBlock, 0.25f);
        CStreamBuffers outputs(2, kMaxBlock);
        const std::size_t allocations = CAllocationCounter::CountDuring(
            [&]
            {
                for (int block = 0; block < 400; ++block)
                {
                    // 257 is prime, so multiples of 37 reach each length from 0 to 256 within 257
                    // blocks, and 400 blocks cover them all. Block 0 gives 0, block 1 gives 37 and
                    // block 7 gives 259 % 257 = 2.
                    const int n = (block * 37) % (kMaxBlock + 1);
                    ProcessContext context = BlockContext(inputs, outputs, n);
                    if (block % 3 == 0 && params.GetCount() > 0 && n > 0)
                    {
                        const auto& info = *params.GetAt(0);
                        // Ramped blocks are multiples of three, so their parity alternates: block
                        // 3 ramps to the maximum, block 6 to the minimum.
                        const double value = block % 2 == 0 ? info.GetMin() : info.GetMax();
                        context.variations = snapshots.Ramp({{0, value}}, n);
                    }
                    filter->Process(context);
                    snapshots.Commit();
                    filter->UpdateOutputData();
                }
            });
        EXPECT_EQ(allocations, 0u) << filter->GetProductInfo().GetName();
    }
}
} // namespace
