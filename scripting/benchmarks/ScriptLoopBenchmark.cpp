// A loop of 10^7 iterations calling a script function, run on the engine's
// context (its line callback checks the stop flag on every line and the call
// depth and the coarse clock on every sixteenth) and on a plain context
// without limits. The limits should cost at most 60 %: LimitsCostRatio runs
// the two in turns and prints the ratio of their fastest runs.
// ArrayReadRatio prints what reading a global array costs in a loop against
// reading a local: the array's index operator only checks that the array is
// not in use.
#include "scripting/engine/CASEngine.h"
#include "scripting/guards/ScriptLimits.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace
{
using namespace Orvik::AngelScriptEngine;

constexpr const char* kLoop = R"(
int next(int value) { return value + 1; }
int loop() { int sum = 0; for (int i = 0; i < 10000000; i++) sum = next(sum); return sum; }
array<int> table(1000, 1);
int readArray() { int sum = 0; for (int i = 0; i < 10000000; i++) { int at = i % 1000; sum += table[at]; } return sum; }
int readLocal() { int sum = 0; int one = 1; for (int i = 0; i < 10000000; i++) { int at = i % 1000; sum += one; } return sum; }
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

void LimitsCostRatio(benchmark::State& state)
{
    SLoopEngine loop;
    const std::unique_ptr<IASScript> script(loop.engine.CompileFunction("loop();", nullptr, nullptr, 0));
    asIScriptEngine* engine = loop.engine.GetEngine();
    asIScriptContext* context = engine->CreateContext();
    asIScriptFunction* function = engine->GetModuleByIndex(0)->GetFunctionByName("loop");
    using Clock = std::chrono::steady_clock;
    auto fastestWith = Clock::duration::max();
    auto fastestWithout = Clock::duration::max();
    for (auto _ : state)
    {
        for (int round = 0; round < 7; ++round)
        {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(script->Run(nullptr));
            const auto between = Clock::now();
            context->Prepare(function);
            benchmark::DoNotOptimize(context->Execute());
            const auto end = Clock::now();
            fastestWith = std::min(fastestWith, between - start);
            fastestWithout = std::min(fastestWithout, end - between);
        }
    }
    context->Release();
    state.counters["with ms"] = std::chrono::duration<double, std::milli>(fastestWith).count();
    state.counters["without ms"] = std::chrono::duration<double, std::milli>(fastestWithout).count();
    state.counters["ratio"] = double(fastestWith.count()) / double(fastestWithout.count());
}

void ArrayReadRatio(benchmark::State& state)
{
    SLoopEngine loop;
    const std::unique_ptr<IASScript> array(loop.engine.CompileFunction("readArray();", nullptr, nullptr, 0));
    const std::unique_ptr<IASScript> local(loop.engine.CompileFunction("readLocal();", nullptr, nullptr, 0));
    using Clock = std::chrono::steady_clock;
    auto fastestArray = Clock::duration::max();
    auto fastestLocal = Clock::duration::max();
    for (auto _ : state)
    {
        for (int round = 0; round < 7; ++round)
        {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(array->Run(nullptr));
            const auto between = Clock::now();
            benchmark::DoNotOptimize(local->Run(nullptr));
            const auto end = Clock::now();
            fastestArray = std::min(fastestArray, between - start);
            fastestLocal = std::min(fastestLocal, end - between);
        }
    }
    state.counters["array ms"] = std::chrono::duration<double, std::milli>(fastestArray).count();
    state.counters["local ms"] = std::chrono::duration<double, std::milli>(fastestLocal).count();
    state.counters["ratio"] = double(fastestArray.count()) / double(fastestLocal.count());
}

BENCHMARK(LoopWithLimits)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(LoopWithoutLimits)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(LimitsCostRatio)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ArrayReadRatio)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
