// A skin slot reloading a Debian VST 2 plug-in while its editor shows, on the
// X server of $DISPLAY (run under xvfb-run -a). Skipped without a server or
// without the package.
#include "hosting/actions/CPluginEditorWindow.h"
#include "hosting/actions/SlotValue.h"
#include "hosting/actions/tests/x11/DebianEditorFixture.h"

#include "plugin/IAudioPlugin.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/NativeBacked.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

using namespace Orvik::Audio;
using namespace Orvik::Audio::PluginHost;
using PluginHost::Testing::EditorCase;

namespace
{
class SlotReloadX11Test : public PluginHost::Testing::CDebianEditorTest
{
};

struct Reload
{
    const char* name;
    std::function<void(CLoadAudioPluginAction&)> run;
};
} // namespace

// Each reload puts a new instance of the module into the slot: the shown
// editor closes and opens on the new instance. Three reloads in four come
// 100 ms after the editor opened without pumping, so that no idle call
// reached it: some plug-ins draw from a thread of their own until then.
TEST_P(SlotReloadX11Test, TwentyReloadsWithTheEditorShownOpenItOnEachNewInstanceAndEndCleanly)
{
    const EditorCase& c = GetParam();
    PluginHost::Testing::CSkinWithSlot skin(c.path);
    const Orvik::DataModel::Objects::CCaptureCustomProperty& property = skin.objects->slot.plugin;
    const Reload reloads[] = {
        {"the module chosen again", [](CLoadAudioPluginAction& slot) { slot.LoadVSTPlugin(); }},
        {"a new oversampling",
         [&](CLoadAudioPluginAction& slot)
         {
             const IAudioPluginPropertyValue* value = PluginValueOf(property.GetValue());
             slot.SetOversamplingRatio(value != nullptr && value->GetOversamplingRatio() == 1.0 ? 2.0 : 1.0);
         }},
        {"the editor's scaling switched", [](CLoadAudioPluginAction& slot) { slot.ToggleAutoScaleEditor(); }},
    };
    ASSERT_NE(skin.host, nullptr);
    CLoadAudioPluginAction& action = *skin.action;
    action.LoadVSTPlugin();
    ASSERT_NE(action.GetRunningPlugin(), nullptr);
    CPluginEditorWindow* window = action.GetEditorWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return window->IsEditorOpen(); }));
    for (int reload = 0; reload < 20; ++reload)
    {
        const Reload& kind = reloads[reload % 3];
        const bool atOnce = reload % 4 != 3;
        SCOPED_TRACE(std::to_string(reload) + ": " + kind.name + (atOnce ? ", at once" : ", after drawing"));
        if (!atOnce)
        {
            const unsigned long native = wl::GetNativeWindowId(window->GetNativeHandle());
            ASSERT_TRUE(PumpUntil([&] { return ChildCount(native) == 1; })) << "the plug-in's X child";
            // Time to draw and take idle calls.
            PumpUntil([] { return false; }, std::chrono::milliseconds(200));
        }
        else
        {
            // Without pumping no idle call comes: the plug-in's own thread
            // draws meanwhile.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        const Plugin::IAudioPlugin* before = action.GetRunningPlugin();
        kind.run(action);
        ASSERT_NE(action.GetRunningPlugin(), nullptr);
        EXPECT_NE(action.GetRunningPlugin(), before) << "a new instance";
        EXPECT_EQ(action.GetEditorWindow(), window) << "the window stays";
        EXPECT_EQ(skin.objects->show.GetValue(), 1.0);
        ASSERT_TRUE(PumpUntil([&] { return window->IsEditorOpen(); }))
            << "the editor opens on the new instance";
    }
    const wl::HWND hwnd = window->GetNativeHandle();
    const unsigned long native = wl::GetNativeWindowId(hwnd);
    EXPECT_TRUE(PumpUntil([&] { return ChildCount(native) == 1; })) << "the plug-in's X child";
    wl::RECT client{};
    wl::GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right - client.left, c.width);
    EXPECT_EQ(client.bottom - client.top, c.height);
    // The user closes the window; the slot then lets the plug-in go.
    wl::SendMessage(hwnd, wl::WM_SYSCOMMAND, wl::SC_CLOSE, 0);
    EXPECT_EQ(skin.objects->show.GetValue(), 0.0);
    action.RemovePlugin();
    EXPECT_EQ(action.GetRunningPlugin(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    DebianEditors, SlotReloadX11Test,
    ::testing::Values(EditorCase{"comp_delay_mono", "/usr/lib/vst/lsp-plugins/comp-delay-mono.so", 812, 210}),
    [](const ::testing::TestParamInfo<EditorCase>& info) { return std::string(info.param.name); });
