// Parses generated skins of aliases, templates with LOCAL_VARIABLE formulas
// and a REPEAT, and reports the elements handed to handlers per second.
#include "foundation/core/IMessageLog.h"
#include "skin/parser/CSkinParser.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace
{
using namespace Orvik;

class CNullLog : public Core::IMessageLog
{
public:
    void Log(int, const char*, unsigned) override {}
};

// A skin of about the given number of elements after expansion: each strip
// use gives five elements, the REPEAT one per iteration.
std::string GenerateSkin(int elements)
{
    const int repeats = elements / 20;
    const int strips = (elements - repeats - 4) / 5;
    std::string skin = "<SKIN><DEFINE><KNOB base_type='PARAM' min='0' max='1'/>"
                       "<BIGKNOB base_type='KNOB' size='2'/></DEFINE>"
                       "<TEMPLATE id='STRIP' n='0'><GROUP id='strip$n$'>"
                       "<LOCAL_VARIABLE id='g' formula='$n$*2+1'/>"
                       "<BIGKNOB id='gain$n$' value='$g$'/><KNOB id='pan$n$'/><TEMPLATE_INNER_CONTENT/>"
                       "</GROUP></TEMPLATE>\n";
    for (int i = 0; i < strips; ++i)
    {
        skin += "<STRIP n='" + std::to_string(i) + "'><PARAM id='extra" + std::to_string(i) + "'/></STRIP>\n";
    }
    skin += "<REPEAT count='" + std::to_string(repeats) + "'><PARAM id='r$index$'/></REPEAT></SKIN>";
    return skin;
}

void RegisterHandlers(AppEngine::CSkinParser& parser, long& values)
{
    const auto read = [&values](Containers::INamedAttributes& attributes)
    {
        values += attributes.GetValue("id") != nullptr ? 1 : 0;
        return true;
    };
    for (const char* tag : {"SKIN", "GROUP", "PARAM"})
    {
        parser.RegisterStartElementHandler(tag, read);
        parser.RegisterEndElementHandler(tag, [] { return true; });
    }
    parser.SetRootElementName("SKIN");
}

void ParseSkin(benchmark::State& state, int elements, int parsesPerIteration)
{
    CNullLog log;
    AppEngine::CSkinParser parser(&log);
    long values = 0;
    RegisterHandlers(parser, values);
    const std::string skin = GenerateSkin(elements);
    long handedOn = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < parsesPerIteration; ++i)
        {
            if (!parser.ParseString(skin.c_str()))
            {
                state.SkipWithError("the generated skin did not parse");
                return;
            }
            handedOn += parser.GetUsage().elementsHandedOn;
        }
    }
    benchmark::DoNotOptimize(values);
    state.counters["elements"] = static_cast<double>(parser.GetUsage().elementsHandedOn);
    state.counters["elements_per_second"] =
        benchmark::Counter(static_cast<double>(handedOn), benchmark::Counter::kIsRate);
}

// The bound: at least 300,000 elements per second.
void BM_Parse20000ElementSkin(benchmark::State& state)
{
    ParseSkin(state, 20000, 1);
}
BENCHMARK(BM_Parse20000ElementSkin)->Unit(benchmark::kMillisecond);

// The bound: a 3,000-element skin parsed twice in less than 20 ms.
void BM_Parse3000ElementSkinTwice(benchmark::State& state)
{
    ParseSkin(state, 3000, 2);
}
BENCHMARK(BM_Parse3000ElementSkinTwice)->Unit(benchmark::kMillisecond);
} // namespace
