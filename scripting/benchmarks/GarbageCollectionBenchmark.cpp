// How long the collection of a dropped chain takes, and the unload of an
// engine that keeps one, for chains of 10,000, 40,000 and 160,000 nodes
// linked through each kind of holder: the time should grow linearly with
// the length (160,000 nodes within about 5 times 40,000).
#include "scripting/engine/CASEngine.h"
#include "scripting/guards/ScriptCollection.h"
#include "scripting/guards/ScriptLimits.h"
#include "scripting/tests/GarbageChainShapes.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
using namespace Orvik::AngelScriptEngine;
using namespace Orvik::AngelScriptEngine::Testing;

// An engine with the kind's chain of the length kept by a global.
bool StartWithChain(CASEngine& engine, const SChainKind& kind, long length)
{
    const std::string script = std::string(kind.script) + kChainFunctions;
    if (!engine.Init(nullptr, true, false) || !engine.AddScriptSection("chain", script.c_str(), nullptr, 0) ||
        !engine.Build(nullptr))
    {
        return false;
    }
    const std::unique_ptr<IASScript> build(
        engine.CompileFunction(("build(" + std::to_string(length) + ");").c_str(), nullptr, nullptr, 0));
    return build != nullptr && build->Run(nullptr);
}

// The run that drops the chain (which collects when the chain's references
// pass half their bound) and a collection.
void Collect(benchmark::State& state, const SChainKind& kind)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        CASEngine engine;
        const bool built = StartWithChain(engine, kind, state.range(0));
        const std::unique_ptr<IASScript> drop(engine.CompileFunction("drop();", nullptr, nullptr, 0));
        state.ResumeTiming();
        const bool dropped = built && drop != nullptr && drop->Run(nullptr);
        CollectInSteps(*engine.GetEngine(), kCollectionSteps);
        state.PauseTiming();
        state.counters["left"] = dropped ? double(CollectedObjects(*engine.GetEngine())) : -1;
        engine.Reset();
        state.ResumeTiming();
    }
}

void Unload(benchmark::State& state, const SChainKind& kind)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        CASEngine engine;
        const bool built = StartWithChain(engine, kind, state.range(0));
        state.ResumeTiming();
        engine.Reset();
        state.counters["built"] = built ? 1 : 0;
    }
}

const bool kRegistered = []
{
    for (const SChainKind& kind : kChainKinds)
    {
        benchmark::RegisterBenchmark((std::string("Collect/") + kind.name).c_str(),
                                     [&kind](benchmark::State& state) { Collect(state, kind); })
            ->Unit(benchmark::kMillisecond)
            ->Arg(10000)
            ->Arg(40000)
            ->Arg(160000)
            ->Iterations(5);
        benchmark::RegisterBenchmark((std::string("Unload/") + kind.name).c_str(),
                                     [&kind](benchmark::State& state) { Unload(state, kind); })
            ->Unit(benchmark::kMillisecond)
            ->Arg(10000)
            ->Arg(40000)
            ->Arg(160000)
            ->Iterations(5);
    }
    return true;
}();
} // namespace
