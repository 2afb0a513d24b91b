// How long a script's array sort takes, and how soon a loop of sorts of a
// huge array ends under the default limits (the 2 s run-time limit plus one
// look at the clock inside the sort).
#include "scripting/engine/CASEngine.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using namespace Orvik::AngelScriptEngine;

constexpr const char* kArrays = R"(
array<int> reversed;
void makeReversed(uint length) { reversed.resize(length); for (uint i = 0; i < length; i++) reversed[i] = length - i; }
)";

void SortAscOfAMillionReversedInts(benchmark::State& state)
{
    CASEngine engine;
    engine.Init(nullptr, true, false);
    engine.AddScriptSection("arrays", kArrays, nullptr, 0);
    engine.Build(nullptr);
    const std::unique_ptr<IASScript> make(engine.CompileFunction("makeReversed(1000000);", nullptr, nullptr, 0));
    const std::unique_ptr<IASScript> sort(engine.CompileFunction("reversed.sortAsc();", nullptr, nullptr, 0));
    for (auto _ : state)
    {
        state.PauseTiming();
        make->Run(nullptr);
        state.ResumeTiming();
        benchmark::DoNotOptimize(sort->Run(nullptr));
    }
}

void SortLoopOnAHugeArrayEnds(benchmark::State& state)
{
    CASEngine engine;
    engine.Init(nullptr, true, false);
    const std::unique_ptr<IASScript> script(engine.CompileFunction(
        "array<int> a = {3, 2, 1, 0}; for (int i = 0; i < 23; i++) a.insertAt(0, a); for (;;) a.sortAsc();",
        nullptr, nullptr, 0));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(script->Run(nullptr));
    }
}
} // namespace

BENCHMARK(SortAscOfAMillionReversedInts)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SortLoopOnAHugeArrayEnds)->Unit(benchmark::kMillisecond)->Iterations(3);
