/*
 * Runs a test against a headless windowing layer and a window class whose messages go to a
 * function the test can swap. SetUp acquires the layer, then installs the backend, the monitors
 * and the class; TearDown empties the function and releases the layer. That function lives in one
 * static slot shared by all tests in the process, so it has to be cleared between them.
 */
#pragma once

#include "windowing/core/Layer.h"
#include "windowing/core/Monitors.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <functional>

namespace Orvik::GUI::Testing
{
// The headless layer with two monitors, 96 DPI on the left and 144 DPI on the
// right, and a window class whose procedure the test may replace.
class GuiTest : public ::testing::Test
{
protected:
    using Procedure = std::function<wl::LRESULT(wl::HWND, wl::UINT, wl::WPARAM, wl::LPARAM)>;

    static constexpr const char* kClass = "GuiTestWindow";
    static constexpr int kRightMonitor = 1920;

    void SetUp() override
    {
        wl::AcquireLayer();
        wl::headless::UseHeadlessBackend();
        wl::headless::SetMonitors(
            {wl::MonitorInfo{wl::RECT{0, 0, 1920, 1080}, wl::RECT{0, 0, 1920, 1080}, 96, true},
             wl::MonitorInfo{wl::RECT{1920, 0, 3840, 1080}, wl::RECT{1920, 0, 3840, 1080}, 144, false}});
        wl::WNDCLASSEX windowClass;
        windowClass.lpfnWndProc = &GuiTest::WindowProcedure;
        windowClass.lpszClassName = kClass;
        ASSERT_NE(wl::RegisterClassEx(&windowClass), 0);
    }

    void TearDown() override
    {
        // The slot outlives the test. A procedure left here could refer to locals that are gone,
        // and messages sent while the layer is released would still reach it.
        Current() = nullptr;
        wl::ReleaseLayer();
    }

    static wl::HWND CreateTopLevel(int x, int y, int width = 200, int height = 100)
    {
        return wl::CreateWindowEx(0, kClass, "top", wl::WS_POPUP | wl::WS_VISIBLE, x, y, width, height,
                                  nullptr, nullptr, nullptr, nullptr);
    }

    static void SetProcedure(Procedure procedure) { Current() = std::move(procedure); }

private:
    static Procedure& Current()
    {
        static Procedure procedure;
        return procedure;
    }

    // A window class takes a plain function pointer, which carries no test object, so the
    // procedure is looked up in the static slot at each message.
    static wl::LRESULT WindowProcedure(wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam)
    {
        if (Current())
        {
            return Current()(hwnd, message, wParam, lParam);
        }
        return wl::DefWindowProc(hwnd, message, wParam, lParam);
    }
};
} // namespace Orvik::GUI::Testing
