// The first opening of the editor of the product's plug-in on the headless
// back-end with the factory default skin, without impulse responses and with
// five of 60 s of stereo 48 kHz samples in its slots: the time from the
// host's open call to the first present, and the resident memory it adds
// (MiB), which the undo history's first state is part of.
#include "plugin/gui/benchmarks/CFactoryEditorRig.h"
#include "plugin/gui/benchmarks/LoadStageTimes.h"

#include "dsp/CAudioData.h"
#include "dsp/CAudioDataPropertyValue.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <unistd.h>
#include <utility>

namespace
{
using namespace Orvik;
using namespace Orvik::Audio::Plugin;
using Benchmarks::Clock;
using Benchmarks::Milliseconds;

constexpr double kRate = 48000.0;
constexpr std::uint64_t kFrames = 60 * 48000;

// Stereo decaying noise, different per seed.
Audio::CAudioDataPropertyValue* MakeImpulse(int seed)
{
    auto* data = new Audio::CAudioData();
    data->SetSampleRate(kRate);
    data->AllocateSeparateChannels(2, kFrames);
    for (int channel = 0; channel < 2; ++channel)
    {
        float* samples = data->GetChannel(channel).GetSamples();
        std::uint32_t state = 2463534242u + static_cast<std::uint32_t>(seed * 7 + channel);
        for (std::uint64_t i = 0; i < kFrames; ++i)
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            samples[i] = (static_cast<float>(state) / 4294967296.0f - 0.5f) *
                         static_cast<float>(1.0 - static_cast<double>(i) / static_cast<double>(kFrames));
        }
    }
    return new Audio::CAudioDataPropertyValue(data, false);
}

double ResidentMiB()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One instance with that many impulse responses: the editor opened for the
// first time, closed, the instance gone. Answers the time of the opening up
// to the first present (ms) and the resident memory it added (MiB), or
// nothing when the skin did not load cleanly.
std::optional<std::pair<double, double>> OpenOnce(Benchmarks::CFactoryEditorRig& rig, int responses)
{
    CAudioPluginSkinGUI* gui = nullptr;
    auto internals = rig.MakeInstance(gui);
    Benchmarks::CInputs inputs(internals->GetInputParamsInfo());
    internals->BindHost(&inputs, nullptr, nullptr);
    auto& properties = internals->GetInputCustomProperties();
    for (int slot = 0; slot < responses && slot < properties.GetCount(); ++slot)
        properties[slot].Adopt(MakeImpulse(slot + 1));
    internals->FlushInputObjects();
    const double residentBefore = ResidentMiB();
    const Clock::time_point begin = Clock::now();
    const bool attached = gui->AttachToParent(rig.host);
    wl::headless::Pump();
    const Clock::time_point presented = Clock::now();
    const double added = ResidentMiB() - residentBefore;
    const bool clean = attached && gui->GetNativeHandle() != nullptr && rig.reports.texts.empty();
    gui->Detach();
    wl::headless::Pump();
    internals->Shutdown();
    internals.reset();
    wl::headless::Pump();
    if (!clean)
        return std::nullopt;
    return std::make_pair(Milliseconds(begin, presented), added);
}

void EditorFirstOpen(benchmark::State& state)
{
    const int responses = static_cast<int>(state.range(0));
    Benchmarks::CFactoryEditorRig rig("EditorOpenBenchmarkHost");
    // The process's own first use of the skin's fonts and pictures is left out.
    OpenOnce(rig, 0);
    double added = 0.0;
    for (auto _ : state)
    {
        const auto opened = OpenOnce(rig, responses);
        if (!opened)
        {
            state.SkipWithError(("the default skin did not load cleanly: " + rig.reports.texts).c_str());
            break;
        }
        state.SetIterationTime(opened->first / 1000.0);
        added += opened->second;
    }
    state.counters["resident_MiB_added"] =
        benchmark::Counter(added / static_cast<double>(state.iterations()));
}
} // namespace

BENCHMARK(EditorFirstOpen)
    ->ArgName("impulse_responses")
    ->Arg(0)
    ->Arg(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
