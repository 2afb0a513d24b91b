// Pre-parses, loads, starts and unloads a generated skin of 500 widgets in
// nested rows, a row of four in each of 100 parents, with 200 referenced
// colour channels and one of each knob, slider, pad, button, native control,
// meter, text, edit box, tooltip, canvas, graph, scale and 3D element, on the
// headless back-end at skin scales 1 and 2 (the monitor stays at 96 DPI, so
// the scale is not applied twice). The iteration time is pre-parse, load and
// start together; each stage is a counter of its own (milliseconds per skin).
#include "skin/ui/CGUISkinWidget.h"

#include "skin/parser/tests/CFakeAppScriptEngine.h"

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

// A film strip of three frames for the picture controls.
constexpr const char* kStrip = "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='60'>"
                               "<rect width='20' height='60' fill='#80ff00'/></svg>";

// One of each knob, slider, pad, button, native control, meter, text, text
// control, edit box, tooltip, canvas and script 3D object element, in a row
// of their own, over a
// parameter, a choice, a string and an action, with their main published
// objects referenced.
std::string ControlElements()
{
    return "<EXPOSED_OBJECTS "
           "object_ids='ik.pushed;is.pushed;ib.loop;ms.x_pixel_range;j.x_value;z.x_zoom_value;"
           "pc.zoom;tx.font_size'/><PARAM id='cp' max='1'/><PARAM id='cm' type='integer' max='3'/>"
           "<STRING id='ct' default='Hall'/><ACTION id='ca' type='Script' script=''/><ROW spacing='2'>"
           "<IMAGE_PARAM_KNOB id='ik' param_id='cp' image='strip.svg' images_count='3'>"
           "<TOOLTIP text='knob'/></IMAGE_PARAM_KNOB>"
           "<IMAGE_PARAM_SLIDER id='is' param_id='cp' image='strip.svg'><TOOLTIP string_id='ct'/>"
           "</IMAGE_PARAM_SLIDER>"
           "<IMAGE_PARAM_BUTTON id='ib' param_id='cm' image='strip.svg' images_count='3'>"
           "<PARAM_TOOLTIP param_id='cp'/></IMAGE_PARAM_BUTTON>"
           "<IMAGE_PARAM_TOGGLE_SWITCH param_id='cm' image='strip.svg'><TOOLTIP text='own' shared='0'/>"
           "</IMAGE_PARAM_TOGGLE_SWITCH>"
           "<IMAGE_PARAM_MENU_BUTTON param_id='cm' image='strip.svg'/>"
           "<IMAGE_ACTION_BUTTON action='ca' image='strip.svg'/>"
           "<INVISIBLE_PARAM_KNOB param_id='cp' width='20' height='20'/>"
           "<INVISIBLE_PARAM_SLIDER param_id='cp' width='20' height='60'/>"
           "<INVISIBLE_PARAM_BUTTON param_id='cm' width='20' height='20'/>"
           "<INVISIBLE_PARAM_TOGGLE_SWITCH param_id='cm' width='20' height='20'/>"
           "<INVISIBLE_PARAM_MENU_BUTTON param_id='cm' width='20' height='20'/>"
           "<INVISIBLE_ACTION_BUTTON action='ca' width='20' height='20'/>"
           "<SYSTEM_ACTION_BUTTON action='ca' width='40' height='20' default_button='true'/>"
           "<SYSTEM_PARAM_CHECKBOX param_id='cp' width='40' height='20'/>"
           "<SYSTEM_PARAM_DROPDOWN_LIST param_id='cm' width='60' height='20'/>"
           "<XY_PARAM_PAD x_param_id='cp' y_param_id='cp' width='30' height='30'/>"
           "<XYZ_PARAM_SCRATCH_PAD id='ms' x_param_id='cp' width='30' height='30'/>"
           "<XYZ_PARAM_CLICK_PAD x_param_id='cp' width='30' height='30'/>"
           "<XYZ_IMAGE_PARAM_JOYSTICK id='j' x_param_id='cp' width='30' height='30'/>"
           "<XY_ZOOM_SELECT_PAD id='z' x_zoom_param_id='cp' width='30' height='30'/>"
           "<IMAGE_PARAM_METER param_id='cp' image='strip.svg' images_count='3'/>"
           "<IMAGE_PARAM_LINEAR_METER param_id='cp' width='10' height='40'/>"
           "<TEXT id='tx' string_id='ct'/><TEXT value='Decay'/><PARAM_TEXT param_id='cp'/>"
           "<TEXT_FIELD string_id='ct'/><TEXT_EDIT_BOX string_id='ct' width='60' height='20'/>"
           "<PARAM_TEXT_CONTROL id='pc' param_id='cp'/>"
           "<PARAM_TEXT_EDIT_BOX param_id='cp' width='60' height='20'/>"
           "<CANVAS render_script='draw()' width='20' height='20'/>"
           "<VIEW_3D width='20' height='20'><GL_OBJECT_3D render_script='draw()'/></VIEW_3D></ROW>\n";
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
    return skin + GraphAndViewElements() + ControlElements() + "</SKIN>";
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
    std::ofstream(folder / "strip.svg") << kStrip;
    // The action buttons' script action, the canvas and the script 3D object
    // need an engine; the fake one builds and runs nothing.
    AppEngine::Testing::CFakeAppScriptEngineFactory engines;
    double preParse = 0.0;
    double load = 0.0;
    double start = 0.0;
    double unload = 0.0;
    for (auto _ : state)
    {
        auto widget = std::make_unique<AppEngine::CGUISkinWidget>();
        widget->SetShowMessages(false);
        widget->GetFactory().GetElementsHandler().GetModelFactory().SetScriptEngineFactory(&engines);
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
