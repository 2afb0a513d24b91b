// The product graph's audio thread outside the convolution: five slots with
// every equalizer band on and no impulse responses, stereo noise (also as the
// side chain) at 48 kHz in blocks of 256 samples, each block as the plug-in
// runs it (parameters, processing, output values and data). The second row
// runs a fixed 3,750 blocks (20 s of audio) for instruction counts.
#include "filters/graph/CHalcyra.h"
#include "filters/tests/HalcyraHarness.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
using namespace Orvik::Audio::DSP;
using namespace Orvik::Audio::DSP::Testing;
using PluginsFilters::CHalcyra;

constexpr int kBlock = 256;
constexpr std::size_t kBlocks = 64;

void GraphWithoutResponses(benchmark::State& state)
{
    CHalcyra graph(2);
    SetUpGraph(graph, 48000.0, 0, kBlock);
    CParamSnapshots snapshots(graph);
    SetEveryBandOnInEverySlot(graph, snapshots);
    graph.SetInputProperties(*snapshots.variations.GetNext());
    snapshots.Commit();

    std::mt19937 generator(1);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<std::vector<float>> input(2, std::vector<float>(kBlocks * kBlock));
    for (auto& channel : input)
    {
        for (float& x : channel)
        {
            x = noise(generator);
        }
    }
    CStreamBuffers in(4, kBlock);
    CStreamBuffers out(2, kBlock);
    std::size_t b = 0;
    for (auto _ : state)
    {
        for (int c = 0; c < 4; ++c)
        {
            in.Stream(c).samples = input[static_cast<std::size_t>(c % 2)].data() + b * kBlock;
        }
        RunGraphBlock(graph, snapshots, in, out, kBlock);
        b = (b + 1) % kBlocks;
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(GraphWithoutResponses);
BENCHMARK(GraphWithoutResponses)->Name("GraphWithoutResponses/blocks:3750")->Iterations(3750);
} // namespace
