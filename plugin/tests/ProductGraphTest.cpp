#include "plugin/tests/PluginHarness.h"

#include "filters/graph/CHalcyra.h"

#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace Orvik;
using namespace Orvik::Audio::Plugin;
using namespace Orvik::Audio::Plugin::Testing;

TEST(InternalsWithTheProductGraph, TheBypassHasRoomForTheGraphsLargestLatency)
{
    auto* const graph = new PluginsFilters::CHalcyra(2);
    CPluginHarness harness(true, CPluginOptions(), graph);
    // The dry pre-delay sets the latency while "Latency Comp" is on; host
    // adapter i + 1 is the graph's parameter i.
    const int comp = graph->GetLatencyCompParamIndex();
    ASSERT_GE(comp, 0);
    const auto& delayInfo = *graph->GetInputParamsInfo().GetAt(comp + 1);
    const double rate = 48000.0;
    const double largest = delayInfo.GetMax() * 0.001 * rate;
    EXPECT_LE(largest, rate * CAudioPluginInternalsBase::kMaxExpectedLatencySeconds);

    harness.Prepare(rate, 256);
    harness.Block(256);
    (*harness.adapters)[comp + 1].SetValue(1.0);
    (*harness.adapters)[comp + 2].SetValue(delayInfo.GetMax());
    // The latency grows on the audio thread; the dry path of the bypass
    // follows it without allocating.
    const std::size_t allocations = TestSupport::CAllocationCounter::CountDuring(
        [&]
        {
            for (int block = 0; block < 8; ++block)
            {
                harness.Block(256);
            }
        });
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(graph->GetLatency(), static_cast<int>(largest));
    EXPECT_EQ(harness.internals->GetBypassManager().GetLatency(), static_cast<int>(largest));
}
} // namespace
