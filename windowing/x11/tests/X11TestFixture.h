#pragma once

#include "windowing/core/Layer.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Pump.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/x11/X11Backend.h"

// The test framework first: Xlib defines None as a macro.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace wl::testing
{
// What a test window does with a message; nothing leaves it to
// DefWindowProc.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

inline Handler& CurrentHandler()
{
    static Handler handler;
    return handler;
}

inline LRESULT TestProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CurrentHandler())
    {
        if (const std::optional<LRESULT> answer = CurrentHandler()(hwnd, message, wParam, lParam))
        {
            return *answer;
        }
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A connection of the test's; the first one stays open for the whole run,
// so that the server does not reset (refusing connections for a moment)
// whenever a test closed all others.
inline Display* OpenHost()
{
    static Display* const keptOpen = XOpenDisplay(nullptr);
    return keptOpen != nullptr ? XOpenDisplay(nullptr) : nullptr;
}

constexpr const char* kX11TestClass = "X11TestWindow";

// Runs a test on the X11 back-end against the X server of $DISPLAY (start
// the executable with xvfb-run -a); without one the test skips. The test's
// own connection plays the host and reads pixels back.
class X11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = OpenHost();
        if (host == nullptr)
        {
            GTEST_SKIP() << "no X server: run under xvfb-run -a (Xvfb could not start)";
        }
        AcquireLayer();
        ASSERT_TRUE(x11::UseX11Backend());
        WNDCLASSEX windowClass;
        windowClass.lpfnWndProc = &TestProcedure;
        windowClass.lpszClassName = kX11TestClass;
        ASSERT_NE(RegisterClassEx(&windowClass), 0);
    }

    void TearDown() override
    {
        if (host == nullptr)
        {
            return;
        }
        CurrentHandler() = nullptr;
        ReleaseLayer();
        XCloseDisplay(host);
    }

    static HWND Create(DWORD style, HWND parent, RECT rect, const char* title = "", DWORD exStyle = 0)
    {
        return CreateWindowEx(exStyle, kX11TestClass, title, style, rect.left, rect.top,
                              rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, nullptr,
                              nullptr);
    }

    // A plain window of the host's at the screen rectangle, mapped.
    unsigned long HostWindow(RECT rect)
    {
        const Window window = XCreateSimpleWindow(
            host, DefaultRootWindow(host), rect.left, rect.top, static_cast<unsigned>(rect.right - rect.left),
            static_cast<unsigned>(rect.bottom - rect.top), 0, 0, 0xFFFFFF);
        XMapWindow(host, window);
        XSync(host, False);
        return window;
    }

    // Pumps the calling thread until the condition holds, or a watchdog far
    // above any machine's pace fires.
    static bool PumpUntil(const std::function<bool()>& condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < end)
        {
            PumpPending(50);
            if (condition())
            {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // The pixel of a native window as the server shows it (0xRRGGBB).
    unsigned long PixelOf(unsigned long window, int x, int y)
    {
        XSync(host, False);
        XImage* const image = XGetImage(host, window, x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr)
        {
            return 0xDEADBEEF;
        }
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    }

    // Runs a command line of fixed test text; its standard output, or
    // nothing when the program is missing.
    static std::optional<std::string> Run(const std::string& command)
    {
        FILE* const pipe = popen((command + " 2>/dev/null").c_str(), "r");
        if (pipe == nullptr)
        {
            return std::nullopt;
        }
        std::string output;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        {
            output += buffer;
        }
        const int status = pclose(pipe);
        if (status != 0)
        {
            return std::nullopt;
        }
        return output;
    }

    static bool HasProgram(const char* name) { return Run(std::string("command -v ") + name).has_value(); }

    Display* host = nullptr;
};
} // namespace wl::testing
