// Opening the current preset's settings dialog on the headless back-end for
// a plug-in of 200 input and 100 output parameters: the iteration is the
// whole opening, from the call until the modal loop runs with the "Control
// Input" page built, plus the "Control Output" page built by selecting it,
// and the close. The counters give the two stages in milliseconds: until the
// loop runs (open_ms) and the output page (output_page_ms).
#include "plugin/gui/controller/CAudioPluginSkinGUI.h"
#include "plugin/gui/settings/CPluginSettingsDialog.h"

#include "plugin/CAudioPluginDefaultSettings.h"
#include "plugin/CGUIConnections.h"
#include "plugin/CMIDIActionTriggerSetting.h"
#include "plugin/CMIDICCMessage.h"
#include "plugin/IMIDIController.h"

#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/ParamValueType.h"
#include "gui/WindowProperties.h"
#include "windowing/core/Layer.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Monitors.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/core/WindowTree.h"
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
using Clock = std::chrono::steady_clock;

constexpr int kInputs = 200;
constexpr int kOutputs = 100;
// Messages from WM_APP upwards are left to applications, so the probe does not collide with the
// window messages of the system.
constexpr wl::UINT kProbe = wl::WM_APP + 21;

// The interface is a template parameter so that one class can stand for the inputs (ICaptureParam)
// and the outputs (IConstCaptureParam). It owns the parameters, and the connections only point to
// it.
template <class I> class CParams : public virtual Containers::IVector<I>
{
public:
    CParams(int count, const char* prefix)
    {
        for (int i = 0; i < count; ++i)
        {
            auto param = std::make_unique<DataModel::Objects::CCaptureParam>();
            param->GetWritableInfo() = DataModel::Objects::CParamInfo(
                DataModel::Objects::kParamTypeReal, 0.0, 1.0, 0.5, (prefix + std::to_string(i)).c_str());
            // Even indexes get a unit and odd ones an empty string, so the pages are built with
            // both kinds of row.
            param->GetWritableInfo().SetUnit(i % 2 == 0 ? "dB" : "");
            m_params.push_back(std::move(param));
        }
    }
    int GetCount() const override { return static_cast<int>(m_params.size()); }
    const I* GetAt(int index) const override { return m_params[static_cast<std::size_t>(index)].get(); }
    I* GetAt(int index) override { return m_params[static_cast<std::size_t>(index)].get(); }

private:
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureParam>> m_params;
};

// A fake controller with one MIDI setting per parameter. MIDI out always reads as off and its
// setter ignores the value. The getters return references to members, so the object must outlive
// the GUI's connection to it.
class CMIDIController : public virtual IMIDIController
{
public:
    CMIDIController()
    {
        // The sizes match the parameter counts, 200 and 100, which are also the row counts that
        // HostProcedure expects of the two pages.
        m_inputs.GetElements().SetSize(kInputs, true);
        m_outputs.GetElements().SetSize(kOutputs, true);
    }
    bool IsMIDIOutForInputParamsEnabled() const override { return false; }
    void SetMIDIOutForInputParamsEnabled(bool) override {}
    const Containers::IVector<IMIDICCSetting>& GetInputSettings() const override { return m_inputs; }
    Containers::IVector<IMIDICCSetting>& GetInputSettings() override { return m_inputs; }
    const Containers::IVector<IMIDICCSetting>& GetOutputSettings() const override { return m_outputs; }
    Containers::IVector<IMIDICCSetting>& GetOutputSettings() override { return m_outputs; }
    const IMIDIActionTriggerSetting& GetNextPresetTrigger() const override { return m_next; }
    IMIDIActionTriggerSetting& GetNextPresetTrigger() override { return m_next; }
    const IMIDIActionTriggerSetting& GetPreviousPresetTrigger() const override { return m_previous; }
    IMIDIActionTriggerSetting& GetPreviousPresetTrigger() override { return m_previous; }
    IMIDICCMessage& GetLastMessage() override { return m_message; }

private:
    CMIDICCSettings m_inputs;
    CMIDICCSettings m_outputs;
    CMIDIActionTriggerSetting m_next;
    CMIDIActionTriggerSetting m_previous;
    CMIDICCMessage m_message;
};

// What the probe measures inside the dialog's modal loop.
struct CProbe
{
    wl::HWND host = nullptr;
    // Both times are written by HostProcedure while the dialog is open and read by the benchmark
    // after it has closed.
    Clock::time_point running;
    Clock::time_point outputBuilt;
    // Cleared before each opening, so it stays false when the probe message finds no dialog, and a
    // result of the previous iteration cannot pass for a new one.
    bool built = false;
};
// The window procedure receives no pointer to the benchmark's local data, so it reaches the probe
// through this global. While it is null, the probe message goes to the default procedure.
CProbe* g_probe = nullptr;

// Handles the probe message that the benchmark posts before it opens the dialog. The modal loop
// dispatches it, so this code runs inside the call to OpenPresetSettings: it finds the dialog,
// builds the output page, checks both pages and closes the dialog again.
wl::LRESULT HostProcedure(wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam)
{
    if (message != kProbe || g_probe == nullptr)
        return wl::DefWindowProc(hwnd, message, wParam, lParam);
    // The time is taken before the window search, so that the search does not count towards
    // open_ms.
    g_probe->running = Clock::now();
    // Starting from the first sibling of the host window, the walk visits the windows on its
    // level, where the dialog is expected. The dynamic_cast yields null for other window classes
    // and for a null base, and those are passed over.
    for (wl::HWND window = wl::GetWindow(hwnd, wl::GW_HWNDFIRST); window != nullptr;
         window = wl::GetWindow(window, wl::GW_HWNDNEXT))
    {
        auto* dialog = dynamic_cast<CPluginSettingsDialog*>(GUI::GetWindowBaseFromHandle(window));
        if (dialog == nullptr)
            continue;
        // Selecting the tab builds the output page within the call, so the time taken right after
        // it closes the second stage.
        dialog->SelectTab(CPluginSettingsDialog::kOutputTab);
        g_probe->outputBuilt = Clock::now();
        // Both row counts must match, 200 and 100, so a dialog that opened with incomplete pages
        // is reported as an error and not measured as a fast one.
        g_probe->built = dialog->GetInputPane().GetRows().size() == kInputs &&
                         dialog->GetOutputPane().GetRows().size() == kOutputs;
        // Cancelling ends the modal loop and lets OpenPresetSettings return; without it the
        // benchmark would wait there. The walk stops at once, as the window it stands on is being
        // closed.
        dialog->Cancel();
        break;
    }
    return 0;
}

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void PresetSettingsDialogOpening(benchmark::State& state)
{
    wl::AcquireLayer();
    wl::headless::UseHeadlessBackend();
    // The monitor is larger than the host window of 1000 by 800, which therefore fits on it whole.
    wl::headless::SetMonitors(
        {wl::MonitorInfo{wl::RECT{0, 0, 2560, 1600}, wl::RECT{0, 0, 2560, 1600}, 96, true}});
    wl::WNDCLASSEX hostClass;
    hostClass.lpfnWndProc = &HostProcedure;
    hostClass.lpszClassName = "SettingsDialogBenchmarkHost";
    wl::RegisterClassEx(&hostClass);
    CProbe probe;
    probe.host = wl::CreateWindowEx(0, "SettingsDialogBenchmarkHost", "host", wl::WS_POPUP | wl::WS_VISIBLE,
                                    0, 0, 1000, 800, nullptr, nullptr, nullptr, nullptr);
    g_probe = &probe;
    // The process id in the name keeps benchmark processes that run at the same time out of each
    // other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("settings-dialog-benchmark-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string skin = (folder / "skin.xml").string();
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete before the GUI reads it.
    std::ofstream(skin) << "<SKIN width='400' height='300' background_color='#203040'/>";
    {
        // The inner scope ends before the folder, the host window and the layer go. The GUI is
        // declared last in it and so is destroyed first, while the parameters, the MIDI controller
        // and the connections still exist.
        CParams<DataModel::ICaptureParam> inputs(kInputs, "Input ");
        CParams<DataModel::IConstCaptureParam> outputs(kOutputs, "Output ");
        CMIDIController midi;
        CGUIConnections connections;
        connections.GetFields().inputParams = &inputs;
        connections.GetFields().outputParams = &outputs;
        connections.GetFields().midiController = &midi;
        CAudioPluginSkinGUI gui;
        gui.GetSkinWidget().SetShowMessages(false);
        gui.Connect(&connections);
        gui.SetPresetSkinFile(skin.c_str());
        // A successful attach does not tell which skin was loaded, so the chosen path is compared
        // as well. After an error the loop does not run, and control goes on to the cleanup.
        if (!gui.AttachToParent(probe.host) || gui.GetChosenSkinPath() != skin)
            state.SkipWithError("the skin did not load");
        wl::headless::Pump();
        double open = 0.0;
        double output = 0.0;
        for (auto _ : state)
        {
            probe.built = false;
            // The message is posted, not sent, and before the dialog opens: the next call blocks
            // in the modal loop, which then takes the message from the queue.
            wl::PostMessage(probe.host, kProbe, 0, 0);
            const Clock::time_point begin = Clock::now();
            gui.OpenPresetSettings(CPluginSettingsDialog::kInputTab);
            // Taken after the dialog has closed, so the iteration time also contains the close,
            // which neither of the two counters includes.
            const Clock::time_point end = Clock::now();
            if (!probe.built)
            {
                state.SkipWithError("the dialog did not build both MIDI pages");
                break;
            }
            // The two stages share the time at which the probe ran: the first ends there and the
            // second begins there.
            open += Milliseconds(begin, probe.running);
            output += Milliseconds(probe.running, probe.outputBuilt);
            state.SetIterationTime(Milliseconds(begin, end) / 1000.0);
        }
        const double openings = static_cast<double>(state.iterations());
        state.counters["open_ms"] = open / openings;
        state.counters["output_page_ms"] = output / openings;
        // Disconnects while the objects behind the connections are still alive.
        gui.Connect(nullptr);
    }
    // The probe is a local variable, so the global must not outlast it.
    g_probe = nullptr;
    std::filesystem::remove_all(folder);
    // The window's remaining messages are pumped before the layer is released.
    wl::DestroyWindow(probe.host);
    wl::headless::Pump();
    wl::ReleaseLayer();
}
} // namespace

BENCHMARK(PresetSettingsDialogOpening)->UseManualTime()->Unit(benchmark::kMillisecond);
