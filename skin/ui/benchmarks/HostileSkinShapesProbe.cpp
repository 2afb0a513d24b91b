// Loads each costly skin shape of the tests (HostileSkinShapes.h) once in a
// skin widget on the headless back-end and reports the load's time: every
// shape ends at the product's bound, the time is what a host's GUI thread
// waits.
#include "skin/parser/SkinParserLimits.h"
#include "skin/ui/CGUISkinWidget.h"
#include "skin/ui/tests/HostileSkinShapes.h"
#include "skin/ui/tests/SkinUITestSupport.h"

#include "windowing/core/Layer.h"
#include "windowing/headless/HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
using namespace Orvik;

void LoadShape(benchmark::State& state, const AppEngine::Testing::CHostileSkinShape& shape)
{
    wl::AcquireLayer();
    wl::headless::UseHeadlessBackend();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("hostile-skin-probe-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    for (const auto& [name, text] : shape.files)
        std::ofstream(folder / name) << text;
    System::CAllowedFolders folders;
    folders.AddReadFolder(folder.c_str());
    bool loaded = false;
    for (auto _ : state)
    {
        // The reports of items and sub-skins go to a box that shows nothing.
        AppEngine::Testing::CRecordingBox box;
        auto widget = std::make_unique<AppEngine::CGUISkinWidget>();
        widget->SetShowMessages(false);
        widget->SetReportBox(&box);
        widget->SetAllowedFolders(folders);
        loaded = widget->LoadSkinFile((folder / "skin.xml").c_str(), 1.0);
    }
    if (loaded != shape.loads)
        state.SkipWithError("the load did not end as the shape's test expects");
    std::filesystem::remove_all(folder);
    wl::headless::Pump();
    wl::ReleaseLayer();
}

const bool registered = []
{
    for (const AppEngine::Testing::CHostileSkinShape& shape :
         AppEngine::Testing::MakeHostileSkinShapes(AppEngine::SkinParserLimits::kMaxElements))
        benchmark::RegisterBenchmark(shape.name.c_str(),
                                     [shape](benchmark::State& state) { LoadShape(state, shape); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    return true;
}();
} // namespace
