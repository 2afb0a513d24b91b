// The project's build of the script library against Debian's build of the
// same version (angelscript-dev's shared library, loaded apart so that it
// keeps its own symbols), in one run, each case timed in turns on the two
// and printed as the fastest of seven with the ratio project / Debian:
// - Loop: 3 * 10^6 steps reading and writing arrays of double and int with
//   a script call per step (at most 1.05);
// - Calls: 3 * 10^6 calls of a one-line script function;
// - ShortRuns: 20,000 runs of a one-line function, each prepared anew;
// - Compile: a module of 200 functions with loops, branches and arrays.
// Both engines run the same text with the product's engine properties, on
// plain contexts (no line callback): ScriptLoopBenchmark's LimitsCostRatio
// prints what the project's limits add. Without Debian's library, or with
// another version of it, each case is skipped with a message.
#include "scripting/binding/AngelScript.h"

#include <benchmark/benchmark.h>
#include <scriptarray.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>

namespace
{
using namespace AngelScript;

constexpr const char* kText = R"(
double scale(double x) { return x * 0.5 + 1.0; }
double loop()
{
    array<double> a(1000);
    array<int> b(1000);
    double s = 0;
    for (int i = 0; i < 3000000; i++)
    {
        int at = i % 1000;
        a[at] = scale(s) + at;
        b[at] = b[at] + i;
        s = s * 0.25 + a[(at * 7) % 1000];
    }
    return s;
}
int next(int value) { return value + 1; }
int calls() { int sum = 0; for (int i = 0; i < 3000000; i++) sum = next(sum); return sum; }
int tiny() { return 1; }
)";

// Functions of a module to compile.
std::string CompiledText()
{
    std::string text;
    for (int n = 0; n < 200; ++n)
    {
        const std::string i = std::to_string(n);
        text += "int f" + i + "(int x) { array<int> a(x); int s = 0; for (int i = 0; i < x; i++) { " +
                "if (i % 3 == 0) s += i * " + i + "; else s -= a[i]; a[i] = s; } return s; }\n";
    }
    return text;
}

using FCreate = asIScriptEngine* (*)(asDWORD);
using FVersion = const char* (*)();
using FRegisterArray = void (*)(asIScriptEngine*, bool);

// Debian's build, opened once; empty with the reason when it cannot be used.
struct SDebianLibrary
{
    SDebianLibrary()
    {
        constexpr int kFlags = RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND;
        void* core = dlopen("libangelscript.so.2.35.1", kFlags);
        void* addons = core != nullptr ? dlopen("libangelscript-addon.so.2.35.1", kFlags) : nullptr;
        if (addons == nullptr)
        {
            missing = "Debian's build of the script library is not installed (angelscript-dev)";
            return;
        }
        create = reinterpret_cast<FCreate>(dlsym(core, "asCreateScriptEngine"));
        const auto version = reinterpret_cast<FVersion>(dlsym(core, "asGetLibraryVersion"));
        registerArray = reinterpret_cast<FRegisterArray>(
            dlsym(addons, "_ZN11AngelScript19RegisterScriptArrayEPNS_15asIScriptEngineEb"));
        if (create == nullptr || version == nullptr || registerArray == nullptr)
        {
            missing = "Debian's build of the script library lacks an entry point";
        }
        else if (std::strcmp(version(), asGetLibraryVersion()) != 0)
        {
            missing = std::string("Debian's build of the script library is ") + version() + ", not " +
                      asGetLibraryVersion();
        }
    }

    FCreate create = nullptr;
    FRegisterArray registerArray = nullptr;
    std::string missing;
};

const SDebianLibrary& Debian()
{
    static const SDebianLibrary library;
    return library;
}

// An engine of one build with the product's properties and the text built.
class CEngine
{
public:
    CEngine(FCreate create, FRegisterArray registerArray) : m_engine(create(ANGELSCRIPT_VERSION))
    {
        m_engine->SetEngineProperty(asEP_ALLOW_UNSAFE_REFERENCES, 1);
        m_engine->SetEngineProperty(asEP_BUILD_WITHOUT_LINE_CUES, 1);
        m_engine->SetEngineProperty(asEP_OPTIMIZE_BYTECODE, 1);
        registerArray(m_engine, true);
        m_module = Build("loop", kText);
        m_context = m_engine->CreateContext();
    }
    ~CEngine()
    {
        m_context->Release();
        m_engine->ShutDownAndRelease();
    }
    CEngine(const CEngine&) = delete;
    CEngine& operator=(const CEngine&) = delete;

    asIScriptModule* Build(const char* name, const std::string& text)
    {
        asIScriptModule* module = m_engine->GetModule(name, asGM_ALWAYS_CREATE);
        module->AddScriptSection(name, text.c_str(), text.size());
        return module->Build() >= 0 ? module : nullptr;
    }

    void Run(const char* function, int times = 1)
    {
        asIScriptFunction* called = m_module->GetFunctionByName(function);
        for (int run = 0; run < times; ++run)
        {
            m_context->Prepare(called);
            benchmark::DoNotOptimize(m_context->Execute());
        }
    }

private:
    asIScriptEngine* m_engine;
    asIScriptModule* m_module = nullptr;
    asIScriptContext* m_context = nullptr;
};

void RegisterProjectArray(asIScriptEngine* engine, bool defaultArray)
{
    RegisterScriptArray(engine, defaultArray);
}

// Times the work on the project's engine and on Debian's in turns.
void Compare(benchmark::State& state, const std::function<void(CEngine&)>& work)
{
    const SDebianLibrary& debian = Debian();
    if (!debian.missing.empty())
    {
        state.SkipWithError(debian.missing.c_str());
        return;
    }
    CEngine project(asCreateScriptEngine, RegisterProjectArray);
    CEngine other(debian.create, debian.registerArray);
    using Clock = std::chrono::steady_clock;
    auto fastestProject = Clock::duration::max();
    auto fastestDebian = Clock::duration::max();
    for (auto _ : state)
    {
        for (int round = 0; round < 7; ++round)
        {
            const auto start = Clock::now();
            work(project);
            const auto between = Clock::now();
            work(other);
            const auto end = Clock::now();
            fastestProject = std::min(fastestProject, between - start);
            fastestDebian = std::min(fastestDebian, end - between);
        }
    }
    state.counters["project ms"] = std::chrono::duration<double, std::milli>(fastestProject).count();
    state.counters["Debian ms"] = std::chrono::duration<double, std::milli>(fastestDebian).count();
    state.counters["ratio"] = double(fastestProject.count()) / double(fastestDebian.count());
}

void Loop(benchmark::State& state)
{
    Compare(state, [](CEngine& engine) { engine.Run("loop"); });
}

void Calls(benchmark::State& state)
{
    Compare(state, [](CEngine& engine) { engine.Run("calls"); });
}

void ShortRuns(benchmark::State& state)
{
    Compare(state, [](CEngine& engine) { engine.Run("tiny", 20000); });
}

void Compile(benchmark::State& state)
{
    const std::string text = CompiledText();
    Compare(state, [&text](CEngine& engine) { benchmark::DoNotOptimize(engine.Build("compiled", text)); });
}

BENCHMARK(Loop)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Calls)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ShortRuns)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Compile)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
