#pragma once

#include "plugin/gui/controller/CAudioPluginSkinGUI.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace Orvik::Audio::Plugin::Benchmarks
{
using Clock = std::chrono::steady_clock;

inline double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The controller's load stages of one load, or summed over several.
struct CStages
{
    void Add(const CStages& other)
    {
        preParse += other.preParse;
        exposure += other.exposure;
        build += other.build;
        present += other.present;
    }
    void Report(benchmark::State& state, const std::string& prefix, double loads) const
    {
        state.counters[prefix + "pre_parse_ms"] = preParse / loads;
        state.counters[prefix + "exposure_ms"] = exposure / loads;
        state.counters[prefix + "build_ms"] = build / loads;
        state.counters[prefix + "first_present_ms"] = present / loads;
    }

    double preParse = 0.0;
    double exposure = 0.0;
    double build = 0.0;
    double present = 0.0;
};

// The controller's load stages summed over the loads of a run and reported
// as counters in milliseconds per load; the first load of the process, which
// also pays for what the process does once, is reported on its own as well
// (counters named "first_load_...").
struct CLoadStageTimes
{
    void Add(const CAudioPluginSkinGUI::CLoadTimes& times, double presentMs)
    {
        const CStages load{times.preParse, times.exposure, times.build, presentMs};
        if (loads == 0)
            first = load;
        all.Add(load);
        ++loads;
    }
    void Report(benchmark::State& state) const
    {
        all.Report(state, "", static_cast<double>(state.iterations()));
        first.Report(state, "first_load_", 1.0);
    }

    CStages all;
    CStages first;
    int loads = 0;
};
} // namespace Orvik::Audio::Plugin::Benchmarks
