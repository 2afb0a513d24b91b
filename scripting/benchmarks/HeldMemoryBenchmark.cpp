// What four runs that each keep 16 MiB strings in a global array, until they
// are stopped, leave behind under the default limits: the engine's heap
// figure and the process's resident memory.
#include "scripting/CASEngine.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>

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
} // namespace

BENCHMARK(StringsKeptInGlobalsOverFourRuns)->Unit(benchmark::kMillisecond)->Iterations(1);
