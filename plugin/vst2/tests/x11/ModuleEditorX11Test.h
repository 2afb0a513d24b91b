#pragma once

// The test framework first: Xlib defines None as a macro.
#include "skin/widgets/tests/x11/CServerImage.h"

#include "plugin/vst2/testhost/CVSTModule.h"
#include "plugin/vst2/testhost/CVSTTestHost.h"
#include "plugin/vst2/tests/TestModuleCopy.h"
#include "plugin/vst2/tests/x11/CPopupWatch.h"

#include <X11/keysym.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace OrvikExt::VSTPlugin::Tests
{
using Orvik::DataModel::GUIWidgets::Testing::CServerImage;

// A host with its own X connection and top-level window, idling the editor
// at 30 Hz from its own loop.
class ModuleEditorX11Test : public testing::Test
{
protected:
    // One connection for the whole suite: a virtual server whose last client
    // leaves resets, and refuses connections meanwhile. A thread started and
    // joined first makes the sanitizer runtimes start their own threads, which
    // they do at a process's first thread, before any test counts threads.
    static void SetUpTestSuite()
    {
        std::thread([] {}).join();
        s_display = XOpenDisplay(nullptr);
    }
    static void TearDownTestSuite()
    {
        if (s_display != nullptr)
            XCloseDisplay(s_display);
        s_display = nullptr;
    }

    void SetUp() override
    {
        m_display = s_display;
        if (m_display == nullptr)
            GTEST_SKIP() << "no X server";
        m_threadsBefore = Count("/proc/self/task", false);
        m_socketsBefore = Count("/proc/self/fd", true);
        ASSERT_TRUE(m_module.Load(CTestModuleCopy::Path())) << m_module.GetError();
    }
    void TearDown() override
    {
        if (m_display == nullptr)
            return;
        m_hosts.clear();
        if (m_module.IsLoaded())
        {
            EXPECT_TRUE(m_module.Unload());
        }
        for (const Window window : m_windows)
            XDestroyWindow(m_display, window);
        XSync(m_display, False);
    }

    VSTHost::CVSTTestHost& AddHost()
    {
        m_hosts.push_back(std::make_unique<VSTHost::CVSTTestHost>());
        EXPECT_TRUE(m_hosts.back()->Open(m_module));
        return *m_hosts.back();
    }

    Window MakeWindow(int width, int height)
    {
        const Window window =
            XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, static_cast<unsigned>(width),
                                static_cast<unsigned>(height), 0, 0, 0xFFFFFF);
        XMapWindow(m_display, window);
        XSync(m_display, False);
        m_windows.push_back(window);
        return window;
    }

    // Accepts the editor's size by resizing the window.
    void ResizeOnRequest(VSTHost::CVSTTestHost& host, Window window)
    {
        host.SetSizeWindowHandler(
            [this, window](int width, int height)
            {
                XResizeWindow(m_display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
                XSync(m_display, False);
                return true;
            });
    }

    void Idle(int calls)
    {
        for (int i = 0; i < calls; ++i)
        {
            for (const auto& host : m_hosts)
                host->IdleEditor();
            XSync(m_display, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(33));
        }
    }

    std::vector<Window> Children(Window window)
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        std::vector<Window> result;
        if (XQueryTree(m_display, window, &root, &parent, &children, &count) != 0)
            result.assign(children, children + count);
        if (children != nullptr)
            XFree(children);
        return result;
    }

    std::pair<int, int> Size(Window window)
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_display, window, &attributes);
        return {attributes.width, attributes.height};
    }

    static std::pair<int, int> EditorRect(VSTHost::CVSTTestHost& host)
    {
        int width = 0;
        int height = 0;
        EXPECT_TRUE(host.GetEditorRect(width, height));
        return {width, height};
    }

    // Opens the editor in the window and idles it. A box shown meanwhile (a
    // skin that loads with errors reports them so) is answered with Escape
    // and fails the test instead of waiting for a user.
    void OpenEditorWithoutBoxes(VSTHost::CVSTTestHost& host, Window window)
    {
        CPopupWatch boxes({XK_Escape});
        EXPECT_TRUE(host.OpenEditor(window));
        Idle(15);
        boxes.Stop();
        EXPECT_FALSE(boxes.Seen()) << "the editor showed a box";
    }

    // The skin file, chosen through the state, in a plain window
    // sized to it, with every slot active (none dimmed) and the effect
    // running (so that impulse responses are prepared). The editor's own
    // window, or 0 when it is not the window's one child.
    Window OpenSkin(VSTHost::CVSTTestHost& host, const std::string& skinFile)
    {
        std::vector<char> chunk = host.GetChunk();
        std::string text(chunk.begin(), chunk.end());
        const std::string useDefault = "useDefault=\"1\"";
        const std::size_t key = text.find(useDefault);
        EXPECT_NE(key, std::string::npos);
        if (key == std::string::npos)
            return 0;
        text.replace(key, useDefault.size(), "useDefault=\"0\" skinFile=\"" + skinFile + "\"");
        EXPECT_TRUE(host.SetChunk({text.begin(), text.end()}));
        host.SetParameter(7, 1.0F);
        host.Resume(48000.0F, 512);

        const Window window = MakeWindow(100, 100);
        OpenEditorWithoutBoxes(host, window);
        const auto rect = EditorRect(host);
        XResizeWindow(m_display, window, static_cast<unsigned>(rect.first),
                      static_cast<unsigned>(rect.second));
        Idle(5);
        const std::vector<Window> children = Children(window);
        EXPECT_EQ(children.size(), 1u);
        if (children.size() != 1)
            return 0;
        EXPECT_EQ(Size(children[0]), rect);
        return children[0];
    }

    // The shipped default skin so, larger than the test skin.
    Window OpenShippedSkin(VSTHost::CVSTTestHost& host)
    {
        const Window editor = OpenSkin(host, CTestModuleCopy::FactorySkin());
        const auto rect = EditorRect(host);
        EXPECT_GT(rect.first, kTestSkinWidth);
        EXPECT_GT(rect.second, kTestSkinHeight);
        return editor;
    }

    // Slot 1's impulse response restored with the state of a factory preset.
    void RestoreFactoryResponse(VSTHost::CVSTTestHost& host, const std::string& preset)
    {
        std::ifstream file(CTestModuleCopy::FactoryPreset(preset));
        const std::string stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::string open = "<inputCustomProperties";
        const std::string close = "</inputCustomProperties>";
        const std::size_t from = stored.find(open);
        const std::size_t to = stored.find(close);
        ASSERT_TRUE(from != std::string::npos && to != std::string::npos);
        std::vector<char> current = host.GetChunk();
        std::string state(current.begin(), current.end());
        const std::size_t at = state.find(open);
        ASSERT_NE(at, std::string::npos);
        state.replace(at, state.find(close, at) + close.size() - at,
                      stored.substr(from, to + close.size() - from));
        ASSERT_TRUE(host.SetChunk({state.begin(), state.end()}));
        Idle(15);
    }

    // A pointer event at a point of the window, as the server sends it.
    void SendPointer(Window window, int type, int x, int y, unsigned button)
    {
        XEvent event{};
        int rootX = 0;
        int rootY = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), x, y, &rootX, &rootY, &child);
        event.xbutton.type = type;
        event.xbutton.display = m_display;
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow(m_display);
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.x_root = rootX;
        event.xbutton.y_root = rootY;
        event.xbutton.button = button;
        event.xbutton.same_screen = True;
        if (type == ButtonRelease)
            event.xbutton.state = button == Button3 ? Button3Mask : Button1Mask;
        XSendEvent(m_display, window, False, NoEventMask, &event);
        XSync(m_display, False);
    }

    // The pointer moves to the point and clicks there.
    void Click(Window window, int x, int y, unsigned button)
    {
        SendPointer(window, MotionNotify, x, y, 0);
        SendPointer(window, ButtonPress, x, y, button);
        SendPointer(window, ButtonRelease, x, y, button);
    }

    // Kept in the test's working folder of the build tree on every run.
    void Keep(const CServerImage& image, const std::string& suffix = "")
    {
        const std::string path = std::string("plugin_vst2_x11_") +
                                 testing::UnitTest::GetInstance()->current_test_info()->name() + suffix +
                                 ".png";
        image.SavePng(path);
    }

    static std::uint32_t Dominant(const CServerImage& image)
    {
        std::map<std::uint32_t, int> counts;
        for (const std::uint32_t pixel : image.pixels)
            ++counts[pixel];
        std::uint32_t best = 0;
        int most = -1;
        for (const auto& [pixel, count] : counts)
            if (count > most)
            {
                best = pixel;
                most = count;
            }
        return best;
    }

    // The entries of the folder; of the descriptors only the sockets.
    static int Count(const char* folder, bool sockets)
    {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
        {
            std::error_code error;
            const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
            count += !sockets || target.rfind("socket:", 0) == 0 ? 1 : 0;
        }
        return count;
    }

    inline static Display* s_display = nullptr;
    Display* m_display = nullptr;
    int m_threadsBefore = 0;
    int m_socketsBefore = 0;
    VSTHost::CVSTModule m_module;
    std::vector<std::unique_ptr<VSTHost::CVSTTestHost>> m_hosts;
    std::vector<Window> m_windows;
};
} // namespace OrvikExt::VSTPlugin::Tests
