// Pre-parses, loads, starts and unloads a generated skin of 500 widgets in
// nested rows, a row of four in each of 100 parents, with 200 referenced
// colour channels and one of each graph, scale and 3D element, on the
// headless back-end at skin scales 1 and 2 (the monitor stays at 96 DPI, so
// the scale is not applied twice). The iteration time is pre-parse, load and
// start together; each stage is a counter of its own (milliseconds per skin).
#include "skin/ui/CGUISkinWidget.h"

#include "windowing/core/Layer.h"
#include "windowing/core/Monitors.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/headless/HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
using namespace Orvik;
using Clock = std::chrono::steady_clock;

constexpr int kParents = 100;
constexpr int kParentsPerRow = 10;
constexpr int kChildren = 4;
constexpr int kReferencedChannels = 200;

// One of each graph, grid, scale and 3D element over model curves and a
// surface, with their main published objects referenced.
std::string GraphAndViewElements()
{
    return "<EXPOSED_OBJECTS object_ids='cg.x_extra_pixels;xg.positions_count;om.paused;v3.transform.rx;"
           "cs.draw_style'/><PARAM id='gp' max='1'/><CURVE id='gc'/><SURFACE id='gs'/>"
           "<CURVE_GRAPH id='cg' curve_id='gc' width='100' height='40'/>"
           "<XY_CURVES_GRAPH id='xg' x_curve_id='gc' y_curve_id='gc' width='60' height='60'/>"
           "<CURVE_OVER_TIME_COLOR_MAP id='om' curve_id='gc' width='100' height='40'/>"
           "<SURFACE_COLORMAP_2DPLOT surface_id='gs' width='60' height='60'/>"
           "<GRID x_param_info_id='gp' width='100' height='40'/><CURVE_GRID curve_id='gc' width='100' "
           "height='40'/>"
           "<RULER param_info_id='gp' width='100' height='12'/><CURVE_XSCALE curve_id='gc' width='100' "
           "height='12'/>"
           "<CURVE_YSCALE curve_id='gc' width='30' height='40'/>"
           "<COLOR_SCALE param_info_id='gp' width='100' height='8'/>"
           "<VIEW_3D id='v3' width='100' height='100'><COLOR_SURFACE_3D id='cs' surface_id='gs'>"
           "<GRID_3D x_param_info_id='gp'/></COLOR_SURFACE_3D>"
           "<XY_CURVES_3D x_curve_id='gc' y_curve_id='gc'/></VIEW_3D>\n";
}

std::string GenerateSkin()
{
    std::string references;
    for (int channel = 0; channel < kReferencedChannels; ++channel)
    {
        references += "w" + std::to_string(channel / 3) + ".background_color." +
                      std::string(1, "rgb"[channel % 3]) + ";";
    }
    std::string skin = "<SKIN width='1000' height='700'><EXPOSED_OBJECTS object_ids='" + references + "'/>";
    // Ten rows of ten parents in a column; each parent's children in a row.
    skin += "<COLUMN spacing='2'>";
    int index = 0;
    for (int parent = 0; parent < kParents; ++parent)
    {
        if (parent % kParentsPerRow == 0)
            skin += "<ROW spacing='2'>";
        skin += "<WIDGET id='w" + std::to_string(index++) +
                "' width='40' height='35' background_color='#203040'><ROW spacing='1'>";
        for (int child = 0; child < kChildren; ++child)
        {
            skin += "<WIDGET id='w" + std::to_string(index++) + "' width='8' height='8' background_color='#" +
                    (child % 2 == 0 ? "A0B0C0" : "405060") + "'/>";
        }
        skin += "</ROW></WIDGET>\n";
        if (parent % kParentsPerRow == kParentsPerRow - 1)
            skin += "</ROW>";
    }
    skin += "</COLUMN>";
    return skin + GraphAndViewElements() + "</SKIN>";
}

// The headless layer with one 96-DPI monitor and a top-level window of the
// skin's size at the scale.
class CScreen
{
public:
    explicit CScreen(double scale)
    {
        wl::AcquireLayer();
        wl::headless::UseHeadlessBackend();
        wl::headless::SetMonitors(
            {wl::MonitorInfo{wl::RECT{0, 0, 2560, 1600}, wl::RECT{0, 0, 2560, 1600}, 96, true}});
        wl::WNDCLASSEX topClass;
        topClass.lpfnWndProc = &wl::DefWindowProc;
        topClass.lpszClassName = "SkinLoadBenchmarkTop";
        wl::RegisterClassEx(&topClass);
        top = wl::CreateWindowEx(0, "SkinLoadBenchmarkTop", "top", wl::WS_POPUP | wl::WS_VISIBLE, 0, 0,
                                 static_cast<int>(1000 * scale), static_cast<int>(700 * scale), nullptr,
                                 nullptr, nullptr, nullptr);
    }
    ~CScreen()
    {
        wl::DestroyWindow(top);
        wl::headless::Pump();
        wl::ReleaseLayer();
    }
    CScreen(const CScreen&) = delete;
    CScreen& operator=(const CScreen&) = delete;

    wl::HWND top = nullptr;
};

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void LoadStartUnload(benchmark::State& state)
{
    const double scale = static_cast<double>(state.range(0));
    CScreen screen(scale);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("skin-load-benchmark-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "skin.xml").string();
    std::ofstream(path) << GenerateSkin();
    double preParse = 0.0;
    double load = 0.0;
    double start = 0.0;
    double unload = 0.0;
    for (auto _ : state)
    {
        auto widget = std::make_unique<AppEngine::CGUISkinWidget>();
        widget->SetShowMessages(false);
        const Clock::time_point begin = Clock::now();
        const bool preParsed = widget->PreParseSkinFile(path.c_str()) != nullptr;
        const Clock::time_point parsed = Clock::now();
        const bool loaded = widget->LoadSkinFile(path.c_str(), scale);
        const Clock::time_point built = Clock::now();
        const bool attached = widget->AttachToParent(screen.top);
        wl::headless::Pump();
        const Clock::time_point started = Clock::now();
        widget->UnloadSkin();
        const Clock::time_point unloaded = Clock::now();
        if (!preParsed || !loaded || !attached)
        {
            state.SkipWithError("the generated skin did not load");
            break;
        }
        widget.reset();
        wl::headless::Pump();
        preParse += Milliseconds(begin, parsed);
        load += Milliseconds(parsed, built);
        start += Milliseconds(built, started);
        unload += Milliseconds(started, unloaded);
        state.SetIterationTime(Milliseconds(begin, started) / 1000.0);
    }
    std::filesystem::remove_all(folder);
    const double skins = static_cast<double>(state.iterations());
    state.counters["pre_parse_ms"] = preParse / skins;
    state.counters["load_ms"] = load / skins;
    state.counters["start_ms"] = start / skins;
    state.counters["unload_ms"] = unload / skins;
}
} // namespace

BENCHMARK(LoadStartUnload)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);
