// Two figures of the model elements that relay changes:
// - one parameter change reaching 100 formula parameters and 100 parameter
//   multi-links (bound: at most 0.5 ms);
// - the load of a model of 500 links, 100 selectors and 100 formula objects,
//   with the pre-parse, the parse and the build timed apart (bound: at most
//   10 ms for the three together).
// Release tree; the medians of the repetitions are the figures.
#include "skin/model/CSkinModelFactory.h"
#include "skin/model/benchmarks/ModelBenchmarkSupport.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/skinmodel/CSkinModel.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "testsupport/CManualTimerProvider.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace
{
using namespace Orvik;
using namespace Orvik::AppEngine::Benchmarks;

std::string Param(const std::string& id)
{
    return "<PARAM id=\"" + id + "\" min=\"-1000\" max=\"1000\"/>";
}

// Every formula and every link reads src, so one SetValue has 200 direct dependants. For n = 3 the
// formula is "src * 3 + 1", and t3 receives the larger of src and o3.
std::string FanOutModel()
{
    std::string text = "<MODEL>" + Param("src");
    for (int i = 0; i < 100; ++i)
    {
        const std::string n = std::to_string(i);
        text += "<FORMULA_PARAM id=\"f" + n + "\" formula=\"src * " + n + " + 1\" max=\"1000\"/>";
        text += Param("o" + n) + Param("t" + n);
        text += "<PARAM_MULTI_LINK from=\"src;o" + n + "\" to=\"t" + n + "\" mux_function=\"max\"/>";
    }
    return text + "</MODEL>";
}

void ParameterChangeFanOut(benchmark::State& state)
{
    RegisterModelClasses();
    CStageClock log;
    TestSupport::CManualTimerProvider timers;
    AppEngine::CSkinModel model(&timers, nullptr, nullptr, &log);
    {
        // The parser and the factory are needed for the load only; this block ends them before the
        // timed loop, while the model lives on.
        AppEngine::CSkinParser parser(&log);
        AppEngine::CSkinModelFactory factory(&log, &parser, &model, nullptr);
        if (!factory.ParseModelString(FanOutModel().c_str(), false))
        {
            state.SkipWithError("the model did not load");
            return;
        }
    }
    DataModel::ICaptureParam* source = model.GetObjectsDictionary()->GetParam("src", false);
    double value = 0.0;
    for (auto _ : state)
    {
        // Steps 1, 2, ... 500, then 0 and up again, so each pass sets a value different from the
        // one before and stays within the range of src.
        value = value < 500.0 ? value + 1.0 : 0.0;
        source->SetValue(value);
    }
    // Samples the last link and the last formula only. With a final value of 3, t99 gives 3 and
    // f99 gives 3 * 99 + 1 = 298, together 301. These are whole numbers that a double holds
    // exactly, so the comparison needs no tolerance.
    const double reached = model.GetObjectsDictionary()->GetParam("t99", false)->GetValue() +
                           model.GetObjectsDictionary()->GetConstParam("f99", false)->GetValue();
    if (reached != value + value * 99.0 + 1.0)
    {
        state.SkipWithError("the change did not reach every object");
    }
    model.ClearAll();
}
BENCHMARK(ParameterChangeFanOut)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

std::string RelayModel()
{
    std::string text = "<MODEL>";
    std::string required;
    for (int i = 0; i < 500; ++i)
    {
        text += Param("p" + std::to_string(i));
    }
    for (int i = 0; i < 500; ++i)
    {
        // The modulo closes the links into a ring: p0 feeds p1, and p499 feeds p0.
        text += "<PARAM_LINK from=\"p" + std::to_string(i) + "\" to=\"p" + std::to_string((i + 1) % 500) +
                "\" trigger_condition=\"modify\"/>";
    }
    for (int i = 0; i < 100; ++i)
    {
        const std::string n = std::to_string(i);
        // Offsets of 100, 200 and 300 keep the inputs apart: s99 selects among p99, p199 and p299,
        // and f99 reads p99 and p399.
        text += "<PARAM_SELECTOR id=\"s" + n + "\" param_ids=\"p" + n + ";p" + std::to_string(i + 100) +
                ";p" + std::to_string(i + 200) + "\"/>";
        text += "<FORMULA_PARAM id=\"f" + n + "\" formula=\"p" + n + " + p" + std::to_string(i + 300) +
                " * 2\"/>";
        // Names three objects per round, such as "s0;s0.selected_index;f0;", and the list keeps
        // its trailing semicolon.
        required += "s" + n + ";s" + n + ".selected_index;f" + n + ";";
    }
    return text + "<REQUIRED_OBJECTS object_ids=\"" + required + "\"/></MODEL>";
}

void RelayModelLoad(benchmark::State& state)
{
    RegisterModelClasses();
    // Built once, outside the loop, so that generating the text is not part of any figure.
    const std::string text = RelayModel();
    double preParse = 0.0;
    double parse = 0.0;
    double build = 0.0;
    TestSupport::CManualTimerProvider timers;
    for (auto _ : state)
    {
        // A new clock for each pass is required: it keeps the first arrival of a message, so a
        // reused one would go on returning the times of the first load.
        CStageClock log;
        AppEngine::CSkinModel model(&timers, nullptr, nullptr, &log);
        AppEngine::CSkinParser parser(&log);
        AppEngine::CSkinModelFactory factory(&log, &parser, &model, nullptr);
        const Clock::time_point start = Clock::now();
        const bool loaded = factory.ParseModelString(text.c_str(), true);
        const Clock::time_point end = Clock::now();
        if (!loaded)
        {
            state.SkipWithError("the model did not load");
            break;
        }
        // The three spans share their end points, so they add up to end - start. They rely on both
        // stage messages having been logged, since At returns the clock's epoch for a message it
        // has not seen.
        preParse += Milliseconds(log.At(kParseStage) - start);
        parse += Milliseconds(log.At(kBuildStage) - log.At(kParseStage));
        build += Milliseconds(end - log.At(kBuildStage));
        // Manual time is given in seconds. It covers the parse call alone, leaving out the making
        // and destroying of the model, parser and factory.
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    // The sums run over all passes, so dividing by their number gives the mean milliseconds per
    // load.
    const double iterations = static_cast<double>(state.iterations());
    state.counters["preparse_ms"] = preParse / iterations;
    state.counters["parse_ms"] = parse / iterations;
    state.counters["build_ms"] = build / iterations;
}
BENCHMARK(RelayModelLoad)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
} // namespace
