#pragma once

#include "graphics/opengl/COpenGLWidgetBase.h"
#include "gui/CWidgetAdapter.h"
#include "windowing/core/Layer.h"
#include "windowing/core/Pump.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/x11/X11Backend.h"
#include "windowing/x11/X11NativeChild.h"
#include "windowing/x11/tests/SanitizerSuppressions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace Orvik::GUI::OpenGL::Testing
{
// Runs a test on the X11 back-end against the X server of $DISPLAY (start
// the executable with xvfb-run -a), with one visible 400 x 300 root to
// create views in; without a server the test skips.
class X11ViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wl::AcquireLayer();
        if (!UseServer())
        {
            wl::ReleaseLayer();
            GTEST_SKIP() << "no X server: run under xvfb-run -a";
        }
        m_layer = true;
        wl::WNDCLASSEX windowClass;
        windowClass.lpfnWndProc = &wl::DefWindowProc;
        windowClass.lpszClassName = "OpenGLX11TestRoot";
        ASSERT_NE(wl::RegisterClassEx(&windowClass), 0);
        root = wl::CreateWindowEx(0, "OpenGLX11TestRoot", "root", wl::WS_POPUP | wl::WS_VISIBLE, 50, 50, 400,
                                  300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(root, nullptr);
        host = CWidgetAdapter::GetOrCreate(root);
    }

    void TearDown() override
    {
        if (m_layer)
        {
            wl::ReleaseLayer();
        }
    }

    // The server resets when the previous test closed the last connection
    // (UseX11Backend's probe closes one too) and refuses connections for a
    // moment then; the layer's own connection, once open, stays for the test.
    static bool UseServer()
    {
        if (std::getenv("DISPLAY") == nullptr)
        {
            return false;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!wl::x11::UseX11Backend() || wl::x11::DisplayOf(nullptr) == nullptr)
        {
            if (std::chrono::steady_clock::now() >= end)
            {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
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
                wl::testing::PinGlDrivers();
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Creates the view in the root; false when that failed (a failure) or
    // when the X server offers no GLX configuration (the test skips).
    bool CreateWithContext(COpenGLWidgetBase& view)
    {
        if (!view.CreateInWidget(host))
        {
            ADD_FAILURE() << "the view's window was not created";
            return false;
        }
        if (view.GetGLContext() == nullptr)
        {
            [] { GTEST_SKIP() << "the X server offers no GLX configuration"; }();
            return false;
        }
        return true;
    }

    wl::HWND root = nullptr;
    IWidget* host = nullptr;

private:
    bool m_layer = false;
};
} // namespace Orvik::GUI::OpenGL::Testing
