// Loads a model whose COLLECTION builds 64 items of 20 objects each: the
// pre-parse, the parse, the build up to the count stage, the items built at
// the count stage and the rest of the build are timed apart from the stage
// messages of the log. Bound: at most 20 ms for the whole load, release tree.
#include "datamodel/DataModelRegistration.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/runtime/FoundationRegistration.h"
#include "math/MathRegistration.h"
#include "skin/model/CSkinModelFactory.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/skinmodel/CSkinModel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

namespace
{
using namespace Orvik;
using Clock = std::chrono::steady_clock;

constexpr int kItems = 64;
constexpr int kObjectsPerItem = 20;

// Notes when each stage message of the top-level build arrives.
class CStageClock : public Core::IMessageLog
{
public:
    void Log(int, const char* text, unsigned) override { times.emplace(text, Clock::now()); }
    Clock::time_point At(const char* text) const
    {
        const auto found = times.find(text);
        return found != times.end() ? found->second : Clock::time_point();
    }
    std::map<std::string, Clock::time_point> times;
};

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
    char path[] = "/tmp/orvik-collection-benchmark-XXXXXX";
    const int descriptor = mkstemp(path);
    if (descriptor >= 0)
    {
        close(descriptor);
    }
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

void BuildCollection(benchmark::State& state)
{
    static const bool registered = []
    {
        Runtime::RegisterFoundationClasses();
        Math::RegisterMathClasses();
        DataModel::RegisterDataModelClasses();
        return true;
    }();
    benchmark::DoNotOptimize(registered);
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
        const Clock::time_point parse = log.At("Parsing the model...");
        const Clock::time_point build = log.At("Pre-Linking objects (managing dynamic collections)...");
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
