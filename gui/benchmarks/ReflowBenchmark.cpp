// Time of one reflow pass over a row of 200 cells of mixed widths wrapped
// into lines of 1000 units, with every fifth cell flexible: the pass alone,
// and measuring plus the pass after a change.
#include "gui/layout/CGroupLayoutCell.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using namespace Orvik;

constexpr int kCells = 200;

std::unique_ptr<Layout::CGroupLayoutCell> NewReflowRow()
{
    auto row = std::make_unique<Layout::CGroupLayoutCell>(1000, 0, 8, 6, 4, Layout::kLayoutRow);
    row->SetAutoWidth(false);
    row->SetReflow(true);
    for (int i = 0; i < kCells; ++i)
    {
        auto* const cell =
            new Layout::CGroupLayoutCell(20 + (i * 37) % 60, 16 + (i * 11) % 24, 0, 0, 0, Layout::kLayoutRow);
        cell->SetAutoSize(false);
        Layout::CLayoutOptions options;
        if (i % 5 == 0)
        {
            options.SetFlex(1.0f);
        }
        row->AddCell(cell, options, 1);
    }
    row->SetAutoLayout(true, true);
    return row;
}

void ReflowPass(benchmark::State& state)
{
    const auto row = NewReflowRow();
    for (auto _ : state)
    {
        row->Arrange(Core::C2DDoublePoint{0.0, 0.0}, Core::C2DPoint(0, 0));
    }
    state.counters["lines height"] = row->GetSize().height;
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(ReflowPass)->Unit(benchmark::kMicrosecond);

void ReflowAfterChange(benchmark::State& state)
{
    const auto row = NewReflowRow();
    int spacing = 4;
    for (auto _ : state)
    {
        spacing = spacing == 4 ? 5 : 4;
        row->SetSpacing(spacing);
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(ReflowAfterChange)->Unit(benchmark::kMicrosecond);
} // namespace
