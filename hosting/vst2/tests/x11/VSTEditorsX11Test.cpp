// Debian's VST 2 editors opened by the host in a layer top-level window on
// the X server of $DISPLAY (run under xvfb-run -a). Skipped without a server
// or without the packages.
#include "hosting/vst2/CVSTEditorAdapter.h"
#include "hosting/vst2/CVSTPluginAdapter.h"
#include "hosting/vst2/CVSTPluginPropertyValue.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/Layer.h"
#include "windowing/core/NativeBacked.h"
#include "windowing/core/Pump.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/x11/X11Backend.h"
#include "windowing/x11/tests/SanitizerSuppressions.h"
#include "windowing/x11/tests/WindowPicture.h"

// The test framework first: Xlib defines None as a macro.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

using namespace Orvik::Audio;
using namespace Orvik::Audio::VSTHost;

namespace
{
struct EditorCase
{
    const char* name;
    const char* path;
    int width;
    int height;
};

class VSTEditorsX11Test : public ::testing::TestWithParam<EditorCase>
{
protected:
    void SetUp() override
    {
        if (access(GetParam().path, R_OK) != 0)
        {
            GTEST_SKIP() << GetParam().path << " is not installed";
        }
        m_x = XOpenDisplay(nullptr);
        if (m_x == nullptr)
        {
            GTEST_SKIP() << "no X server: run under xvfb-run -a";
        }
        m_awareness = wl::SetThreadDpiAwarenessContext(wl::DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
        wl::AcquireLayer();
        m_layer = true;
        ASSERT_TRUE(wl::x11::UseX11Backend());
        wl::WNDCLASSEX windowClass;
        windowClass.lpfnWndProc = &wl::DefWindowProc;
        windowClass.lpszClassName = "VSTEditorsX11TestRoot";
        wl::RegisterClassEx(&windowClass);
        root = wl::CreateWindowEx(0, "VSTEditorsX11TestRoot", "editor", wl::WS_POPUP | wl::WS_VISIBLE, 40, 40,
                                  1000, 400, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return (native = wl::GetNativeWindowId(root)) != 0; }));
    }

    void TearDown() override
    {
        if (m_layer)
        {
            if (wl::IsWindow(root) != 0)
            {
                wl::DestroyWindow(root);
            }
            wl::ReleaseLayer();
            wl::SetThreadDpiAwarenessContext(m_awareness);
        }
        if (m_x != nullptr)
        {
            XCloseDisplay(m_x);
        }
    }

    // Pumps the thread, with the editor's idle calls, until the condition
    // holds or the time passed (by default a watchdog far above any
    // machine's pace).
    static bool PumpUntil(const std::function<bool()>& condition, CVSTEditorAdapter* editor = nullptr,
                          std::chrono::milliseconds limit = std::chrono::seconds(120))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end)
        {
            wl::PumpPending(20);
            if (editor != nullptr)
            {
                editor->Idle();
            }
            if (condition())
            {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // The X children of our window, as the server sees them.
    unsigned ChildCount()
    {
        XSync(m_x, False);
        Window rootWindow = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(m_x, native, &rootWindow, &parent, &children, &count) == 0)
        {
            return 0;
        }
        if (children != nullptr)
        {
            XFree(children);
        }
        return count;
    }

    // Our window with the editor inside, as a PNG in the test output folder.
    void WritePicture(const std::string& name, int width, int height)
    {
        EXPECT_TRUE(wl::testing::WriteWindowPicture(
            m_x, native, width, height, std::filesystem::current_path() / "hosting_x11_output", name));
    }

    wl::HWND root = nullptr;
    unsigned long native = 0;

private:
    Display* m_x = nullptr;
    wl::DPI_AWARENESS_CONTEXT m_awareness = nullptr;
    bool m_layer = false;
};

// Counts the size-changed events of an editor.
class CCountingCommand : public Orvik::Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};
} // namespace

TEST_P(VSTEditorsX11Test, TheEditorOpensAtItsSizeAsOneChildOfOurWindowAndLeavesNoneAfterClose)
{
    const EditorCase& c = GetParam();
    auto value = std::make_unique<CVSTPluginPropertyValue>();
    ASSERT_TRUE(value->LoadPlugin(c.path, 0));
    CVSTEditorAdapter* editor = nullptr;
    value->GetInstance()->Call([&](Plugin::IAudioPlugin& plugin)
                               { editor = dynamic_cast<CVSTEditorAdapter*>(plugin.GetEditor()); });
    ASSERT_NE(editor, nullptr);
    auto* counter = new CCountingCommand;
    editor->GetSizeChangedEvent().AddListener(counter);

    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(editor->Open(root));
        EXPECT_EQ(editor->GetSize(), Orvik::Core::C2DSize(c.width, c.height));
        EXPECT_TRUE(PumpUntil([&] { return ChildCount() == 1; }, editor));
        if (round == 0)
        {
            // An editor drawing with OpenGL loaded the drivers: they stay, so
            // that the sanitizers name what they find in them.
            wl::testing::PinGlDrivers();
            // Time to draw before the picture.
            PumpUntil([] { return false; }, editor, std::chrono::milliseconds(1500));
            WritePicture(c.name, c.width, c.height);
        }
        editor->Close();
        EXPECT_EQ(editor->GetSize(), Orvik::Core::C2DSize(0, 0));
        EXPECT_TRUE(PumpUntil([&] { return ChildCount() == 0; }));
    }
    // One change to the editor's size at each open and one back at each close.
    EXPECT_EQ(counter->count, 20);
    Orvik::Core::ICommand* listener = counter;
    editor->GetSizeChangedEvent().RemoveListener(listener, true);

    value.reset();
    EXPECT_EQ(dlopen(c.path, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the module stays loaded";
}

INSTANTIATE_TEST_SUITE_P(
    DebianEditors, VSTEditorsX11Test,
    ::testing::Values(EditorCase{"comp_delay_mono", "/usr/lib/vst/lsp-plugins/comp-delay-mono.so", 812, 210},
                      EditorCase{"dragonfly_room_reverb", "/usr/lib/lxvst/DragonflyRoomReverb-vst.so", 920,
                                 345}),
    [](const ::testing::TestParamInfo<EditorCase>& info) { return std::string(info.param.name); });
