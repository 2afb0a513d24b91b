// What four runs that each keep 16 MiB strings in a global array, until they
// are stopped, leave behind under the default limits: the engine's heap
// figure and the process's resident memory. ChurningThreads runs 16 script
// threads each looping "E e;" for 5 s (under a 10 s run-time limit) and prints
// how far the resident memory grew above its start at most, against the bound
// of the quarantine of freed memory.
#include "scripting/engine/CASEngine.h"
#include "scripting/guards/ScriptLimits.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include <unistd.h>

namespace
{
using namespace Orvik::AngelScriptEngine;

double ResidentMiB()
{
    std::size_t pages = 0;
    std::size_t resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / double(1 << 20);
}

void StringsKeptInGlobalsOverFourRuns(benchmark::State& state)
{
    for (auto _ : state)
    {
        CASEngine engine;
        engine.Init(nullptr, true, false);
        engine.AddScriptSection("globals", "array<string> kept;", nullptr, 0);
        engine.Build(nullptr);
        const std::unique_ptr<IASScript> keep(engine.CompileFunction(
            "string s; s.resize(16 << 20); for (;;) kept.insertLast(s);", nullptr, nullptr, 0));
        for (int run = 0; run < 4; ++run)
        {
            keep->Run(nullptr);
        }
        state.counters["heap MiB"] = double(engine.GetHeapBytes()) / double(1 << 20);
        state.counters["resident MiB"] = ResidentMiB();
    }
}

void ChurningThreads(benchmark::State& state)
{
    SScriptLimits limits;
    limits.runTime = std::chrono::seconds(10);
    SetScriptLimitsForTests(limits);
    for (auto _ : state)
    {
        CASEngine engine;
        engine.Init(nullptr, true, false);
        engine.AddScriptSection("churn", R"(class E { int a; int b; }
bool stop;
array<Thread@> churners;
void churn() { while (!stop) { E e; } }
)",
                                nullptr, 0);
        engine.Build(nullptr);
        const std::unique_ptr<IASScript> start(engine.CompileFunction(
            "for (int i = 0; i < 16; i++) { Thread@ t = Thread::CreateThread(churn); t.run(); churners.insertLast(t); }",
            nullptr, nullptr, 0));
        const std::unique_ptr<IASScript> stop(engine.CompileFunction(
            "stop = true; for (uint i = 0; i < churners.length(); i++) churners[i].wait();", nullptr, nullptr, 0));
        const double before = ResidentMiB();
        double highest = before;
        start->Run(nullptr);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            highest = std::max(highest, ResidentMiB());
        }
        stop->Run(nullptr);
        state.counters["growth MiB"] = highest - before;
        state.counters["bound MiB"] = double(kQuarantineBytes) / double(1 << 20);
        engine.Reset();
    }
    SetScriptLimitsForTests(SScriptLimits());
}
} // namespace

BENCHMARK(StringsKeptInGlobalsOverFourRuns)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ChurningThreads)->Unit(benchmark::kMillisecond)->Iterations(1);
