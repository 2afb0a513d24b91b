#pragma once

#include "gui/CWidgetAdapter.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/Layer.h"
#include "windowing/core/NativeBacked.h"
#include "windowing/core/Pump.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/x11/X11Backend.h"

// The test framework first: Xlib defines None as a macro.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

namespace Orvik::GUI::Widgets::Testing
{
// Runs a test on the X11 back-end against the X server of $DISPLAY (start
// the executable with xvfb-run -a) with a per-monitor aware thread and one
// visible 400 x 300 root at (50, 50) to create controls in; the test's own
// connection reads pixels back and sets the server's Xft.dpi. Without a
// server the test skips.
class ControlsX11Test : public ::testing::Test
{
protected:
    // The Xft.dpi the server announces while the test runs; 0 for none.
    explicit ControlsX11Test(int serverDpi = 0) : m_serverDpi(serverDpi) {}

    void SetUp() override
    {
        m_x = XOpenDisplay(nullptr);
        if (m_x == nullptr)
        {
            GTEST_SKIP() << "no X server: run under xvfb-run -a";
        }
        SetServerDpi(m_serverDpi);
        m_awareness = wl::SetThreadDpiAwarenessContext(wl::DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
        wl::AcquireLayer();
        m_layer = true;
        ASSERT_TRUE(wl::x11::UseX11Backend());
        wl::WNDCLASSEX windowClass;
        windowClass.lpfnWndProc = &wl::DefWindowProc;
        windowClass.lpszClassName = "ControlsX11TestRoot";
        ASSERT_NE(wl::RegisterClassEx(&windowClass), 0);
        root = wl::CreateWindowEx(0, "ControlsX11TestRoot", "root", wl::WS_POPUP | wl::WS_VISIBLE, 50, 50,
                                  400, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return (native = wl::GetNativeWindowId(root)) != 0; }));
        host = CWidgetAdapter::GetOrCreate(root);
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
            SetServerDpi(0);
            XCloseDisplay(m_x);
        }
    }

    // Announces Xft.dpi on the root window's resources; 0 removes them.
    void SetServerDpi(int dpi)
    {
        const Window screenRoot = DefaultRootWindow(m_x);
        if (dpi == 0)
        {
            XDeleteProperty(m_x, screenRoot, XA_RESOURCE_MANAGER);
        }
        else
        {
            const std::string resources = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
            XChangeProperty(m_x, screenRoot, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(resources.data()),
                            static_cast<int>(resources.size()));
        }
        XSync(m_x, False);
    }

    // Pumps the thread until the condition holds, or a watchdog far above any
    // machine's pace fires.
    static bool PumpUntil(const std::function<bool()>& condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < end)
        {
            wl::PumpPending(50);
            if (condition())
            {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Pumps the thread for a while, for input that must change nothing.
    static void PumpFor(int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end)
        {
            wl::PumpPending(50);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // A layer window's rectangle in the root's device pixels.
    wl::RECT InRoot(wl::HWND window) const
    {
        wl::RECT rect{};
        wl::RECT rootRect{};
        wl::GetWindowRect(window, &rect);
        wl::GetWindowRect(root, &rootRect);
        return wl::RECT{rect.left - rootRect.left, rect.top - rootRect.top, rect.right - rootRect.left,
                        rect.bottom - rootRect.top};
    }

    // The pixel of the root as the server shows it (0xRRGGBB).
    unsigned long PixelOf(int x, int y)
    {
        XSync(m_x, False);
        XImage* const image = XGetImage(m_x, native, x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr)
        {
            return 0xDEADBEEF;
        }
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    }

    // The smallest box of the area (root device pixels) holding every pixel
    // darker than grey in all three channels: the text it shows.
    wl::RECT DarkBox(const wl::RECT& area)
    {
        XSync(m_x, False);
        wl::RECT box{area.right, area.bottom, area.left, area.top};
        XImage* const image =
            XGetImage(m_x, native, area.left, area.top, static_cast<unsigned>(area.right - area.left),
                      static_cast<unsigned>(area.bottom - area.top), AllPlanes, ZPixmap);
        if (image == nullptr)
        {
            return wl::RECT{};
        }
        for (int y = 0; y < area.bottom - area.top; ++y)
        {
            for (int x = 0; x < area.right - area.left; ++x)
            {
                const unsigned long pixel = XGetPixel(image, x, y);
                if ((pixel & 0xFF) < 96 && ((pixel >> 8) & 0xFF) < 96 && ((pixel >> 16) & 0xFF) < 96)
                {
                    box.left = std::min<int>(box.left, area.left + x);
                    box.top = std::min<int>(box.top, area.top + y);
                    box.right = std::max<int>(box.right, area.left + x + 1);
                    box.bottom = std::max<int>(box.bottom, area.top + y + 1);
                }
            }
        }
        XDestroyImage(image);
        return box.right > box.left ? box : wl::RECT{};
    }

    // Runs xdotool with the arguments; false when it is missing or failed.
    static bool XDoTool(const std::string& arguments)
    {
        return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
    }

    wl::HWND root = nullptr;
    unsigned long native = 0;
    IWidget* host = nullptr;

private:
    int m_serverDpi;
    Display* m_x = nullptr;
    wl::DPI_AWARENESS_CONTEXT m_awareness = nullptr;
    bool m_layer = false;
};
} // namespace Orvik::GUI::Widgets::Testing
