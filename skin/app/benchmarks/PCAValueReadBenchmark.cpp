// Reading a stored preset analysis at the reader's bounds, as a preset or a
// model state brings it (bound: 100 ms), release tree. Each argument pair is
// presets, variables.
#include "skin/app/model_actions/CPCADataPropertyValue.h"

#include "foundation/serialization/CMemDataObject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{
using Orvik::AppEngine::ModelActions::CPCADataPropertyValue;

// The stream is built once, outside the timed loop, so an iteration measures only the
// construction, reading and destruction of one value.
void ReadStoredAnalysis(benchmark::State& state)
{
    const auto presets = static_cast<std::int64_t>(state.range(0));
    const auto variables = static_cast<std::int64_t>(state.range(1));
    // The fixed seed gives the same samples on each run, so timings compare like with like.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::vector<double> samples(static_cast<std::size_t>(presets * variables));
    for (double& sample : samples)
        sample = uniform(random);
    Orvik::Serialization::CMemDataObject stream;
    stream.WriteInt64("variables_count", variables);
    // This count is the number of presets, not of doubles: 3 presets of 4 variables store 3 here
    // and 12 doubles in the data.
    stream.WriteInt64("values_count", presets);
    stream.WriteData("binary_data", samples.data(),
                     static_cast<std::int64_t>(samples.size() * sizeof(double)));
    for (auto _ : state)
    {
        CPCADataPropertyValue value;
        if (!value.DeSerialize(stream))
        {
            state.SkipWithError("the reader refused the value");
            // SkipWithError does not leave a range-based loop by itself, so the break is needed.
            break;
        }
        benchmark::DoNotOptimize(value.GetPresetCount());
    }
}
} // namespace

// The shapes are the most presets with one variable, the most variables, and the most presets with
// several variables. The integer divisions round down, so the last two stay within kMaxValues.
BENCHMARK(ReadStoredAnalysis)
    ->Args({CPCADataPropertyValue::kMaxPresets, 1})
    ->Args({CPCADataPropertyValue::kMaxValues / CPCADataPropertyValue::kMaxVariables,
            CPCADataPropertyValue::kMaxVariables})
    ->Args({CPCADataPropertyValue::kMaxPresets,
            CPCADataPropertyValue::kMaxValues / CPCADataPropertyValue::kMaxPresets})
    ->Unit(benchmark::kMillisecond);
