// Loading a VST 3 probe with 1, 2 and 4 buses per direction (the IO
// configurations try up to 8^4 arrangements per bus count), and one
// 64-sample stereo block with 100 parameters changing.
#include "dsp/CDynamicAudioStreams.h"
#include "hosting/vst3/CVST3PluginAdapter.h"
#include "hosting/vst3/VST3PluginLoader.h"
#include "hosting/vst3/tests/probes/ProbeVST3Ids.h"
#include "hosting/vst3/tests/probes/ProbeVST3State.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace Orvik::Audio;
using namespace Orvik::Audio::VST3Host;

namespace
{
std::string Bundle()
{
    return std::string(ORVIK_VST3_PROBES_DIR) + "/probe_vst3.vst3";
}

// Starts from a reset record, so settings and logged calls of one benchmark do not carry into the
// next. The same bus count goes to both directions, and both benchmarks call this before they load
// the plug-in.
Probes::ProbeState& Configure(int buses, int parameters)
{
    Probes::ProbeState& state = *ProbeVST3GetState();
    state.Reset();
    state.config.audioInputs = buses;
    state.config.audioOutputs = buses;
    state.config.maxChannels = 8;
    state.config.extraParameters = parameters;
    state.config.recordProcess = false;
    return state;
}

void LoadProbe(benchmark::State& run)
{
    const int buses = int(run.range(0));
    Probes::ProbeState& state = Configure(buses, 2);
    int configurations = 0;
    for (auto _ : run)
    {
        // The adapter lives for one round, so the time covers its release as well as its load. The
        // guard below is declared after it and therefore destroyed first: the probe's lock is free
        // again when the release makes its own calls into the plug-in.
        auto adapter = LoadVST3Plugin(Bundle().c_str(), FUID(Probes::ProbeAudioClass(0)));
        configurations = adapter->GetProcessor().GetProcessInfo().GetIOConfigurations().GetCount();
        benchmark::DoNotOptimize(adapter.get());
        // The log of calls would grow with every round.
        std::lock_guard<std::mutex> guard(state.lock);
        state.calls.clear();
    }
    run.counters["configurations"] = configurations;
}
BENCHMARK(LoadProbe)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

void BlockWithParameterChanges(benchmark::State& run)
{
    Configure(1, 100);
    auto adapter = LoadVST3Plugin(Bundle().c_str(), FUID(Probes::ProbeAudioClass(0)));
    CVST3AudioProcessor& processor = adapter->GetProcessor();
    DSP::ProcessingSetup setup;
    // The same length as the block below, so each round hands over one full block.
    setup.maxBlockSize = 64;
    processor.Prepare(48000.0, setup);
    DSP::CDynamicAudioStreams in;
    in.GetElements().SetSize(2, true);
    DSP::CDynamicAudioStreams out;
    out.GetElements().SetSize(2, true);
    for (int c = 0; c < 2; ++c)
    {
        in.GetElements().GetData()[c].SetLength(64);
        out.GetElements().GetData()[c].SetLength(64);
    }
    DSP::ProcessContext block;
    block.inputs = &in;
    block.outputs = &out;
    block.samples = 64;
    const int parameters = processor.GetParameterCount();
    int round = 0;
    for (auto _ : run)
    {
        ++round;
        // Moves each parameter by 0.01 a round, wrapping from 0.99 to 0, so none keeps its last
        // value. In round 1 parameter 0 gets 0.01 and parameter 99 gets 0.0; in round 2 they get
        // 0.02 and 0.01. Setting the values is part of the measured time.
        for (int p = 0; p < parameters; ++p)
            processor.SetParameterValue(p, ((round + p) % 100) / 100.0);
        processor.Process(block);
    }
    run.counters["parameters"] = parameters;
}
BENCHMARK(BlockWithParameterChanges)->Unit(benchmark::kMicrosecond);
} // namespace
