// The module's editor in a host's X window (run under a virtual X server),
// timed as a host sees it: effEditGetRect, then effEditOpen, up to the first
// frame of the editor on screen, in wall time and in the process's CPU time.
//
// DefaultSkinEditor: the shipped default skin at zoom 100 % and 150 %, set
// by a restored state before the editor opens. Each iteration is a fresh host process that
// loads a copy of the module: the first editor of the first effect
// (first_open), a reopen of that editor (reopen), its close (close) and the
// first editor of a second effect in the same process (new_instance_open).
// The figures are medians over the iterations. It runs first, while this
// process has loaded nothing of the module.
//
// EditorOpenAndClose: a generated skin of 200 knobs each on one of the
// product's inputs, at zoom 100 % and 200 %, opened and closed again and
// again by one effect.
// Without an X server the benchmarks report an error.
#include "plugin/vst2/testhost/CVSTModule.h"
#include "plugin/vst2/testhost/CVSTTestHost.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kObjects = 200;

std::string GenerateSkin(int inputs)
{
    std::string skin = "<SKIN width='1000' height='700' background_color='#203040'>";
    for (int i = 0; i < kObjects; ++i)
        skin += "<INVISIBLE_PARAM_KNOB param_id='dsp.input" + std::to_string(i % inputs) + "' x='" +
                std::to_string((i % 20) * 50) + "' y='" + std::to_string((i / 20) * 70) +
                "' width='40' height='40'/>\n";
    return skin + "</SKIN>";
}

// The module copy with folders of its own.
fs::path MakeModuleCopy()
{
    const fs::path root = fs::temp_directory_path() / ("halcyra-editor-bench-" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const char* folder : {"Model", "Skins", "Presets", "About", "Legal"})
        fs::create_directories(root / "module" / "Halcyra data" / folder);
    fs::create_directories(root / "home");
    fs::create_directories(root / "config");
    fs::copy_file(ORVIK_VST2_MODULE, root / "module" / "Halcyra.so");
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    return root;
}

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The zoom of the effect's GUI record, set as a restored state gives it.
void SetZoom(OrvikExt::VSTHost::CVSTTestHost& host, std::int64_t percent)
{
    std::vector<char> chunk = host.GetChunk();
    std::string text(chunk.begin(), chunk.end());
    const std::size_t key = text.find("skinZoom");
    if (key == std::string::npos)
        return;
    const std::size_t open = text.find('"', key);
    text.replace(open + 1, text.find('"', open + 1) - open - 1,
                 std::to_string(static_cast<double>(percent) / 100.0));
    host.SetChunk({text.begin(), text.end()});
}

void EditorOpenAndClose(benchmark::State& state)
{
    Display* const display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        state.SkipWithError("no X server");
        return;
    }
    const fs::path root = MakeModuleCopy();
    OrvikExt::VSTHost::CVSTModule module;
    OrvikExt::VSTHost::CVSTTestHost host;
    if (!module.Load((root / "module" / "Halcyra.so").c_str()) || !host.Open(module))
    {
        state.SkipWithError("the module did not load");
        XCloseDisplay(display);
        return;
    }
    // The inputs follow "Bypass"; the skin is read when the editor opens.
    std::ofstream(root / "module" / "Halcyra data" / "Skins" / "default.xml")
        << GenerateSkin(host.GetEffect()->numParams - 1);
    SetZoom(host, state.range(0));
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 2000, 1400, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);

    double openMs = 0.0;
    double closeMs = 0.0;
    for (auto _ : state)
    {
        const Clock::time_point begin = Clock::now();
        int width = 0;
        int height = 0;
        host.GetEditorRect(width, height);
        host.OpenEditor(window);
        XSync(display, False);
        const Clock::time_point opened = Clock::now();
        host.CloseEditor();
        XSync(display, False);
        const Clock::time_point closed = Clock::now();
        openMs += Milliseconds(begin, opened);
        closeMs += Milliseconds(opened, closed);
    }
    state.counters["open_ms"] = benchmark::Counter(openMs / static_cast<double>(state.iterations()));
    state.counters["close_ms"] = benchmark::Counter(closeMs / static_cast<double>(state.iterations()));
    host.Close();
    module.Unload();
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    fs::remove_all(root);
}

// The module copy with the shipped default skin, its art and the model files
// it reads as the factory default skin.
fs::path MakeShippedSkinCopy()
{
    const fs::path root = MakeModuleCopy();
    const fs::path shipped = fs::path(ORVIK_VST2_MODULE).parent_path() / "Halcyra data";
    const fs::path data = root / "module" / "Halcyra data";
    fs::copy_file(shipped / "Skins" / "default.xml", data / "Skins" / "default.xml");
    fs::copy(shipped / "Skins" / "default", data / "Skins" / "default", fs::copy_options::recursive);
    fs::copy(shipped / "Model", data / "Model",
             fs::copy_options::recursive | fs::copy_options::skip_existing);
    return root;
}

double CpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

// One editor session's figures, in milliseconds.
struct CSessionFigures
{
    double firstOpen = 0.0;
    double firstOpenCpu = 0.0;
    double reopen = 0.0;
    double reopenCpu = 0.0;
    double close = 0.0;
    double newInstanceOpen = 0.0;
    double newInstanceOpenCpu = 0.0;
    // The size effEditGetRect gave, in pixels.
    double width = 0.0;
    double height = 0.0;
};

// The columns and rows of the editor that the host window shows on the
// screen, in the window's coordinates: XGetImage reads nothing beyond them.
struct CShownPart
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

CShownPart ShownPart(Display* display, Window window, int width, int height)
{
    XWindowAttributes attributes{};
    int x = 0;
    int y = 0;
    Window child = 0;
    if (XGetWindowAttributes(display, window, &attributes) == 0 ||
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child) == 0)
        return {};
    const int screen = DefaultScreen(display);
    CShownPart part;
    part.left = std::max(0, -x);
    part.top = std::max(0, -y);
    part.right = std::min({width, attributes.width, DisplayWidth(display, screen) - x});
    part.bottom = std::min({height, attributes.height, DisplayHeight(display, screen) - y});
    return part;
}

// A host's view of the editor: a pixel of the middle row of the part of the
// editor the screen shows, that is not the host window's black background.
// Runs the editor's idle between looks, as hosts do; false after 10 s.
bool WaitForFirstFrame(Display* display, Window window, OrvikExt::VSTHost::CVSTTestHost& host, int width,
                       int height)
{
    const CShownPart shown = ShownPart(display, window, width, height);
    if (shown.right <= shown.left || shown.bottom <= shown.top)
        return false;
    const int columns = shown.right - shown.left;
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < limit)
    {
        XSync(display, False);
        XImage* const row = XGetImage(display, window, shown.left, (shown.top + shown.bottom) / 2,
                                      static_cast<unsigned>(columns), 1, AllPlanes, ZPixmap);
        bool drawn = false;
        for (int x = 0; row != nullptr && x < columns && !drawn; ++x)
            drawn = (XGetPixel(row, x, 0) & 0xFFFFFFU) != 0;
        if (row != nullptr)
            XDestroyImage(row);
        if (drawn)
            return true;
        host.IdleEditor();
    }
    return false;
}

// effEditGetRect, effEditOpen and the first frame: wall and CPU time.
bool TimeOpen(Display* display, Window window, OrvikExt::VSTHost::CVSTTestHost& host, double& wallMs,
              double& cpuMs, CSessionFigures& figures)
{
    const Clock::time_point begin = Clock::now();
    const double cpuBegin = CpuMilliseconds();
    int width = 0;
    int height = 0;
    if (!host.GetEditorRect(width, height) || width <= 0 || height <= 0)
        return false;
    figures.width = width;
    figures.height = height;
    host.OpenEditor(window);
    if (!WaitForFirstFrame(display, window, host, width, height))
        return false;
    wallMs = Milliseconds(begin, Clock::now());
    cpuMs = CpuMilliseconds() - cpuBegin;
    return true;
}

// The session of a fresh host process; false when a step failed.
bool RunSession(const fs::path& module, std::int64_t zoom, CSessionFigures& figures)
{
    Display* const display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1600, 1200, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
    bool ok = false;
    {
        OrvikExt::VSTHost::CVSTModule loaded;
        OrvikExt::VSTHost::CVSTTestHost first;
        OrvikExt::VSTHost::CVSTTestHost second;
        ok = loaded.Load(module.c_str()) && first.Open(loaded);
        if (ok)
            SetZoom(first, zoom);
        ok = ok && TimeOpen(display, window, first, figures.firstOpen, figures.firstOpenCpu, figures);
        if (ok)
        {
            const Clock::time_point begin = Clock::now();
            first.CloseEditor();
            XSync(display, False);
            figures.close = Milliseconds(begin, Clock::now());
            ok = TimeOpen(display, window, first, figures.reopen, figures.reopenCpu, figures);
            first.CloseEditor();
            XSync(display, False);
        }
        ok = ok && second.Open(loaded);
        if (ok)
            SetZoom(second, zoom);
        ok = ok &&
             TimeOpen(display, window, second, figures.newInstanceOpen, figures.newInstanceOpenCpu, figures);
        if (ok)
            second.CloseEditor();
        second.Close();
        first.Close();
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return ok;
}

// Runs the session in a child process and reads its figures back.
bool RunSessionInChild(const fs::path& module, std::int64_t zoom, CSessionFigures& figures)
{
    int channel[2];
    if (pipe(channel) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0)
    {
        close(channel[0]);
        CSessionFigures measured;
        const bool ok = RunSession(module, zoom, measured);
        const bool written = ok && write(channel[1], &measured, sizeof measured) == sizeof measured;
        _exit(written ? 0 : 1);
    }
    close(channel[1]);
    bool read = false;
    if (child > 0)
    {
        read = ::read(channel[0], &figures, sizeof figures) == sizeof figures;
        int status = 0;
        waitpid(child, &status, 0);
        read = read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    close(channel[0]);
    return read;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

void DefaultSkinEditor(benchmark::State& state)
{
    Display* const probe = XOpenDisplay(nullptr);
    if (probe == nullptr)
    {
        state.SkipWithError("no X server");
        return;
    }
    XCloseDisplay(probe);
    const fs::path root = MakeShippedSkinCopy();
    std::vector<CSessionFigures> sessions;
    for (auto _ : state)
    {
        CSessionFigures figures;
        if (!RunSessionInChild(root / "module" / "Halcyra.so", state.range(0), figures))
        {
            state.SkipWithError("the editor did not show");
            break;
        }
        sessions.push_back(figures);
    }
    fs::remove_all(root);
    const auto median = [&sessions](double CSessionFigures::*field)
    {
        std::vector<double> values;
        for (const CSessionFigures& figures : sessions)
            values.push_back(figures.*field);
        return benchmark::Counter(Median(values));
    };
    state.counters["first_open_ms"] = median(&CSessionFigures::firstOpen);
    state.counters["first_open_cpu_ms"] = median(&CSessionFigures::firstOpenCpu);
    state.counters["new_instance_open_ms"] = median(&CSessionFigures::newInstanceOpen);
    state.counters["new_instance_open_cpu_ms"] = median(&CSessionFigures::newInstanceOpenCpu);
    state.counters["reopen_ms"] = median(&CSessionFigures::reopen);
    state.counters["reopen_cpu_ms"] = median(&CSessionFigures::reopenCpu);
    state.counters["close_ms"] = median(&CSessionFigures::close);
    state.counters["editor_width"] = median(&CSessionFigures::width);
    state.counters["editor_height"] = median(&CSessionFigures::height);
}
} // namespace

// The fresh-process benchmark first, before this process loads the module.
BENCHMARK(DefaultSkinEditor)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(12);
BENCHMARK(EditorOpenAndClose)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(10);
