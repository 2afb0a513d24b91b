// The script model of 2,000 parameters in 200 groups of 10 (g0.p0 ...
// g199.p9): PrepareModel plus ConnectModel on a freshly initialised engine
// (at most 50 ms in the release tree); and a script loop that writes a
// parameter a million times through its proxy.
#include "scripting/app/CASAppScriptEngine.h"
#include "scripting/guards/ScriptLimits.h"

#include "datamodel/CDynamicObjectBuilder.h"
#include "datamodel/objects/CCaptureParam.h"
#include "foundation/runtime/CDynamicObject.h"
#include "skin/parser/skinmodel/CAppObjectsDictionary.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Orvik;
using namespace Orvik::AppEngineAngelScript;

constexpr int kGroups = 200;
constexpr int kParamsPerGroup = 10;

// The dictionary's objects are built on raw pointers to the parameters. Members are destroyed in
// reverse order, so objects goes before params, and params before builder; keep this declaration
// order.
struct SModel
{
    SModel()
    {
        for (int g = 0; g < kGroups; ++g)
        {
            for (int p = 0; p < kParamsPerGroup; ++p)
            {
                Add("g" + std::to_string(g) + ".p" + std::to_string(p));
            }
        }
    }
    // Also called from outside the constructor to add one more parameter under a name of its own.
    // The parameter is stored first and then wrapped through a pointer to its interface; since
    // params holds unique_ptrs, the parameter's address stays the same when the vector grows.
    void Add(const std::string& id)
    {
        params.push_back(std::make_unique<DataModel::Objects::CCaptureParam>());
        params.back()->SetClip(false);
        objects.Add(
            id.c_str(),
            builder.CreateDynamicObject(static_cast<DataModel::ICaptureParam*>(params.back().get()), false),
            true);
    }

    DataModel::CDynamicObjectBuilder builder;
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureParam>> params;
    AppEngine::CAppObjectsDictionary objects;
};

void PrepareAndConnect2000Objects(benchmark::State& state)
{
    SModel model;
    for (auto _ : state)
    {
        // Creating, initialising and destroying the engine happen with the timer paused, so the
        // figure covers only the two model calls. Each iteration needs a new engine, while the
        // model is shared by them all.
        state.PauseTiming();
        auto engine = std::make_unique<CASAppScriptEngine>();
        engine->Initialize({});
        state.ResumeTiming();
        benchmark::DoNotOptimize(engine->PrepareModel(model.objects, nullptr));
        benchmark::DoNotOptimize(engine->ConnectModel(model.objects, nullptr));
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}

void MillionParameterWritesFromAScript(benchmark::State& state)
{
    AngelScriptEngine::SScriptLimits limits;
    limits.runTime = std::chrono::minutes(10);
    AngelScriptEngine::SetScriptLimitsForTests(limits);
    SModel model;
    model.Add("gain");
    CASAppScriptEngine engine;
    engine.Initialize({});
    // The section uses gain without declaring it, so the name has to come from the model:
    // PrepareModel and ConnectModel run before Build.
    engine.AddScriptSection("loop", "void loop() { for (int i = 0; i < 1000000; i++) gain = i; }", nullptr,
                            0);
    engine.PrepareModel(model.objects, nullptr);
    engine.ConnectModel(model.objects, nullptr);
    engine.Build(nullptr);
    const std::unique_ptr<AngelScriptEngine::IASScript> script(
        engine.GetEngineWrapper().CompileFunction("loop();", nullptr, nullptr, 0));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(script->Run(nullptr));
    }
    // The parameter gain was added last, so params.back() is the one the script writes. The loop's
    // last write is i = 999999.
    state.counters["final"] = model.params.back()->GetValue();
}

BENCHMARK(PrepareAndConnect2000Objects)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(MillionParameterWritesFromAScript)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
