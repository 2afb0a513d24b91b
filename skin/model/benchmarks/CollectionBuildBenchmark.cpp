// Loads a model whose COLLECTION builds 64 items of 20 objects each: the
// pre-parse, the parse, the build up to the count stage, the items built at
// the count stage and the rest of the build are timed apart from the stage
// messages of the log. Bound: at most 20 ms for the whole load, release tree.
#include "skin/model/CSkinModelFactory.h"
#include "skin/model/benchmarks/ModelBenchmarkSupport.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/skinmodel/CSkinModel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

namespace
{
using namespace Orvik;
using namespace Orvik::AppEngine::Benchmarks;

constexpr int kItems = 64;
constexpr int kObjectsPerItem = 20;

std::string WriteModel()
{
    std::string text =
        "<MODEL id=\"bench\">\n<COLLECTION id=\"list\" count=\"" + std::to_string(kItems) + "\">\n";
    for (int index = 0; index < kObjectsPerItem; ++index)
    {
        if (index % 4 == 3)
        {
            text += "<STRING id=\"$item_id$.s" + std::to_string(index) +
                    "\" default=\"$item_index$\" persistent=\"1\"/>\n";
            continue;
        }
        text += "<PARAM id=\"$item_id$.p" + std::to_string(index) +
                "\" min=\"-60\" max=\"12\" default=\"0\" unit=\"dB\" persistent=\"1\"/>\n";
    }
    text += "</COLLECTION>\n</MODEL>\n";
    return WriteTemporaryModel(text);
}

void BuildCollection(benchmark::State& state)
{
    RegisterModelClasses();
    const std::string path = WriteModel();
    std::map<std::string, double> stages;
    for (auto _ : state)
    {
        CStageClock log;
        AppEngine::CSkinModel model(nullptr, nullptr, nullptr, &log);
        AppEngine::CSkinParser parser(&log);
        AppEngine::CSkinModelFactory factory(&log, &parser, &model, nullptr);
        const Clock::time_point start = Clock::now();
        const bool loaded = factory.ParseModelFile(path.c_str(), true);
        const Clock::time_point end = Clock::now();
        if (!loaded || model.GetObjectsDictionary()->Find("list[63].p0") == nullptr)
        {
            state.SkipWithError("the model did not load");
            break;
        }
        const Clock::time_point parse = log.At(kParseStage);
        const Clock::time_point build = log.At(kBuildStage);
        const Clock::time_point counts = log.At("Setting up collections count...");
        const Clock::time_point linking = log.At("Linking objects...");
        stages["preparse_ms"] += Milliseconds(parse - start);
        stages["parse_ms"] += Milliseconds(build - parse);
        stages["build_ms"] += Milliseconds(counts - build) + Milliseconds(end - linking);
        stages["items_ms"] += Milliseconds(linking - counts);
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    std::remove(path.c_str());
    for (const auto& [name, total] : stages)
    {
        state.counters[name] = total / static_cast<double>(state.iterations());
    }
}
BENCHMARK(BuildCollection)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
