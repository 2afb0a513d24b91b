#pragma once

#include "plugin/gui/controller/CAudioPluginSkinGUI.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace Orvik::Audio::Plugin::Benchmarks
{
using Clock = std::chrono::steady_clock;

inline double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The controller's load stages summed over the loads of a run and reported
// as counters in milliseconds per load.
struct CLoadStageTimes
{
    void Add(const CAudioPluginSkinGUI::CLoadTimes& times, double presentMs)
    {
        preParse += times.preParse;
        exposure += times.exposure;
        build += times.build;
        present += presentMs;
    }
    void Report(benchmark::State& state) const
    {
        const double loads = static_cast<double>(state.iterations());
        state.counters["pre_parse_ms"] = preParse / loads;
        state.counters["exposure_ms"] = exposure / loads;
        state.counters["build_ms"] = build / loads;
        state.counters["first_present_ms"] = present / loads;
    }

    double preParse = 0.0;
    double exposure = 0.0;
    double build = 0.0;
    double present = 0.0;
};
} // namespace Orvik::Audio::Plugin::Benchmarks
