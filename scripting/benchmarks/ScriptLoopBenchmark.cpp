// A loop of 10^7 iterations calling a script function, run on the engine's
// context (its line callback reads the coarse clock and checks the call
// depth on every line) and on a plain context without limits. The limits
// should cost at most 60 %.
#include "scripting/CASEngine.h"
#include "scripting/ScriptLimits.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using namespace Orvik::AngelScriptEngine;

constexpr const char* kLoop = R"(
int next(int value) { return value + 1; }
int loop() { int sum = 0; for (int i = 0; i < 10000000; i++) sum = next(sum); return sum; }
)";

// An engine with the loop built; the run-time limit is raised so that the
// measured runs are never stopped, at the same cost per call.
struct SLoopEngine
{
    SLoopEngine()
    {
        SScriptLimits limits;
        limits.runTime = std::chrono::minutes(10);
        SetScriptLimitsForTests(limits);
        engine.Init(nullptr, true, false);
        engine.AddScriptSection("loop", kLoop, nullptr, 0);
        engine.Build(nullptr);
    }
    CASEngine engine;
};

void LoopWithLimits(benchmark::State& state)
{
    SLoopEngine loop;
    const std::unique_ptr<IASScript> script(loop.engine.CompileFunction("loop();", nullptr, nullptr, 0));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(script->Run(nullptr));
    }
}

void LoopWithoutLimits(benchmark::State& state)
{
    SLoopEngine loop;
    asIScriptEngine* engine = loop.engine.GetEngine();
    asIScriptContext* context = engine->CreateContext();
    asIScriptFunction* function = engine->GetModuleByIndex(0)->GetFunctionByName("loop");
    for (auto _ : state)
    {
        context->Prepare(function);
        benchmark::DoNotOptimize(context->Execute());
    }
    context->Release();
}

BENCHMARK(LoopWithLimits)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(LoopWithoutLimits)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
