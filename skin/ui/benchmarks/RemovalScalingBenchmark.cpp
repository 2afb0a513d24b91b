// Loads, changes and unloads skins whose cost grows with what they hold, on
// the headless back-end, to show that it grows linearly:
// - collections of 1,024 / 4,096 / 16,384 items (4,096 to a collection) whose
//   items hold 1 or 4 links: load, count 0, count back, unload;
// - a row of 10,000 / 40,000 widgets: load, unload;
// - a collection whose items raise its count to the bound of 4,096: load,
//   unload.
// Each stage is a counter of its own (milliseconds per skin); the iteration
// time is the whole.
#include "skin/ui/CGUISkinWidget.h"

#include "datamodel/ICollection.h"
#include "skin/parser/skinmodel/FindTypedObject.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/parser/skinmodel/ISkinModel.h"

#include "windowing/core/Layer.h"
#include "windowing/headless/HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using namespace Orvik;
using Clock = std::chrono::steady_clock;

constexpr int kItemsPerCollection = 4096;

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

int Collections(int items)
{
    return (items + kItemsPerCollection - 1) / kItemsPerCollection;
}

// Item k of each collection: three parameters, the first linked from a
// top-level one; with 4 links the chain goes on through the other two to a
// second top-level parameter.
std::string CollectionSkin(int items, int links)
{
    std::string item = "<PARAM id='$item_id$.p' max='100'/><PARAM id='$item_id$.q' max='100'/>"
                       "<PARAM id='$item_id$.r' max='100'/><PARAM_LINK from='top' to='$item_id$.p'/>";
    if (links == 4)
    {
        item += "<PARAM_LINK from='$item_id$.p' to='$item_id$.q'/><PARAM_LINK from='$item_id$.q' "
                "to='$item_id$.r'/><PARAM_LINK from='$item_id$.r' to='out'/>";
    }
    std::string skin = "<SKIN><PARAM id='top' max='100'/><PARAM id='out' max='100'/>";
    for (int c = 0; c < Collections(items); ++c)
    {
        skin += "<COLLECTION id='c" + std::to_string(c) + "' count='" +
                std::to_string(std::min(items, kItemsPerCollection)) + "'>" + item + "</COLLECTION>";
    }
    return skin + "</SKIN>";
}

// The skin in a temporary folder, the headless back-end and a widget per run.
class CRun
{
public:
    explicit CRun(const std::string& text)
        : m_folder(std::filesystem::temp_directory_path() /
                   ("removal-scaling-benchmark-" + std::to_string(getpid())))
    {
        wl::AcquireLayer();
        wl::headless::UseHeadlessBackend();
        std::filesystem::create_directories(m_folder);
        std::ofstream(m_folder / "skin.xml") << text;
    }
    CRun(const CRun&) = delete;
    CRun& operator=(const CRun&) = delete;
    ~CRun()
    {
        std::filesystem::remove_all(m_folder);
        wl::headless::Pump();
        wl::ReleaseLayer();
    }

    // A new widget with the skin pre-parsed; model is the skin's model.
    std::unique_ptr<AppEngine::CGUISkinWidget> Widget(AppEngine::ISkinModel*& model) const
    {
        auto widget = std::make_unique<AppEngine::CGUISkinWidget>();
        widget->SetShowMessages(false);
        model = widget->PreParseSkinFile(Path().c_str());
        return widget;
    }
    std::string Path() const { return (m_folder / "skin.xml").string(); }

private:
    std::filesystem::path m_folder;
};

void Report(benchmark::State& state, const std::vector<std::pair<const char*, double>>& totals)
{
    for (const auto& [name, total] : totals)
    {
        state.counters[name] = total / static_cast<double>(state.iterations());
    }
}

void CollectionItems(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    const int links = static_cast<int>(state.range(1));
    const CRun run(CollectionSkin(items, links));
    double load = 0.0;
    double emptying = 0.0;
    double refilling = 0.0;
    double unload = 0.0;
    for (auto _ : state)
    {
        AppEngine::ISkinModel* model = nullptr;
        auto widget = run.Widget(model);
        const Clock::time_point begin = Clock::now();
        const bool loaded = widget->LoadSkinFile(run.Path().c_str(), 1.0);
        const Clock::time_point built = Clock::now();
        std::vector<DataModel::ICollection*> collections;
        for (int c = 0; loaded && model != nullptr && c < Collections(items); ++c)
        {
            collections.push_back(AppEngine::FindTypedObject<DataModel::ICollection>(
                *model->GetObjectsDictionary(), ("c" + std::to_string(c)).c_str(), nullptr, ""));
        }
        if (!loaded || std::count(collections.begin(), collections.end(), nullptr) != 0)
        {
            state.SkipWithError("the skin did not load");
            break;
        }
        for (DataModel::ICollection* collection : collections)
        {
            collection->SetCount(0);
        }
        const Clock::time_point emptied = Clock::now();
        for (DataModel::ICollection* collection : collections)
        {
            collection->SetCount(std::min(items, kItemsPerCollection));
        }
        const Clock::time_point recounted = Clock::now();
        widget->UnloadSkin();
        const Clock::time_point unloaded = Clock::now();
        widget.reset();
        load += Milliseconds(begin, built);
        emptying += Milliseconds(built, emptied);
        refilling += Milliseconds(emptied, recounted);
        unload += Milliseconds(recounted, unloaded);
        state.SetIterationTime(Milliseconds(begin, unloaded) / 1000.0);
    }
    Report(
        state,
        {{"load_ms", load}, {"count_0_ms", emptying}, {"count_back_ms", refilling}, {"unload_ms", unload}});
}

// Loads and unloads the skin; the stages are counters.
void LoadAndUnload(benchmark::State& state, const std::string& text)
{
    const CRun run(text);
    double load = 0.0;
    double unload = 0.0;
    for (auto _ : state)
    {
        AppEngine::ISkinModel* model = nullptr;
        auto widget = run.Widget(model);
        const Clock::time_point begin = Clock::now();
        const bool loaded = widget->LoadSkinFile(run.Path().c_str(), 1.0);
        const Clock::time_point built = Clock::now();
        widget->UnloadSkin();
        const Clock::time_point unloaded = Clock::now();
        if (!loaded)
        {
            state.SkipWithError("the skin did not load");
            break;
        }
        widget.reset();
        load += Milliseconds(begin, built);
        unload += Milliseconds(built, unloaded);
        state.SetIterationTime(Milliseconds(begin, unloaded) / 1000.0);
    }
    Report(state, {{"load_ms", load}, {"unload_ms", unload}});
}

void RowOfWidgets(benchmark::State& state)
{
    LoadAndUnload(state, "<SKIN><ROW><REPEAT count='" + std::to_string(state.range(0)) +
                             "'><WIDGET/></REPEAT></ROW></SKIN>");
}

void SelfCountingCollection(benchmark::State& state)
{
    LoadAndUnload(state, "<SKIN><COLLECTION id='c' count='1'><LOCAL_VARIABLE id='next' "
                         "formula='$item_index$+2'/><PARAM id='$item_id$.p' default='$next$' max='99999'/>"
                         "<PARAM_LINK from='$item_id$.p' to='c.count'/></COLLECTION></SKIN>");
}
} // namespace

BENCHMARK(CollectionItems)
    ->ArgsProduct({{1024, 4096, 16384}, {1, 4}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RowOfWidgets)
    ->Arg(10000)
    ->Arg(40000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SelfCountingCollection)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
