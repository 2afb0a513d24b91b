// The GUI controller's skin load on the headless back-end, at zoom 100 %
// and 200 %: a generated skin of 200 knobs, each on one of the plug-in's
// objects, attached to a host window of a fake plug-in with 200 inputs. The
// iteration time is the whole load up to the first present; pre-parse,
// exposure, build and first present are counters of their own
// (milliseconds per load).
#include "plugin/gui/benchmarks/LoadStageTimes.h"
#include "plugin/gui/controller/CAudioPluginSkinGUI.h"

#include "plugin/CGUIConnections.h"

#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CParamInfo.h"
#include "foundation/containers/IVector.h"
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
#include <vector>

namespace
{
using namespace Orvik;
using namespace Orvik::Audio::Plugin;
using Benchmarks::Clock;
using Benchmarks::Milliseconds;

constexpr int kObjects = 200;

// Owns the inputs of the fake plug-in. GetCount returns the constant, which equals the vector's
// size because the constructor adds exactly that many.
class CParams : public virtual Containers::IVector<DataModel::ICaptureParam>
{
public:
    CParams()
    {
        for (int i = 0; i < kObjects; ++i)
        {
            auto param = std::make_unique<DataModel::Objects::CCaptureParam>();
            param->GetWritableInfo() = DataModel::Objects::CParamInfo(
                DataModel::Objects::kParamTypeReal, 0.0, 1.0, 0.5, ("Input " + std::to_string(i)).c_str());
            m_params.push_back(std::move(param));
        }
    }
    int GetCount() const override { return kObjects; }
    const DataModel::ICaptureParam* GetAt(int index) const override { return m_params[index].get(); }
    DataModel::ICaptureParam* GetAt(int index) override { return m_params[index].get(); }

private:
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureParam>> m_params;
};

// Builds the skin as one string, with the knobs in a grid of 20 columns and 10 rows.
std::string GenerateSkin()
{
    std::string skin = "<SKIN width='1000' height='700' background_color='#203040'>";
    for (int i = 0; i < kObjects; ++i)
    {
        // The remainder gives the column and the quotient the row: knob 45 is at x = 5 * 50 = 250
        // and y = 2 * 70 = 140. The last one, 199, is at 950 and 630 and ends at 990 and 670,
        // inside the skin's 1000 by 700.
        skin += "<INVISIBLE_PARAM_KNOB param_id='dsp.input" + std::to_string(i) + "' x='" +
                std::to_string((i % 20) * 50) + "' y='" + std::to_string((i / 20) * 70) +
                "' width='40' height='40'/>\n";
    }
    return skin + "</SKIN>";
}


// Each iteration makes a new controller, loads the skin by attaching to the host window, and pumps
// until the first present. Only that span is timed; making and destroying the controller is not.
void ControllerSkinLoad(benchmark::State& state)
{
    // The argument is a factor, 1 or 2, which becomes 100 or 200 percent where the zoom is set.
    const double zoom = static_cast<double>(state.range(0));
    wl::AcquireLayer();
    wl::headless::UseHeadlessBackend();
    wl::headless::SetMonitors(
        {wl::MonitorInfo{wl::RECT{0, 0, 2560, 1600}, wl::RECT{0, 0, 2560, 1600}, 96, true}});
    wl::WNDCLASSEX hostClass;
    hostClass.lpfnWndProc = &wl::DefWindowProc;
    hostClass.lpszClassName = "SkinGUILoadBenchmarkHost";
    wl::RegisterClassEx(&hostClass);
    // The host is 2000 by 1400, exactly the skin's 1000 by 700 at a factor of 2, so the larger run
    // fits as well.
    const wl::HWND host =
        wl::CreateWindowEx(0, "SkinGUILoadBenchmarkHost", "host", wl::WS_POPUP | wl::WS_VISIBLE, 0, 0, 2000,
                           1400, nullptr, nullptr, nullptr, nullptr);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("skin-gui-benchmark-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "skin.xml").string();
    // The temporary stream closes the file at the end of the statement, before the first load
    // reads it.
    std::ofstream(path) << GenerateSkin();

    // The parameters and connections are declared outside the loop, so they outlive each
    // controller that is connected to them.
    CParams params;
    CGUIConnections connections;
    connections.GetFields().inputParams = &params;
    Benchmarks::CLoadStageTimes stages;
    for (auto _ : state)
    {
        auto gui = std::make_unique<CAudioPluginSkinGUI>();
        gui->GetSkinWidget().SetShowMessages(false);
        gui->Connect(&connections);
        gui->SetPresetSkinFile(path.c_str());
        gui->SetZoomPercent(zoom * 100.0);
        // The clock starts after the skin file and the zoom are set, so the attach finds both in
        // place and the load happens once, at the final zoom.
        const Clock::time_point begin = Clock::now();
        const bool attached = gui->AttachToParent(host);
        const Clock::time_point loaded = Clock::now();
        // Processes the messages that the attach left in the queue. The first present happens
        // here, which is why the span from loaded to presented is passed on as the present stage.
        wl::headless::Pump();
        const Clock::time_point presented = Clock::now();
        // The path is compared because a different skin may have been chosen although the attach
        // succeeded. On a break the controller is destroyed on leaving the loop body, before the
        // folder is removed.
        if (!attached || gui->GetNativeHandle() == nullptr || gui->GetChosenSkinPath() != path)
        {
            state.SkipWithError("the generated skin did not load");
            break;
        }
        stages.Add(gui->GetLastLoadTimes(), Milliseconds(loaded, presented));
        // The library expects seconds, so a load of 25 ms is passed as 0.025.
        state.SetIterationTime(Milliseconds(begin, presented) / 1000.0);
        // The controller goes and its messages are pumped outside the timed span, so the next load
        // does not pay for them.
        gui.reset();
        wl::headless::Pump();
    }
    std::filesystem::remove_all(folder);
    wl::DestroyWindow(host);
    wl::headless::Pump();
    wl::ReleaseLayer();
    // The stages are plain numbers by now, so they can be reported after the teardown.
    stages.Report(state);
}
} // namespace

BENCHMARK(ControllerSkinLoad)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);
