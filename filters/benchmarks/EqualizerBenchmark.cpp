// Speed of the equalizer with its five shelf and peak bands on, stereo,
// blocks of 256 samples: the settled members in one pass (first argument 0)
// against every member run on its own by the chain (1), with both cuts off
// (second argument 0) or at the given order.
#include "filters/eq/CSimpleEQ.h"
#include "filters/tests/ParamSnapshots.h"
#include "filters/tests/SlotFilterHarness.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace
{
using namespace Orvik::Audio::DSP;
using namespace Orvik::Audio::DSP::Filters;
using namespace Orvik::Audio::DSP::Testing;

class CBandByBandEQ : public CSimpleEQ
{
public:
    using CSimpleEQ::CSimpleEQ;

protected:
    int ProcessItems(int i, const ProcessContext& context,
                     const Orvik::Containers::IConstVector<IAudioStream>* inputs, int inputCount,
                     int outputCount) override
    {
        return CFilterChain::ProcessItems(i, context, inputs, inputCount, outputCount);
    }
};

void EqualizerBands(benchmark::State& state)
{
    constexpr int kBlock = 256;
    std::unique_ptr<CSimpleEQ> eq = state.range(0) == 0
                                        ? std::make_unique<CSimpleEQ>(CSimpleEQSettings{2, 3})
                                        : std::make_unique<CBandByBandEQ>(CSimpleEQSettings{2, 3});
    SetUpFilter(*eq, 48000.0, -1, -1, kBlock);
    CParamSnapshots snapshots(*eq);
    // Low shelf, three peaks and high shelf gains.
    snapshots.Apply({{3, 4.0}, {6, -6.0}, {9, 3.0}, {12, -2.0}, {14, 5.0}});
    // Low cut and high cut slopes.
    const double order = static_cast<double>(state.range(1));
    snapshots.Apply({{1, order}, {16, order}});
    CStreamBuffers in(2, kBlock);
    CStreamBuffers out(2, kBlock);
    std::mt19937 generator(1);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (int c = 0; c < 2; ++c)
    {
        for (float& x : in.Samples(c))
        {
            x = noise(generator);
        }
    }
    const ProcessContext context = BlockContext(in, out, kBlock);
    for (int k = 0; k < 100; ++k)
    {
        eq->Process(context);
    }
    for (auto _ : state)
    {
        eq->Process(context);
        benchmark::DoNotOptimize(out.Samples(0).data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(EqualizerBands)->Args({0, 0})->Args({1, 0})->Args({0, 2})->Args({1, 2});
} // namespace
