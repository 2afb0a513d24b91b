// Puts each element kind n, 2n and 4n times (n = 1,024 unless SCALING_N says
// otherwise, up to 4,000: 16,000 copies beside 258 other items, near a skin's
// bound of 16,384 items; lower where each copy takes more than one item) into
// each kind of container, alone and beside other widgets and a collection, and
// prints a table of the milliseconds of each stage (load, repaint, 50 pointer
// moves, count 0, count back, unload) with the ratio per doubling. A row whose
// stages at one size took more than the cap (SCALING_CAP_MS, 20,000 ms by
// default) prints "over" for the larger sizes instead of running them.
// SCALING_ROWS, when set, runs only the rows whose name contains it. Each cell
// is the least of SCALING_REPEAT runs (3 by default), so that a cell's noise
// (a page fault, another process) does not pass for growth.
// SCALING_MEASURE=allocations prints each cell's count of allocations instead
// of its time: a count of the work, which the cache does not change (one run
// each, as it does not vary). Canvases run on a script engine whose scripts do
// nothing. SCALING_FILES, a list of skin files separated by ':', makes the
// second benchmark time the load, the repaint and the unload of each.
#include "skin/ui/tests/ScalingSkinRun.h"
#include "skin/ui/tests/ScalingSkinShapes.h"

#include "skin/model/CollectionItemBudget.h"
#include "skin/parser/tests/CFakeAppScriptEngine.h"
#include "testsupport/CAllocationCounter.h"
#include "windowing/core/Layer.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numeric>
#include <string>

namespace
{
using namespace Orvik;
using namespace Orvik::AppEngine::Testing;
using Clock = std::chrono::steady_clock;

void ScalingTable(benchmark::State& state)
{
    const char* filter = std::getenv("SCALING_ROWS");
    const char* capText = std::getenv("SCALING_CAP_MS");
    const double cap = capText != nullptr ? std::atof(capText) : 20000.0;
    wl::AcquireLayer();
    wl::headless::UseHeadlessBackend();
    wl::WNDCLASSEX windowClass{};
    windowClass.lpfnWndProc = &wl::DefWindowProc;
    windowClass.lpszClassName = "ScalingBenchmark";
    wl::RegisterClassEx(&windowClass);
    const wl::HWND top = wl::CreateWindowEx(0, "ScalingBenchmark", "top", wl::WS_POPUP | wl::WS_VISIBLE, 0, 0,
                                            400, 300, nullptr, nullptr, nullptr, nullptr);
    CFakeAppScriptEngineFactory engines;
    const char* nText = std::getenv("SCALING_N");
    const int first = nText != nullptr ? std::clamp(std::atoi(nText), 1, 4000) : 1024;
    const int kSizes[] = {first, 2 * first, 4 * first};
    const char* measureText = std::getenv("SCALING_MEASURE");
    const bool allocations = measureText != nullptr && std::string(measureText) == "allocations";
    const char* repeatText = std::getenv("SCALING_REPEAT");
    const int repeats = allocations ? 1 : repeatText != nullptr ? std::max(1, std::atoi(repeatText)) : 3;
    // Below this (a millisecond, or a hundred allocations) a cell's ratio is
    // not printed: its fixed part and its noise outweigh its growth.
    const double smallest = allocations ? 100.0 : 1.0;
    for (auto _ : state)
    {
        std::printf("%-34s %-10s %10s %10s %10s %7s %7s\n", "row", "stage", "n", "2n", "4n", "2n/n", "4n/2n");
        for (const char* container : ScalingContainers())
        {
            for (const CScalingElement& element : ScalingElements())
            {
                for (const bool beside : {false, true})
                {
                    const std::string row =
                        std::string(element.name) + " in " + container + (beside ? " beside" : "");
                    if (!Fits(element, container) ||
                        (filter != nullptr && row.find(filter) == std::string::npos))
                        continue;
                    double costs[3][kScalingStages.size()];
                    std::fill(&costs[0][0], &costs[0][0] + 3 * kScalingStages.size(), 1e300);
                    // The sizes start lower where 4n copies would hold more
                    // items than a skin may, beside others or not alike.
                    int start = std::min(kSizes[0], element.bound);
                    while (ScalingItems(element, container, 4 * start, true) > AppEngine::kMaxItemsPerModel)
                        --start;
                    std::string skins[3];
                    for (int size = 0; size < 3; ++size)
                        skins[size] = ScalingSkin(element, container, start << size, beside);
                    bool ran[3] = {true, true, true};
                    // The sizes take turns, so that a slower spell of the
                    // machine meets each of them rather than one. The sizes
                    // still run: one over the cap runs no more, the larger
                    // ones never.
                    int sizes = 3;
                    for (int run = 0; run < repeats; ++run)
                    {
                        for (int size = 0; size < sizes; ++size)
                        {
                            if (!ran[size])
                                continue;
                            std::array<double, kScalingStages.size()> stages{};
                            ran[size] = RunScalingSkin(
                                skins[size], top, &engines,
                                [allocations](int, auto&& work)
                                {
                                    if (allocations)
                                        return static_cast<double>(
                                            TestSupport::CAllocationCounter::CountDuring(work));
                                    const Clock::time_point begin = Clock::now();
                                    work();
                                    return std::chrono::duration<double, std::milli>(Clock::now() - begin)
                                        .count();
                                },
                                stages);
                            for (std::size_t stage = 0; stage < stages.size(); ++stage)
                                costs[size][stage] = std::min(costs[size][stage], stages[stage]);
                            if (!allocations && std::accumulate(stages.begin(), stages.end(), 0.0) > cap)
                                sizes = size;
                        }
                    }
                    for (std::size_t stage = 0; stage < kScalingStages.size(); ++stage)
                    {
                        std::printf("%-34s %-10s", row.c_str(), kScalingStages[stage]);
                        bool shown[3];
                        for (int size = 0; size < 3; ++size)
                        {
                            shown[size] = ran[size] && size <= sizes;
                            if (shown[size])
                                std::printf(" %10.1f", costs[size][stage]);
                            else
                                std::printf(" %10s", size > sizes ? "over" : "failed");
                        }
                        for (int size = 1; size < 3; ++size)
                        {
                            if (shown[size] && shown[size - 1] && costs[size - 1][stage] >= smallest)
                                std::printf(" %7.2f", costs[size][stage] / costs[size - 1][stage]);
                            else
                                std::printf(" %7s", "-");
                        }
                        std::printf("\n");
                    }
                    std::fflush(stdout);
                }
            }
        }
    }
    wl::DestroyWindow(top);
    wl::headless::Pump();
    wl::ReleaseLayer();
}

double Time(const std::function<void()>& work)
{
    const Clock::time_point begin = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

void SkinFiles(benchmark::State& state)
{
    const char* files = std::getenv("SCALING_FILES");
    wl::AcquireLayer();
    wl::headless::UseHeadlessBackend();
    wl::WNDCLASSEX windowClass{};
    windowClass.lpfnWndProc = &wl::DefWindowProc;
    windowClass.lpszClassName = "ScalingFilesBenchmark";
    wl::RegisterClassEx(&windowClass);
    const wl::HWND top = wl::CreateWindowEx(0, "ScalingFilesBenchmark", "top", wl::WS_POPUP | wl::WS_VISIBLE,
                                            0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    CFakeAppScriptEngineFactory engines;
    for (auto _ : state)
    {
        std::string list = files != nullptr ? files : "";
        std::printf("%-40s %10s %10s %10s\n", "file", "load", "repaint", "unload");
        while (!list.empty())
        {
            const std::size_t end = list.find(':');
            const std::string path = list.substr(0, end);
            list = end == std::string::npos ? std::string() : list.substr(end + 1);
            auto widget = std::make_unique<AppEngine::CGUISkinWidget>();
            widget->SetShowMessages(false);
            widget->GetFactory().GetElementsHandler().GetModelFactory().SetScriptEngineFactory(&engines);
            widget->PreParseSkinFile(path.c_str());
            bool loaded = false;
            const double load = Time([&] { loaded = widget->LoadSkinFile(path.c_str(), 1.0); });
            widget->AttachToParent(top);
            wl::headless::Pump();
            const double repaint = Time(
                [&]
                {
                    Graphics::CDIBBitmap bitmap(Core::C2DSize(400, 300), 32);
                    const std::unique_ptr<Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface());
                    widget->GetLightWidget()->GetRecursiveGraphics().Draw(*surface);
                });
            const double unload = Time(
                [&]
                {
                    widget->UnloadSkin();
                    wl::headless::Pump();
                });
            widget.reset();
            wl::headless::Pump();
            std::printf("%-40s %10.1f %10.1f %10.1f%s\n", path.substr(path.rfind('/') + 1).c_str(), load,
                        repaint, unload, loaded ? "" : " (did not load)");
            std::fflush(stdout);
        }
    }
    wl::DestroyWindow(top);
    wl::headless::Pump();
    wl::ReleaseLayer();
}
} // namespace

BENCHMARK(ScalingTable)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SkinFiles)->Iterations(1)->Unit(benchmark::kMillisecond);
