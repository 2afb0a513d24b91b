// Nanoseconds per Evaluate of every lookup-table function class and of a
// combination tree of 20 function objects.
#include "math/tests/EvaluatedFunctions.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace Orvik::Math;

// Sweeps x over the table's range and a little beyond, one Evaluate per iteration.
void EvaluateSweep(benchmark::State& state, const IFunction& function)
{
    double x = -0.1;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(function.Evaluate(x));
        x = x < 2.1 ? x + 0.0013 : -0.1;
    }
}

void LookupTableFunction(benchmark::State& state)
{
    static const auto functions = Testing::MakeLookupTableFunctions();
    const Testing::CNamedFunction& named = functions[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(named.name);
    EvaluateSweep(state, *named.function);
}
BENCHMARK(LookupTableFunction)->DenseRange(0, 10);

void CombinationTree(benchmark::State& state)
{
    static const auto tree = Testing::MakeCombinationTree();
    EvaluateSweep(state, *tree);
}
BENCHMARK(CombinationTree);
} // namespace
