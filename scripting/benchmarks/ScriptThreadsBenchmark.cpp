// Script threads reading one global table take turns under their engine's
// execution lock. OneThread and TwoThreads time 3 * 10^6 reads per thread;
// TwoThreadsAgainstOne runs the two in turns and prints the throughput of two
// threads together against one thread alone (reads per second of the fastest
// runs; 1 when turns cost nothing).
//
// OwnerLatency runs a trivial script on the owner's thread every 5 ms for
// 3 s while script threads keep the engine busy (8 spinning, 8 filling and
// sorting 2,000,000 ints, 16 each in one native call as long as a thread's
// run may last), under the default limits, and prints the median and the
// longest time a run took and how many failed (on the run-time limit).
//
// PollingHandOff pins its thread (and the script threads it starts) to one
// processor and times 20 hand-offs of ten jobs from a producer thread to a
// consumer thread that polls a shared array one call down, from their start
// to the consumer's sum of 55: with the owner waiting for both, and with the
// owner running a short script every millisecond meanwhile (GUI runs). It
// prints the median and the longest hand-off.
#include "scripting/engine/CASEngine.h"
#include "scripting/guards/ScriptLimits.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sched.h>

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

constexpr const char* kBusy = R"(
bool stop;
array<Thread@> busy;
void spin() { while (!stop) {} }
void sort() { array<int> a(2000000); while (!stop) { for (uint i = 0; i < a.length(); i++) a[i] = int(i); a.sortDesc(); } }
void search() { string hay; hay.resize(4 << 20); string needle; needle.resize(2 << 20); needle[needle.length() - 1] = 1;
    while (!stop) hay.findFirst(needle); }
void start(ThreadFunction@ f, int count) { for (int i = 0; i < count; i++) { Thread@ t = Thread::CreateThread(f); t.run(); busy.insertLast(t); } }
)";

void OwnerLatency(benchmark::State& state, const char* start)
{
    using Clock = std::chrono::steady_clock;
    SetScriptLimitsForTests(SScriptLimits());
    for (auto _ : state)
    {
        CASEngine engine;
        engine.Init(nullptr, true, false);
        engine.AddScriptSection("busy", kBusy, nullptr, 0);
        engine.Build(nullptr);
        const std::unique_ptr<IASScript> starter(engine.CompileFunction(start, nullptr, nullptr, 0));
        const std::unique_ptr<IASScript> probe(engine.CompileFunction("int x = 1;", nullptr, nullptr, 0));
        starter->Run(nullptr);
        std::vector<double> milliseconds;
        int failed = 0;
        const auto end = Clock::now() + std::chrono::seconds(3);
        while (Clock::now() < end)
        {
            const auto before = Clock::now();
            failed += probe->Run(nullptr) ? 0 : 1;
            milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::sort(milliseconds.begin(), milliseconds.end());
        state.counters["runs"] = double(milliseconds.size());
        state.counters["failed"] = failed;
        state.counters["median ms"] = milliseconds[milliseconds.size() / 2];
        state.counters["max ms"] = milliseconds.back();
        engine.Reset();
    }
}

constexpr const char* kPolling = R"(
array<int> jobs;
int consumed = 0;
Thread@ c;
Thread@ p;
int take() { while (jobs.length() == 0) {} int v = jobs[0]; jobs.removeAt(0); return v; }
void consumer() { for (int i = 0; i < 10; i++) { consumed += take(); } }
void producer() { for (int i = 1; i <= 10; i++) jobs.insertLast(i); }
)";

void PollingHandOff(benchmark::State& state, bool guiRuns)
{
    using Clock = std::chrono::steady_clock;
    cpu_set_t previous;
    pthread_getaffinity_np(pthread_self(), sizeof(previous), &previous);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    pthread_setaffinity_np(pthread_self(), sizeof(one), &one);
    SetScriptLimitsForTests(SScriptLimits());
    for (auto _ : state)
    {
        CASEngine engine;
        engine.Init(nullptr, true, false);
        engine.AddScriptSection("polling", kPolling, nullptr, 0);
        engine.Build(nullptr);
        const std::unique_ptr<IASScript> start(
            engine.CompileFunction("consumed = 0; jobs.resize(0); @c = Thread::CreateThread(consumer); "
                                   "@p = Thread::CreateThread(producer); c.run(); p.run();",
                                   nullptr, nullptr, 0));
        const std::unique_ptr<IASScript> join(
            engine.CompileFunction("c.wait(); p.wait();", nullptr, nullptr, 0));
        const std::unique_ptr<IASScript> probe(
            engine.CompileTypedFunction("return consumed;", asTYPEID_INT32, nullptr));
        std::vector<double> milliseconds;
        int missed = 0;
        for (int round = 0; round < 20; ++round)
        {
            const auto before = Clock::now();
            start->Run(nullptr);
            if (guiRuns)
            {
                int consumed = 0;
                while (probe->RunAndGetResult(&consumed, asTYPEID_INT32, nullptr) && consumed != 55 &&
                       Clock::now() - before < std::chrono::seconds(5))
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
            join->Run(nullptr);
            milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
            int consumed = 0;
            probe->RunAndGetResult(&consumed, asTYPEID_INT32, nullptr);
            missed += consumed == 55 ? 0 : 1;
        }
        std::sort(milliseconds.begin(), milliseconds.end());
        state.counters["median ms"] = milliseconds[milliseconds.size() / 2];
        state.counters["max ms"] = milliseconds.back();
        state.counters["missed"] = missed;
        engine.Reset();
    }
    pthread_setaffinity_np(pthread_self(), sizeof(previous), &previous);
}

BENCHMARK_CAPTURE(PollingHandOff, OwnerWaits, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(PollingHandOff, GUIRuns, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(OwnerLatency, Spinning8, "start(spin, 8);")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(OwnerLatency, Sorting8, "start(sort, 8);")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(OwnerLatency, LongNativeCalls16, "start(search, 16);")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(OneThread)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(TwoThreads)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(TwoThreadsAgainstOne)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
