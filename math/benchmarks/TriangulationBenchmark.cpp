// Time to triangulate uniformly random points in the unit square, and the
// whole preset map (principal components and triangulation) of random presets.
#include "math/analysis/CDelaunayTriangulation.h"
#include "math/analysis/CPCAMap.h"
#include "math/analysis/CPCAModel.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
using namespace Orvik::Math;

void Triangulate(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    // A fixed seed gives each run the same points, which keeps timings comparable.
    std::mt19937 random(1);
    std::uniform_real_distribution<double> coordinate(0.0, 1.0);
    // Two coordinates per point.
    std::vector<double> points(2 * n);
    for (double& value : points)
    {
        value = coordinate(random);
    }
    for (auto _ : state)
    {
        // Built inside the loop, so each iteration times a full triangulation, including the
        // release of its result.
        const CDelaunayTriangulation triangulation(points);
        benchmark::DoNotOptimize(triangulation.GetTriangles().data());
    }
    // Counts points rather than iterations, so the reported rate is points per second and the two
    // sizes can be compared.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Triangulate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void RebuildPresetMap(benchmark::State& state)
{
    const int presets = static_cast<int>(state.range(0));
    constexpr int kParameters = 40;
    std::mt19937 random(2);
    std::uniform_real_distribution<double> value(0.0, 1.0);
    CPCAModel model(kParameters);
    std::vector<double> sample(kParameters);
    for (int i = 0; i < presets; ++i)
    {
        for (double& v : sample)
        {
            v = value(random);
        }
        model.AddSample(sample);
    }
    // Runs once, outside the timed loop, so the loop measures Rebuild alone. Without components
    // Rebuild would leave the map empty.
    model.Compute();
    CPCAMap map(model);
    for (auto _ : state)
    {
        map.Rebuild();
        benchmark::DoNotOptimize(map.GetTriangles().data());
    }
}
BENCHMARK(RebuildPresetMap)->Arg(10000)->Unit(benchmark::kMillisecond);
} // namespace
