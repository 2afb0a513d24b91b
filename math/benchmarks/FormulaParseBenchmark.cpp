// Time to parse (syntax tree only) and to build typical formula texts of
// about 50 characters, as skins and models write them; the median of
// repeated runs. A thread keeps its recognizers between parses, so this is
// the cost of every parse after the thread's first.
#include "math/FormulaBuilders.h"
#include "math/formula/CFormulaSyntaxTree.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using namespace Orvik::Math;

constexpr const char* kFormulas[] = {
    "if(x < 0.5, 2 * x * x, 1 - 2 * (1 - x) * (1 - x))",
    "min(1, max(0, (x - low) / (high - low))) ^ curve",
    "20 * log(abs(x) + 0.000001) / log(10) + gain_db",
    "sin(2 * pi * x) * depth + (1 - depth) * shape(x)",
};

void Parse(benchmark::State& state)
{
    const char* text = kFormulas[state.range(0)];
    state.SetLabel(text);
    for (auto _ : state)
    {
        const CFormulaSyntaxTree tree(text);
        benchmark::DoNotOptimize(tree.IsValid());
    }
}
BENCHMARK(Parse)->DenseRange(0, 3)->Repetitions(9)->ReportAggregatesOnly(true);

void BuildParametrizedCurve(benchmark::State& state)
{
    const char* text = kFormulas[state.range(0)];
    state.SetLabel(text);
    for (auto _ : state)
    {
        const std::unique_ptr<TIParametrizedFunction<IFunction>> curve(
            BuildParametrizedFunctionFromFormula(text, "x"));
        benchmark::DoNotOptimize(curve.get());
    }
}
BENCHMARK(BuildParametrizedCurve)->DenseRange(0, 3)->Repetitions(9)->ReportAggregatesOnly(true);
} // namespace
