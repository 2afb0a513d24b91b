/*
 * Sets up what a benchmark needs to open the plug-in's real editor without a screen or a host
 * program. The rig's constructor prepares the window layer, a host window and a data folder;
 * MakeInstance then builds a plug-in that reads its paths from that setup and reports into the
 * rig. CInputs stands in for the host's parameters, made from the instance's own parameter infos.
 * Instances must be gone before the rig is, since they use its window, folder and reports.
 */
#pragma once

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

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace Orvik::Audio::Plugin::Benchmarks
{
// The host's view of the plug-in's inputs, as a wrapper's adapters give it.
class CInputs : public virtual Containers::IVector<DataModel::ICaptureParam>
{
public:
    // Makes one parameter per info, in the same order, so that an index means the same parameter
    // on both sides. Each has its own allocation, so its address stays put while the vector grows.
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
    // Errors and warnings both count as a failed load, so an empty texts means neither was
    // reported. The text is never cleared here and gathers over all instances of the rig.
    void ShowError(const char* text, const char*) override { texts += std::string(text) + "\n"; }
    void ShowWarning(const char* text, const char*) override { texts += std::string(text) + "\n"; }
    void ShowInfo(const char*, const char*) override {}
    std::string texts;
};

// The headless back-end with a host window, and a temporary data folder
// holding the factory data of the sources (ORVIK_FACTORY_DATA).
class CFactoryEditorRig
{
public:
    // The name serves for the folder and the window class. With the name "Bench" and process id
    // 4321 the folder is "Bench-4321", which keeps processes running at the same time apart.
    explicit CFactoryEditorRig(const char* name)
        : m_folder(std::filesystem::temp_directory_path() /
                   (std::string(name) + "-" + std::to_string(getpid()))),
          m_package("Maker", "Effect"),
          m_config(&m_package, {(m_folder / "lib" / "effect.so").string(), (m_folder / "config").string(),
                                (m_folder / "documents").string()})
    {
        // The headless back-end and its monitor are set before the host window is created, so that
        // the window belongs to them.
        wl::AcquireLayer();
        wl::headless::UseHeadlessBackend();
        wl::headless::SetMonitors(
            {wl::MonitorInfo{wl::RECT{0, 0, 2560, 1600}, wl::RECT{0, 0, 2560, 1600}, 96, true}});
        wl::WNDCLASSEX hostClass;
        hostClass.lpfnWndProc = &wl::DefWindowProc;
        hostClass.lpszClassName = name;
        wl::RegisterClassEx(&hostClass);
        host = wl::CreateWindowEx(0, name, "host", wl::WS_POPUP | wl::WS_VISIBLE, 0, 0, 1200, 800, nullptr,
                                  nullptr, nullptr, nullptr);
        // Asking the configuration for the folder puts the factory data where the plug-in will
        // look for it. The copy throws if the source is missing, and overwriting lets it reuse a
        // folder left behind under the same name.
        const std::filesystem::path data = m_config.GetDataPaths().GetDataFolderPath();
        std::filesystem::create_directories(data);
        std::filesystem::copy(ORVIK_FACTORY_DATA, data,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
    // A copy would remove the folder, destroy the window and release the layer a second time.
    CFactoryEditorRig(const CFactoryEditorRig&) = delete;
    CFactoryEditorRig& operator=(const CFactoryEditorRig&) = delete;
    ~CFactoryEditorRig()
    {
        std::filesystem::remove_all(m_folder);
        // The pump handles what the window's destruction leaves queued, while the layer is still
        // held; the release matches the constructor's AcquireLayer.
        wl::DestroyWindow(host);
        wl::headless::Pump();
        wl::ReleaseLayer();
    }

    // The product's plug-in with its GUI controller, as the entry point
    // makes it; the controller reports into reports.
    std::unique_ptr<CAudioPluginInternals> MakeInstance(CAudioPluginSkinGUI*& gui)
    {
        CPluginDescription description;
        description.filter = new PluginsFilters::CHalcyra(2);
        gui = new CAudioPluginSkinGUI();
        description.gui = gui;
        // Connected before the instance is built, so that reports made during its construction are
        // caught as well.
        gui->GetSkinWidget().SetReportBox(&reports);
        return std::make_unique<CAudioPluginInternals>(description, "VST", m_config);
    }

    wl::HWND host = nullptr;
    CReports reports;

private:
    // The order of these members matters: m_config is initialised from the folder and from the
    // address of m_package, so both must be declared before it.
    std::filesystem::path m_folder;
    CPackageInfo m_package;
    TAudioPluginConfig<CAudioPluginDllFilePaths> m_config;
};
} // namespace Orvik::Audio::Plugin::Benchmarks
