// The GUI controller's load of the shipped default skin on the headless
// back-end at zoom 100 %, over the product's own graph and internals with the
// factory data installed in a temporary data folder. The iteration time is
// the whole load up to the first present; pre-parse, exposure, build and
// first present are counters of their own (milliseconds per load).
#include "plugin/gui/benchmarks/CFactoryEditorRig.h"
#include "plugin/gui/benchmarks/LoadStageTimes.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace Orvik;
using namespace Orvik::Audio::Plugin;
using Benchmarks::Clock;
using Benchmarks::Milliseconds;

void FactorySkinLoad(benchmark::State& state)
{
    Benchmarks::CFactoryEditorRig rig("FactorySkinLoadBenchmarkHost");
    Benchmarks::CLoadStageTimes stages;
    for (auto _ : state)
    {
        CAudioPluginSkinGUI* gui = nullptr;
        auto internals = rig.MakeInstance(gui);
        Benchmarks::CInputs inputs(internals->GetInputParamsInfo());
        internals->BindHost(&inputs, nullptr, nullptr);
        const Clock::time_point begin = Clock::now();
        const bool attached = gui->AttachToParent(rig.host);
        const Clock::time_point loaded = Clock::now();
        wl::headless::Pump();
        const Clock::time_point presented = Clock::now();
        if (!attached || gui->GetNativeHandle() == nullptr || !rig.reports.texts.empty())
        {
            state.SkipWithError(("the default skin did not load cleanly: " + rig.reports.texts).c_str());
            break;
        }
        stages.Add(gui->GetLastLoadTimes(), Milliseconds(loaded, presented));
        state.SetIterationTime(Milliseconds(begin, presented) / 1000.0);
        gui->Detach();
        wl::headless::Pump();
        internals->Shutdown();
        internals.reset();
        wl::headless::Pump();
    }
    stages.Report(state);
}
} // namespace

BENCHMARK(FactorySkinLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
