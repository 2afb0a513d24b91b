// The module's editor in a host's X window (run under a virtual X server):
// effEditOpen up to its first frame presented, for a generated skin of 200
// knobs each on one of the product's inputs, at zoom 100 % and 200 %, and
// effEditClose. The module is a copy in a temporary folder whose factory
// default skin is the generated one. Then the shipped default skin at 100 %:
// the first effEditOpen of an effect, which reads, builds and shows the skin,
// a later one, which shows the skin kept from the first, and effEditClose.
// Without an X server the benchmarks report an error.
#include "plugin/vst2/testhost/CVSTModule.h"
#include "plugin/vst2/testhost/CVSTTestHost.h"

#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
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
    // The zoom of the GUI record, as a restored state gives it.
    std::vector<char> chunk = host.GetChunk();
    std::string text(chunk.begin(), chunk.end());
    const std::size_t key = text.find("skinZoom");
    if (key != std::string::npos)
    {
        const std::size_t open = text.find('"', key);
        text.replace(open + 1, text.find('"', open + 1) - open - 1, std::to_string(state.range(0) / 100.0));
        host.SetChunk({text.begin(), text.end()});
    }
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 2000, 1400, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);

    double openMs = 0.0;
    double closeMs = 0.0;
    for (auto _ : state)
    {
        const Clock::time_point begin = Clock::now();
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
BENCHMARK(EditorOpenAndClose)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(10);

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

void DefaultSkinEditor(benchmark::State& state)
{
    Display* const display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        state.SkipWithError("no X server");
        return;
    }
    const fs::path root = MakeShippedSkinCopy();
    OrvikExt::VSTHost::CVSTModule module;
    if (!module.Load((root / "module" / "Halcyra.so").c_str()))
    {
        state.SkipWithError("the module did not load");
        XCloseDisplay(display);
        return;
    }
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1200, 800, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);

    double firstOpenMs = 0.0;
    double reopenMs = 0.0;
    double closeMs = 0.0;
    for (auto _ : state)
    {
        // A new effect each time, so that its first open reads the skin.
        state.PauseTiming();
        OrvikExt::VSTHost::CVSTTestHost host;
        if (!host.Open(module))
        {
            state.SkipWithError("the effect did not open");
            break;
        }
        state.ResumeTiming();
        const Clock::time_point begin = Clock::now();
        host.OpenEditor(window);
        XSync(display, False);
        const Clock::time_point opened = Clock::now();
        host.CloseEditor();
        XSync(display, False);
        const Clock::time_point closed = Clock::now();
        host.OpenEditor(window);
        XSync(display, False);
        const Clock::time_point reopened = Clock::now();
        host.CloseEditor();
        XSync(display, False);
        firstOpenMs += Milliseconds(begin, opened);
        closeMs += Milliseconds(opened, closed);
        reopenMs += Milliseconds(closed, reopened);
        state.PauseTiming();
        host.Close();
        state.ResumeTiming();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["first_open_ms"] = benchmark::Counter(firstOpenMs / iterations);
    state.counters["reopen_ms"] = benchmark::Counter(reopenMs / iterations);
    state.counters["close_ms"] = benchmark::Counter(closeMs / iterations);
    module.Unload();
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    fs::remove_all(root);
}
BENCHMARK(DefaultSkinEditor)->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace
