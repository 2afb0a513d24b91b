// How soon hostile scripts end under the default limits: a loop of array
// searches, each a long native call, should end at the 2 s run-time limit
// plus little, and unloading an engine whose sixteen script threads spin
// should take a few milliseconds.
#include "scripting/CASEngine.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using namespace Orvik::AngelScriptEngine;

constexpr const char* kHelpers = R"(
void looper() { while (true) {} }
)";

void FindLoopEnds(benchmark::State& state)
{
    CASEngine engine;
    engine.Init(nullptr, true, false);
    const std::unique_ptr<IASScript> script(
        engine.CompileFunction("array<int> a(5000000); for (;;) a.find(-1);", nullptr, nullptr, 0));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(script->Run(nullptr));
    }
}

void UnloadWithSixteenSpinningThreads(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        CASEngine engine;
        engine.Init(nullptr, true, false);
        engine.AddScriptSection("helpers", kHelpers, nullptr, 0);
        engine.Build(nullptr);
        const std::unique_ptr<IASScript> start(engine.CompileFunction(
            "for (int i = 0; i < 16; i++) Thread::CreateThread(looper).run();", nullptr, nullptr, 0));
        start->Run(nullptr);
        state.ResumeTiming();
        engine.Reset();
    }
}
} // namespace

BENCHMARK(FindLoopEnds)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(UnloadWithSixteenSpinningThreads)->Unit(benchmark::kMillisecond)->Iterations(5);
