// Script threads reading one global table take turns under their engine's
// execution lock. OneThread and TwoThreads time 3 * 10^6 reads per thread;
// TwoThreadsAgainstOne runs the two in turns and prints the throughput of two
// threads together against one thread alone (reads per second of the fastest
// runs; 1 when turns cost nothing).
#include "scripting/CASEngine.h"
#include "scripting/ScriptLimits.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace
{
using namespace Orvik::AngelScriptEngine;

constexpr const char* kReaders = R"(
array<int> table(1000, 1);
int sumA;
int sumB;
int sum() { int s = 0; for (int n = 0; n < 3000000; n++) s += table[n % 1000]; return s; }
void readA() { sumA = sum(); }
void readB() { sumB = sum(); }
)";

constexpr double kReadsPerThread = 3e6;

// An engine with the readers built; the run-time limit is raised so that no
// run is stopped.
struct SReaders
{
    SReaders()
    {
        SScriptLimits limits;
        limits.runTime = std::chrono::minutes(10);
        SetScriptLimitsForTests(limits);
        engine.Init(nullptr, true, false);
        engine.AddScriptSection("readers", kReaders, nullptr, 0);
        engine.Build(nullptr);
        one.reset(engine.CompileFunction("Thread@ a = Thread::CreateThread(readA); a.run(); a.wait();", nullptr,
                                         nullptr, 0));
        two.reset(engine.CompileFunction("Thread@ a = Thread::CreateThread(readA); "
                                         "Thread@ b = Thread::CreateThread(readB); a.run(); b.run(); "
                                         "a.wait(); b.wait();",
                                         nullptr, nullptr, 0));
    }
    CASEngine engine;
    std::unique_ptr<IASScript> one;
    std::unique_ptr<IASScript> two;
};

void OneThread(benchmark::State& state)
{
    SReaders readers;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(readers.one->Run(nullptr));
    }
}

void TwoThreads(benchmark::State& state)
{
    SReaders readers;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(readers.two->Run(nullptr));
    }
}

void TwoThreadsAgainstOne(benchmark::State& state)
{
    SReaders readers;
    using Clock = std::chrono::steady_clock;
    auto fastestOne = Clock::duration::max();
    auto fastestTwo = Clock::duration::max();
    for (auto _ : state)
    {
        for (int round = 0; round < 5; ++round)
        {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(readers.one->Run(nullptr));
            const auto between = Clock::now();
            benchmark::DoNotOptimize(readers.two->Run(nullptr));
            const auto end = Clock::now();
            fastestOne = std::min(fastestOne, between - start);
            fastestTwo = std::min(fastestTwo, end - between);
        }
    }
    const double oneSeconds = std::chrono::duration<double>(fastestOne).count();
    const double twoSeconds = std::chrono::duration<double>(fastestTwo).count();
    state.counters["one thread Mreads/s"] = kReadsPerThread / oneSeconds / 1e6;
    state.counters["two threads Mreads/s"] = 2 * kReadsPerThread / twoSeconds / 1e6;
    state.counters["ratio"] = (2 * kReadsPerThread / twoSeconds) / (kReadsPerThread / oneSeconds);
}

BENCHMARK(OneThread)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(TwoThreads)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(TwoThreadsAgainstOne)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
