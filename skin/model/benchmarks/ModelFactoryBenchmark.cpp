// Loads a generated model file of 2,000 PARAM elements of which a quarter is
// referenced (by a REQUIRED_OBJECTS list), with the pre-parse: the pre-parse
// pass, the parse pass and the build are timed apart from the stage messages
// of the log. Bound: at most 20 ms for the three together, release tree.
#include "skin/model/CSkinModelFactory.h"
#include "skin/model/benchmarks/ModelBenchmarkSupport.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/skinmodel/CSkinModel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace
{
using namespace Orvik;
using namespace Orvik::AppEngine::Benchmarks;

constexpr int kParams = 2000;

std::string WriteModel()
{
    std::string text = "<MODEL id=\"bench\">\n";
    std::string required;
    for (int index = 0; index < kParams; ++index)
    {
        const std::string id = "section" + std::to_string(index % 10) + ".param" + std::to_string(index);
        text += "<PARAM id=\"" + id + "\" name=\"Param " + std::to_string(index) +
                "\" min=\"-60\" max=\"12\" default=\"0\" unit=\"dB\" value_format=\".1\"/>\n";
        if (index % 4 == 0)
        {
            required += (required.empty() ? "" : ";") + id;
        }
    }
    text += "<REQUIRED_OBJECTS object_ids=\"" + required + "\"/>\n</MODEL>\n";
    return WriteTemporaryModel(text);
}

void LoadModel(benchmark::State& state)
{
    RegisterModelClasses();
    const std::string path = WriteModel();
    double preParse = 0.0;
    double parse = 0.0;
    double build = 0.0;
    for (auto _ : state)
    {
        CStageClock log;
        AppEngine::CSkinModel model(nullptr, nullptr, nullptr, &log);
        AppEngine::CSkinParser parser(&log);
        AppEngine::CSkinModelFactory factory(&log, &parser, &model, nullptr);
        const Clock::time_point start = Clock::now();
        const bool loaded = factory.ParseModelFile(path.c_str(), true);
        const Clock::time_point end = Clock::now();
        if (!loaded)
        {
            state.SkipWithError("the model did not load");
            break;
        }
        preParse += Milliseconds(log.At(kParseStage) - start);
        parse += Milliseconds(log.At(kBuildStage) - log.At(kParseStage));
        build += Milliseconds(end - log.At(kBuildStage));
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    std::remove(path.c_str());
    const double iterations = static_cast<double>(state.iterations());
    state.counters["preparse_ms"] = preParse / iterations;
    state.counters["parse_ms"] = parse / iterations;
    state.counters["build_ms"] = build / iterations;
}
BENCHMARK(LoadModel)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
