// Allocation-heavy loops in a run's only frame and inside a function it
// calls, with the quarantine of freed memory and with it switched off (memory
// released at once): 100,000 script objects, 100,000 arrays of four ints and
// 1,000,000 string assignments. Each row prints the fastest of fifteen runs
// each way, their ratio (1 when the quarantine costs nothing) and the
// process's resident memory after them.
#include "scripting/engine/CASEngine.h"
#include "scripting/guards/CScriptQuarantine.h"
#include "scripting/guards/ScriptLimits.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>

namespace
{
using namespace Orvik::AngelScriptEngine;

constexpr int kRounds = 15;

// The same loops as the top-level cases below, but as functions, so that a run can call them one
// frame down. Obj serves both forms. In strings, two assignments per step make 500,000 steps into
// 1,000,000 assignments.
constexpr const char* kFunctions = R"(
class Obj { int a; int b; }
void objects() { for (int i = 0; i < 100000; i++) { Obj o; } }
void arrays() { for (int i = 0; i < 100000; i++) { array<int> a(4); } }
void strings() { string s; for (int i = 0; i < 500000; i++) { s = "a fairly long text, longer than sixteen";
    s = "another fairly long text of some length"; } }
)";

// The process's resident memory in MiB.
double ResidentMiB()
{
    // The second field of statm is the resident size in pages: 25,600 pages of 4096 bytes give 100
    // MiB. If the file cannot be read, the result is 0.
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / double(1 << 20);
}

// The loop text is compiled as the body of the run's function, so it may be a loop itself or a
// call to one of kFunctions.
void QuarantineCost(benchmark::State& state, const char* loop)
{
    using Clock = std::chrono::steady_clock;
    SetScriptLimitsForTests(SScriptLimits());
    CASEngine engine;
    engine.Init(nullptr, true, false);
    engine.AddScriptSection("objects", kFunctions, nullptr, 0);
    engine.Build(nullptr);
    const std::unique_ptr<IASScript> script(engine.CompileFunction(loop, nullptr, nullptr, 0));
    auto fastestKept = Clock::duration::max();
    auto fastestOff = Clock::duration::max();
    bool finished = true;
    for (auto _ : state)
    {
        for (int round = 0; round < kRounds; ++round)
        {
            // Both ways alternate within each round, so a slow spell of the machine tends to touch
            // both and not just one.
            for (const bool off : {false, true})
            {
                CScriptQuarantine::SwitchOffForTests(off);
                const auto start = Clock::now();
                // Run stands before the && so that it is called even after an earlier run failed;
                // the other way round, later rounds would time nothing and win as the fastest.
                finished = script->Run(nullptr) && finished;
                auto& fastest = off ? fastestOff : fastestKept;
                fastest = std::min(fastest, Clock::now() - start);
            }
        }
    }
    // The last pass leaves the quarantine switched off, and the switch is static, so it would stay
    // off for whatever runs next in the process.
    CScriptQuarantine::SwitchOffForTests(false);
    state.counters["kept ms"] = std::chrono::duration<double, std::milli>(fastestKept).count();
    state.counters["off ms"] = std::chrono::duration<double, std::milli>(fastestOff).count();
    state.counters["ratio"] = std::chrono::duration<double>(fastestKept) / std::chrono::duration<double>(fastestOff);
    // 1 only if all 30 runs succeeded; with 0, the fastest time may belong to a run that ended
    // early.
    state.counters["finished"] = finished ? 1 : 0;
    // Read while the engine still exists and after runs of both kinds, so it is one figure for the
    // row, not one for each way.
    state.counters["resident MiB"] = ResidentMiB();
}

BENCHMARK_CAPTURE(QuarantineCost, Objects, "for (int i = 0; i < 100000; i++) { Obj o; }")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(QuarantineCost, Arrays, "for (int i = 0; i < 100000; i++) { array<int> a(4); }")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(QuarantineCost, StringAssignments,
                  "string s; for (int i = 0; i < 500000; i++) { s = \"a fairly long text, longer than sixteen\"; "
                  "s = \"another fairly long text of some length\"; }")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(QuarantineCost, ObjectsInAFunction, "objects();")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(QuarantineCost, ArraysInAFunction, "arrays();")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(QuarantineCost, StringAssignmentsInAFunction, "strings();")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
} // namespace
