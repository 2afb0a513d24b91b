// Speed of the small filters of a slot as the graph runs them, stereo noise
// in blocks of 256 samples at 48 kHz: the peak meter (metering) and the
// pre-delay at its default 0 ms.
#include "filters/CPeakMeter.h"
#include "filters/CPreDelayFilter.h"
#include "filters/tests/ParamSnapshots.h"
#include "filters/tests/SlotFilterHarness.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
using namespace Orvik::Audio::DSP;
using namespace Orvik::Audio::DSP::Filters;
using namespace Orvik::Audio::DSP::Testing;

constexpr int kBlock = 256;

void FillNoise(CStreamBuffers& buffers, int channels)
{
    std::mt19937 generator(1);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (int c = 0; c < channels; ++c)
    {
        for (float& x : buffers.Samples(c))
        {
            x = noise(generator);
        }
    }
}

template <class Filter> void RunBlocks(benchmark::State& state, Filter& filter, int outputs)
{
    SetUpFilter(filter, 48000.0, -1, -1, kBlock);
    CParamSnapshots snapshots(filter);
    CStreamBuffers in(2, kBlock);
    CStreamBuffers out(outputs, kBlock);
    FillNoise(in, 2);
    ProcessContext context = BlockContext(in, out, kBlock);
    context.hostValue = 1;
    for (int k = 0; k < 100; ++k)
    {
        filter.Process(context);
    }
    for (auto _ : state)
    {
        filter.Process(context);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

void PeakMeter(benchmark::State& state)
{
    CPeakMeterSettings settings;
    settings.channels = 2;
    CPeakMeter meter(settings);
    RunBlocks(state, meter, 0);
}
BENCHMARK(PeakMeter);

void PreDelay(benchmark::State& state)
{
    CPreDelayFilter delay(CPreDelaySettings{2, 500.0});
    RunBlocks(state, delay, 2);
}
BENCHMARK(PreDelay);
} // namespace
