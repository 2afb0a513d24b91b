// How soon hostile scripts end under the default limits: a loop of array
// searches, each a long native call, should end at the 2 s run-time limit
// plus little, unloading an engine whose sixteen script threads spin should
// take a few milliseconds, and unloading an engine that holds a chain of
// 20,000, 80,000 or 200,000 objects should take time linear in its length.
#include "scripting/engine/CASEngine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
using namespace Orvik::AngelScriptEngine;

constexpr const char* kHelpers = R"(
void looper() { while (true) {} }
class Link { Link@ next; }
Link@ chain;
void grow(int length) { for (int i = 0; i < length; i++) { Link l; @l.next = chain; @chain = l; } }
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
void UnloadChainedObjects(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        CASEngine engine;
        engine.Init(nullptr, true, false);
        engine.AddScriptSection("helpers", kHelpers, nullptr, 0);
        engine.Build(nullptr);
        const std::unique_ptr<IASScript> grow(engine.CompileFunction(
            ("grow(" + std::to_string(state.range(0)) + ");").c_str(), nullptr, nullptr, 0));
        grow->Run(nullptr);
        state.ResumeTiming();
        engine.Reset();
    }
}
} // namespace

BENCHMARK(FindLoopEnds)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(UnloadWithSixteenSpinningThreads)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(UnloadChainedObjects)->Arg(20000)->Arg(80000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);
