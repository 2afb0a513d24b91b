// Debian's VST 2 editors shown in the plug-in editor window on the X server
// of $DISPLAY (run under xvfb-run -a). Skipped without a server or without
// the packages.
#include "hosting/actions/CPluginEditorWindow.h"
#include "hosting/vst2/CVSTPluginPropertyValue.h"

#include "foundation/core/ICommand.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/Layer.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/NativeBacked.h"
#include "windowing/core/Pump.h"
#include "windowing/core/Window.h"
#include "windowing/x11/X11Backend.h"
#include "windowing/x11/tests/SanitizerSuppressions.h"

// The test framework first: Xlib defines None as a macro.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

using namespace Orvik::Audio;
using namespace Orvik::Audio::PluginHost;

namespace
{
struct EditorCase
{
    const char* name;
    const char* path;
    int width;
    int height;
};

class CCount : public Orvik::Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

class PluginEditorWindowX11Test : public ::testing::TestWithParam<EditorCase>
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
    }

    void TearDown() override
    {
        if (m_layer)
        {
            wl::ReleaseLayer();
            wl::SetThreadDpiAwarenessContext(m_awareness);
        }
        if (m_x != nullptr)
        {
            XCloseDisplay(m_x);
        }
    }

    // Pumps the thread (the window's timers run the editor's idle calls)
    // until the condition holds or the time passed.
    static bool PumpUntil(const std::function<bool()>& condition,
                          std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end)
        {
            wl::PumpPending(20);
            if (condition())
            {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // The X children of the window's own X window, as the server sees them.
    unsigned ChildCount(unsigned long window)
    {
        XSync(m_x, False);
        Window rootWindow = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(m_x, window, &rootWindow, &parent, &children, &count) == 0)
        {
            return 0;
        }
        if (children != nullptr)
        {
            XFree(children);
        }
        return count;
    }

    // The window with the editor inside, as a PNG in the test output folder.
    void WritePicture(unsigned long window, const std::string& name, int width, int height)
    {
        XSync(m_x, False);
        XImage* image = XGetImage(m_x, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height; ++y)
        {
            auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
            for (int x = 0; x < width; ++x)
            {
                row[x] = std::uint32_t(XGetPixel(image, x, y) & 0xFFFFFF);
            }
        }
        cairo_surface_mark_dirty(surface);
        const std::filesystem::path folder = std::filesystem::current_path() / "hosting_actions_x11_output";
        std::filesystem::create_directories(folder);
        EXPECT_EQ(cairo_surface_write_to_png(surface, (folder / (name + ".png")).c_str()),
                  CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
        XDestroyImage(image);
    }

private:
    Display* m_x = nullptr;
    wl::DPI_AWARENESS_CONTEXT m_awareness = nullptr;
    bool m_layer = false;
};
} // namespace

TEST_P(PluginEditorWindowX11Test, TheWindowHoldsTheEditorAtItsSizeAndTheUserClosingItClosesTheEditor)
{
    const EditorCase& c = GetParam();
    auto value = std::make_unique<VSTHost::CVSTPluginPropertyValue>();
    ASSERT_TRUE(value->LoadPlugin(c.path, 0));
    Plugin::IPluginEditor* editor = nullptr;
    const DSP::IConstFilterProductInfo* info = nullptr;
    value->GetInstance()->Call(
        [&](Plugin::IAudioPlugin& plugin)
        {
            editor = plugin.GetEditor();
            info = &plugin.GetInfo();
        });
    ASSERT_NE(editor, nullptr);
    CCount closedByUser;
    {
        CPluginEditorWindow window(nullptr);
        window.GetUserClosedEvent().AddListener(&closedByUser);
        window.SetTitlePrefix("Slot 1 / ");
        for (int showing = 0; showing < 2; ++showing)
        {
            SCOPED_TRACE(showing);
            window.ShowEditor(editor, info, nullptr, false);
            const wl::HWND hwnd = window.GetNativeHandle();
            ASSERT_NE(hwnd, nullptr);
            ASSERT_TRUE(PumpUntil([&] { return window.IsEditorOpen(); }));
            const unsigned long native = wl::GetNativeWindowId(hwnd);
            EXPECT_TRUE(PumpUntil([&] { return ChildCount(native) == 1; })) << "the plug-in's X child";
            wl::RECT client{};
            wl::GetClientRect(hwnd, &client);
            EXPECT_EQ(client.right - client.left, c.width);
            EXPECT_EQ(client.bottom - client.top, c.height);
            char title[128] = {};
            wl::GetWindowText(hwnd, title, sizeof(title));
            EXPECT_EQ(std::string(title), std::string("Slot 1 / ") + info->GetName());
            if (showing == 0)
            {
                // An editor drawing with OpenGL loaded the drivers: they stay, so
                // that the sanitizers name what they find in them.
                wl::testing::PinGlDrivers();
                // Time to draw before the picture.
                PumpUntil([] { return false; }, std::chrono::milliseconds(1500));
                WritePicture(native, c.name, c.width, c.height);
            }
            wl::SendMessage(hwnd, wl::WM_SYSCOMMAND, wl::SC_CLOSE, 0);
            EXPECT_EQ(wl::IsWindow(hwnd), 0);
            EXPECT_EQ(closedByUser.count, showing + 1);
            EXPECT_EQ(editor->GetSize(), Orvik::Core::C2DSize(0, 0)) << "the editor was closed";
        }
        window.GetUserClosedEvent().RemoveAllOf(&closedByUser);
    }
    value.reset();
}

INSTANTIATE_TEST_SUITE_P(
    DebianEditors, PluginEditorWindowX11Test,
    ::testing::Values(EditorCase{"comp_delay_mono", "/usr/lib/vst/lsp-plugins/comp-delay-mono.so", 812, 210},
                      EditorCase{"dragonfly_room_reverb", "/usr/lib/lxvst/DragonflyRoomReverb-vst.so", 920,
                                 345}),
    [](const ::testing::TestParamInfo<EditorCase>& info) { return std::string(info.param.name); });
