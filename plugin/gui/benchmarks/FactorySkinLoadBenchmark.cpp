// The GUI controller's load of the shipped default skin on the headless
// back-end at zoom 100 %, over the product's own graph and internals with the
// factory data installed in a temporary data folder. The iteration time is
// the whole load up to the first present; pre-parse, exposure, build and
// first present are counters of their own (milliseconds per load).
#include "plugin/gui/benchmarks/LoadStageTimes.h"
#include "plugin/gui/controller/CAudioPluginSkinGUI.h"

#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CParamInfo.h"
#include "filters/graph/CHalcyra.h"
#include "foundation/containers/IVector.h"
#include "foundation/core/IMessageBox.h"
#include "plugin/CAudioPluginDllFilePaths.h"
#include "plugin/CAudioPluginInternals.h"
#include "plugin/CPackageInfo.h"
#include "plugin/CPluginDescription.h"
#include "plugin/TAudioPluginConfig.h"
#include "windowing/core/Layer.h"
#include "windowing/core/Monitors.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/headless/HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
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
namespace fs = std::filesystem;

// The host's view of the plug-in's inputs, as a wrapper's adapters give it.
class CInputs : public virtual Containers::IVector<DataModel::ICaptureParam>
{
public:
    explicit CInputs(const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& infos)
    {
        for (int i = 0; i < infos.GetCount(); ++i)
        {
            auto param = std::make_unique<DataModel::Objects::CCaptureParam>();
            param->GetWritableInfo() = DataModel::Objects::CParamInfo(*infos.GetAt(i));
            m_params.push_back(std::move(param));
        }
    }
    int GetCount() const override { return static_cast<int>(m_params.size()); }
    const DataModel::ICaptureParam* GetAt(int index) const override { return m_params[index].get(); }
    DataModel::ICaptureParam* GetAt(int index) override { return m_params[index].get(); }

private:
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureParam>> m_params;
};

// Keeps the skin's reports, so that a failed load says why.
class CReports : public Core::IMessageBox
{
public:
    void ShowError(const char* text, const char*) override { texts += std::string(text) + "\n"; }
    void ShowWarning(const char* text, const char*) override { texts += std::string(text) + "\n"; }
    void ShowInfo(const char*, const char*) override {}
    std::string texts;
};


void FactorySkinLoad(benchmark::State& state)
{
    wl::AcquireLayer();
    wl::headless::UseHeadlessBackend();
    wl::headless::SetMonitors(
        {wl::MonitorInfo{wl::RECT{0, 0, 2560, 1600}, wl::RECT{0, 0, 2560, 1600}, 96, true}});
    wl::WNDCLASSEX hostClass;
    hostClass.lpfnWndProc = &wl::DefWindowProc;
    hostClass.lpszClassName = "FactorySkinLoadBenchmarkHost";
    wl::RegisterClassEx(&hostClass);
    const wl::HWND host =
        wl::CreateWindowEx(0, "FactorySkinLoadBenchmarkHost", "host", wl::WS_POPUP | wl::WS_VISIBLE, 0, 0,
                           1200, 800, nullptr, nullptr, nullptr, nullptr);
    const fs::path folder =
        fs::temp_directory_path() / ("factory-skin-benchmark-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const CPackageInfo package("Maker", "Effect");
    TAudioPluginConfig<CAudioPluginDllFilePaths> config(&package, {(folder / "lib" / "effect.so").string(),
                                                                   (folder / "config").string(),
                                                                   (folder / "documents").string()});
    const fs::path data = config.GetDataPaths().GetDataFolderPath();
    fs::create_directories(data);
    fs::copy(ORVIK_FACTORY_DATA, data, fs::copy_options::recursive | fs::copy_options::overwrite_existing);

    CReports reports;
    Benchmarks::CLoadStageTimes stages;
    for (auto _ : state)
    {
        CPluginDescription description;
        description.filter = new PluginsFilters::CHalcyra(2);
        auto* gui = new CAudioPluginSkinGUI();
        description.gui = gui;
        gui->GetSkinWidget().SetReportBox(&reports);
        auto internals = std::make_unique<CAudioPluginInternals>(description, "VST", config);
        CInputs inputs(internals->GetInputParamsInfo());
        internals->BindHost(&inputs, nullptr, nullptr);
        const Clock::time_point begin = Clock::now();
        const bool attached = gui->AttachToParent(host);
        const Clock::time_point loaded = Clock::now();
        wl::headless::Pump();
        const Clock::time_point presented = Clock::now();
        if (!attached || gui->GetNativeHandle() == nullptr || !reports.texts.empty())
        {
            state.SkipWithError(("the default skin did not load cleanly: " + reports.texts).c_str());
            break;
        }
        stages.Add(gui->GetLastLoadTimes(), Milliseconds(loaded, presented));
        state.SetIterationTime(Milliseconds(begin, presented) / 1000.0);
        gui->Detach();
        wl::headless::Pump();
        internals->Shutdown();
        internals.reset();
        wl::headless::Pump();
    }
    fs::remove_all(folder);
    wl::DestroyWindow(host);
    wl::headless::Pump();
    wl::ReleaseLayer();
    stages.Report(state);
}
} // namespace

BENCHMARK(FactorySkinLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
